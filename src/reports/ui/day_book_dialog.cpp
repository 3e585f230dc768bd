/*
 * Builds the day-book range dialog shared by the radiology and sonography commands; the modality
 * picks the form name, caption, menu right and which fields exist. Radiology adds three
 * service-group check boxes and an answering-doctor field. Sonography has neither, so those
 * pointers stay null and responder_ stays empty. Ticking a group or typing in the search box
 * refills the service list from the database. run then packs the period, the ticked services, the
 * people and the sort order into a day_book request and previews the result.
 */
#include "reports/ui/day_book_dialog.h"

#include "reports/service_choices.h"

#include "shell/session.h"
#include "shell/ui/mask_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

using namespace day_book;
using namespace reports;

namespace {

// The groups of services (tcode) the radiology list may offer.
constexpr int kMammography = 0;
// Each value is a services.tcode kind passed straight to reports::services, whose header gives the
// same 0, 1 and 2.
constexpr int kRadiology = 1;
constexpr int kSonography = 2;

}  // namespace

DayBookDialog::DayBookDialog(Session& session, Modality modality, QWidget* parent)
    : ReportDialog(session, modality == Modality::Sonography ? "Tm_g_sono" : "Tm_g_geraphy",
                   modality == Modality::Sonography ? QStringLiteral("تعيين محدوده گزارشي از سونوگرافي بيماران")
                                                    : QStringLiteral("تعيين محدوده گزارشي از گرافي هاي بيماران"),
                   modality == Modality::Sonography ? "P5" : "p4", parent),
      modality_(modality)
{
    const bool sono = modality == Modality::Sonography;
    auto* grid = new QGridLayout;
    int row = addPeriodRow(grid, 0);
    // Only the admission and print dates are offered here, so the answer and prescription bases
    // cannot be chosen from this dialog.
    row = addBasisRow(grid, row,
                      {{Basis::Admission, QStringLiteral("تاريخ پذيرش")}, {Basis::Print, QStringLiteral("تاريخ پرينت")}});

    if (!sono) {
        auto* groups = new QHBoxLayout;
        radiology_ = new QCheckBox(QStringLiteral("راديولوژي"), this);
        radiology_->setObjectName(QStringLiteral("CheckBox3"));
        mammography_ = new QCheckBox(QStringLiteral("ماموگرافي"), this);
        mammography_->setObjectName(QStringLiteral("CheckBox2"));
        sonography_ = new QCheckBox(QStringLiteral("سونوگرافي"), this);
        sonography_->setObjectName(QStringLiteral("CheckBox4"));
        for (QCheckBox* box : {radiology_, mammography_, sonography_}) {
            groups->addWidget(box);
            // Every toggle refills the list at once, so a ticked group's services appear without
            // any further action.
            connect(box, &QCheckBox::toggled, this, [this] { refillServices(); });
        }
        groups->addStretch(1);
        grid->addLayout(groups, row++, 1, 1, 2);
    }
    nameFilter_ = new QLineEdit(this);
    nameFilter_->setObjectName(QStringLiteral("Edit1"));
    // Each keystroke queries the database again with the new filter.
    connect(nameFilter_, &QLineEdit::textChanged, this, [this] { refillServices(); });
    grid->addWidget(new QLabel(QStringLiteral("جستجو:"), this), row, 0);
    grid->addWidget(nameFilter_, row++, 1, 1, 2);
    services_ = addChoiceList(grid, row, sono ? QStringLiteral("سرويس:") : QStringLiteral("گرافي :"), "CheckListBox1",
                              "CheckListBox2", "CheckBox1");
    // Two grid rows are taken by the choice list before the code fields begin.
    row += 2;

    executor_ = sono ? addCodeField(grid, row++, QStringLiteral("پزشک:"), "c_g_aks", "n_g_aks", People::SonographyStaff)
                     : addCodeField(grid, row++, QStringLiteral("مجري سرويس:"), "c_g_aks", "n_g_aks",
                                    People::RadiologyStaff);
    if (!sono)
        responder_ = addCodeField(grid, row++, QStringLiteral("پزشك پاسخ دهنده:"), "c_g_aks2", "n_g_aks2",
                                  People::RadiologyDoctors);
    referrer_ =
        addCodeField(grid, row++, QStringLiteral("پزشك معرف:"), "c_pezeshk_m", "n_pezeshk_m", People::Referrers);

    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("ComboBox1"));
    sort_->addItems({QStringLiteral("مجري سرويس"), QStringLiteral("گرافي"), QStringLiteral("تاريخ پذيرش"),
                     QStringLiteral("رديف")});
    // Nothing is selected at first; index -1 maps to SortBy::None in run.
    sort_->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("دسته بندي بر اساس:"), this), row, 0);
    grid->addWidget(sort_, row++, 1, 1, 2);

    finish(grid);
    resize(520, 480);
}

void DayBookDialog::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    from_->clear();
    to_->clear();
    // In sonography responder_ has no widgets, so the null check skips it.
    for (const CodeField& f : {executor_, responder_, referrer_})
        if (f.code) {
            f.code->clear();
            f.name->clear();
        }
    {
        // One refill for the whole opening state.
        const QSignalBlocker blockFilter(nameFilter_);
        nameFilter_->clear();
        if (radiology_) {
            // Without these blockers, each setChecked would fire toggled and query the database
            // again before the single refill below.
            const QSignalBlocker a(radiology_), b(mammography_), c(sonography_);
            radiology_->setChecked(true);
            mammography_->setChecked(false);
            sonography_->setChecked(false);
        }
    }
    refillServices();
    if (radiology_)
        radiology_->setFocus(Qt::OtherFocusReason);
    else
        nameFilter_->setFocus(Qt::OtherFocusReason);
}

void DayBookDialog::refillServices()
{
    QList<int> groups;
    if (modality_ == Modality::Sonography)
        groups = {kSonography};
    else {
        if (radiology_->isChecked())
            groups << kRadiology;
        if (mammography_->isChecked())
            groups << kMammography;
        if (sonography_->isChecked())
            groups << kSonography;
        // No group ticked offers the mammography services.
        if (groups.isEmpty())
            groups = {kMammography};
    }
    // A failed query empties the list before the status is shown, so no stale services stay
    // ticked.
    auto items = reports::services(session_.db(), groups, nameFilter_->text());
    if (!items) {
        services_->setItems({});
        showStatus(items.status());
        return;
    }
    services_->setItems(*items);
}

void DayBookDialog::run()
{
    if (!periodChecked(true))
        return;
    Request request;
    request.modality = modality_;
    request.period = period();
    request.services = services_->checkedCodes();
    request.executor = chosen(executor_);
    // In sonography responder_ has no code box, so request.responder keeps its default.
    if (responder_.code)
        request.responder = chosen(responder_);
    request.referrer = chosen(referrer_);
    static const SortBy sorts[] = {SortBy::Executor, SortBy::Service, SortBy::AdmissionDate, SortBy::Radif};
    const int sort = sort_->currentIndex();
    // The index follows the combo's item order: 0 executor, 1 service, 2 admission date, 3 radif.
    // An index of -1 (nothing picked) or any other value gives SortBy::None.
    request.sort = sort >= 0 && sort < 4 ? sorts[sort] : SortBy::None;
    auto report = day_book::run(session_.db(), request, session_.LetterheadTitle, session_.Today, session_.century());
    if (!report) {
        showStatus(report.status());
        return;
    }
    preview(*report);
}

Tm_g_geraphy::Tm_g_geraphy(Session& session, QWidget* parent) : DayBookDialog(session, Modality::Radiology, parent) {}

Tm_g_sono::Tm_g_sono(Session& session, QWidget* parent) : DayBookDialog(session, Modality::Sonography, parent) {}
