/*
 * Builds and runs the personnel performance range dialog for one desk. The constructor lays out
 * the period, the basis choice, the performing staff code field, the radiology and mammography
 * kind boxes with a name filter, and the service and insurer check lists. showEvent resets these
 * fields whenever the program shows the dialog and reloads both lists from the database.
 * refillServices rebuilds the service list each time a kind box or the name filter changes, and
 * run turns the fields into a performance request and previews its pages.
 */
#include "reports/ui/performance_dialog.h"

#include "reports/performance.h"
#include "reports/service_choices.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/mask_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

using namespace reports;

// The caption and the menu item whose right runClicked checks depend on the desk: "p7" for
// sonography, "p6" otherwise.
Tp_karkerd::Tp_karkerd(Session& session, Desk desk, QWidget* parent)
    : ReportDialog(session, "Tp_karkerd",
                   desk == Desk::Sonography ? QStringLiteral("تعيين محدوده كاركرد پرسنل سونوگرافي")
                                            : QStringLiteral("تعيين محدوده كاركرد پرسنل راديولوژي و ماموگرافي"),
                   desk == Desk::Sonography ? "p7" : "p6", parent),
      desk_(desk)
{
    auto* grid = new QGridLayout;
    int row = addPeriodRow(grid, 0, QStringLiteral("از تاريخ ثبت:"), QStringLiteral("لغايت تاريخ ثبت:"));
    // addBasisRow checks its first choice, so the admission date is the basis until another is
    // picked.
    row = addBasisRow(grid, row,
                      {{Basis::Admission, QStringLiteral("تاريخ پذيرش")},
                       {Basis::Print, QStringLiteral("تاريخ پرينت")},
                       {Basis::Answer, QStringLiteral("تاريخ پاسخ پزشك")},
                       {Basis::Prescription, QStringLiteral("تاريخ نسخه")}});
    // The staff that are looked up and picked follow the desk.
    doctor_ = addCodeField(grid, row++, QStringLiteral("مجري سرويس:"), "c_g_aks", "n_g_aks",
                           desk == Desk::Sonography ? People::SonographyStaff : People::RadiologyStaff,
                           Inactive::Refused);

    auto* kinds = new QHBoxLayout;
    radiology_ = new QCheckBox(QStringLiteral("راديولوژي"), this);
    radiology_->setObjectName(QStringLiteral("CheckBox3"));
    mammography_ = new QCheckBox(QStringLiteral("ماموگرافي"), this);
    mammography_->setObjectName(QStringLiteral("CheckBox2"));
    nameFilter_ = new QLineEdit(this);
    nameFilter_->setObjectName(QStringLiteral("Edit1"));
    nameFilter_->setMaxLength(50);
    kinds->addWidget(radiology_);
    kinds->addWidget(mammography_);
    kinds->addStretch(1);
    kinds->addWidget(new QLabel(QStringLiteral("جستجوي نام:"), this));
    kinds->addWidget(nameFilter_);
    grid->addLayout(kinds, row++, 1, 1, 2);
    // On the sonography desk the kind boxes are hidden, and refillServices asks for kind 2
    // whatever they hold.
    const bool sono = desk == Desk::Sonography;
    radiology_->setVisible(!sono);
    mammography_->setVisible(!sono);

    // A choice list fills two grid rows (the list, then its select-all box), so the row moves on
    // by two before the insurer list.
    services_ = addChoiceList(grid, row, QStringLiteral("گرافي ها:"), "CheckListBox1", "CheckListBox2", "CheckBox1");
    row += 2;
    insurers_ = addChoiceList(grid, row, QStringLiteral("بيمه:"), "CheckListbimeh", "CheckListcodebimeh", "CheckBimeh");

    connect(radiology_, &QCheckBox::toggled, this, [this] { refillServices(); });
    connect(mammography_, &QCheckBox::toggled, this, [this] { refillServices(); });
    connect(nameFilter_, &QLineEdit::textChanged, this, [this] { refillServices(); });
    finish(grid);
    resize(560, 520);
}

void Tp_karkerd::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    // A show the window system sends on its own, such as restoring the window, keeps what was
    // typed; only a show from the program resets the fields.
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    from_->clear();
    to_->clear();
    doctor_.code->clear();
    doctor_.name->clear();
    // While filling_ is set, the toggled and textChanged signals of the next three calls do not
    // each rebuild the service list; a single refillServices follows once all are set.
    filling_ = true;
    // On the radiology desk both kinds start checked; on sonography both start unchecked, though
    // they are hidden there.
    radiology_->setChecked(desk_ == Desk::Radiology);
    mammography_->setChecked(desk_ == Desk::Radiology);
    nameFilter_->clear();
    filling_ = false;
    refillServices();
    // A failed insurer read shows its status and leaves the list empty, because setItems clears
    // the old items first.
    auto list = insurers(session_.db());
    if (!list)
        showStatus(list.status());
    insurers_->setItems(list ? *list : CodeNames{});
    from_->setFocus(Qt::OtherFocusReason);
}

void Tp_karkerd::refillServices()
{
    if (filling_)
        return;
    // The kind numbers are the values services() is given: 1 for the radiology box and 0 for the
    // mammography box. On the radiology desk with both boxes unchecked, the list goes out empty.
    QList<int> kinds;
    if (desk_ == Desk::Sonography)
        kinds << 2;
    else {
        if (radiology_->isChecked())
            kinds << 1;
        if (mammography_->isChecked())
            kinds << 0;
    }
    auto list = services(session_.db(), kinds, nameFilter_->text());
    // On failure the status is shown and the service list is emptied, so codes from the previous
    // filter cannot stay checked.
    if (!list)
        showStatus(list.status());
    services_->setItems(list ? *list : CodeNames{});
}

void Tp_karkerd::run()
{
    // periodChecked has already shown the refusal, so run simply stops.
    if (!periodChecked())
        return;
    performance::Request request;
    request.period = period();
    request.modality = desk_ == Desk::Sonography ? performance::Modality::Sonography
                                                 : performance::Modality::RadiologyAndMammography;
    // Empty lists are passed on as they are.
    request.services = services_->checkedCodes();
    request.insurers = insurers_->checkedCodes();
    // chosen gives no value unless both the code and its name are shown, so a code whose look-up
    // failed does not narrow the report.
    request.doctor = chosen(doctor_);
    auto report = performance::run(session_.db(), request, session_.LetterheadTitle, session_.century());
    // A failed report shows its status, and nothing is previewed.
    if (!report) {
        showStatus(report.status());
        return;
    }
    preview(*report);
}
