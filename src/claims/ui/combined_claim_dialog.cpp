/*
 * Builds the combined radiology and mammography claim dialog on ClaimDialogBase's insurer, doctor
 * and period rows. It adds three radio groups: the date the period limits, the sort order, and
 * where special patients go. request() turns the checked buttons into a CombinedRequest with the
 * modality fixed at Both. The single diskette command checks the request, reads rows from
 * CombinedClaimStore under a progress dialog and opens Tfrmp_disket_rs with a title that carries
 * the first insurer's centre code.
 */
#include "claims/ui/combined_claim_dialog.h"

#include "claims/ui/combined_diskette_form.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace claims;

namespace {

// A titled group of radio buttons side by side, the first checked.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title,
                      std::initializer_list<std::pair<QRadioButton**, std::pair<const char*, QString>>> buttons)
{
    // Each pair stores the new button through its pointer-to-pointer, so the caller's member
    // fields are set while the group is built.
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(group);
    // Only the first button in the list starts checked; the rest start unchecked.
    bool first = true;
    for (const auto& [into, button] : buttons) {
        *into = new QRadioButton(button.second, group);
        (*into)->setObjectName(QLatin1String(button.first));
        (*into)->setChecked(first);
        first = false;
        row->addWidget(*into);
    }
    row->addStretch(1);
    return group;
}

}  // namespace

// Doctors::Radiology makes the base's doctor box look up radiologists.
Tfrmp_bimeh_rs::Tfrmp_bimeh_rs(Session& session, QWidget* parent)
    : ClaimDialogBase(session, Doctors::Radiology, parent)
{
    setObjectName(QStringLiteral("Tfrmp_bimeh_rs"));
    setWindowTitle(QStringLiteral("تعيين محدوده گزارشي از بيمه بيماران سرپايي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
}

void Tfrmp_bimeh_rs::build()
{
    auto* grid = new QGridLayout;
    int row = addInsurerRows(grid, 0);
    row = addDoctorRow(grid, row);
    row = addPeriodRow(grid, row);
    // Each group's first button is the default: print date for limiting, print date for sorting,
    // and special patients last.
    grid->addWidget(radioGroup(this, "rgLimit", QStringLiteral("محدود سازي بر اساس تاريخ "),
                               {{&limitPrint_, {"rbLimitPrint", QStringLiteral("پرينت")}},
                                {&limitPrescription_, {"rbLimitPrescription", QStringLiteral("نسخه")}},
                                {&limitAdmission_, {"rbLimitAdmission", QStringLiteral("پذيرش")}}}),
                    row++, 0, 1, 3);
    grid->addWidget(radioGroup(this, "rgSort", QStringLiteral("مرتب سازي بر اساس تاريخ "),
                               {{&sortPrint_, {"rbSortPrint", QStringLiteral("پرينت")}},
                                {&sortPrescription_, {"rbSortPrescription", QStringLiteral("نسخه")}},
                                {&sortAdmission_, {"rbSortAdmission", QStringLiteral("پذيرش")}},
                                {&sortNumber_, {"rbSortNumber", QStringLiteral("شماره نسخه")}}}),
                    row++, 0, 1, 3);
    grid->addWidget(radioGroup(this, "rgSpecial", QStringLiteral("بيماران خاص "),
                               {{&specialLast_, {"rbSpecialLast", QStringLiteral("بيماران خاص آخر ليست")}},
                                {&specialMixed_, {"rbSpecialMixed", QStringLiteral("به ترتيب پذيرش شدگان ")}}}),
                    row++, 0, 1, 3);

    // The diskette is the only command; it has a button and is also the single entry of the
    // right-click menu.
    auto* diskette = new QAction(QStringLiteral("ديسكـــــــت بيـــــــمه "), this);
    diskette->setObjectName(QStringLiteral("btnDisket"));
    connect(diskette, &QAction::triggered, this, &Tfrmp_bimeh_rs::openDiskette);
    addAction(diskette);
    auto* buttons = new QHBoxLayout;
    auto* button = new QPushButton(diskette->text(), this);
    button->setObjectName(QStringLiteral("btnDisketButton"));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, diskette, &QAction::trigger);
    buttons->addWidget(button);
    auto* close = new QPushButton(QStringLiteral("خروج (F10)"), this);
    close->setObjectName(QStringLiteral("btnExit"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(diskette);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(560, 460);
}

// The modality is always Both. The basis falls back to Print, and the sort to the print date, when
// none of the other buttons is checked.
CombinedRequest Tfrmp_bimeh_rs::request() const
{
    CombinedRequest r;
    r.claim.modality = Modality::Both;
    r.claim.basis = limitAdmission_->isChecked()       ? DateBasis::Admission
                    : limitPrescription_->isChecked() ? DateBasis::Prescription
                                                      : DateBasis::Print;
    r.claim.from = fromDate();
    r.claim.to = toDate();
    r.claim.insurers = chosenInsurers();
    r.sort = sortNumber_->isChecked()         ? CombinedSort::Number
             : sortAdmission_->isChecked()    ? CombinedSort::AdmissionDate
             : sortPrescription_->isChecked() ? CombinedSort::PrescriptionDate
                                              : CombinedSort::PrintDate;
    r.specialLast = specialLast_->isChecked();
    return r;
}

void Tfrmp_bimeh_rs::openDiskette()
{
    const CombinedRequest r = request();
    // Passing true requires an insurer, so first() below has a list to read from.
    if (!checked(r.claim, true, true))
        return;
    Result<std::vector<CombinedPrescription>> rows = std::vector<CombinedPrescription>();
    {
        // The progress dialog closes at the end of this block, before any message is shown.
        WorkProgress progress(this, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        rows = CombinedClaimStore(session_.db()).rows(r, progress.callback());
    }
    if (!rows) {
        showFailure(this, rows.status());
        return;
    }
    if (rows->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    // The list's title carries the centre's code at the first insurer; an insurer without its
    // claim codes is told at once (the form still opens, and refuses the files later).
    QString title = CombinedClaimStore::title(r.claim, insurerNames());
    // A first insurer the store can't read leaves the title without a code and shows nothing.
    if (auto insurer = ClaimStore(session_.db()).insurer(r.claim.insurers.first())) {
        if (auto code = ClaimStore::centreCode(*insurer, Modality::Both))
            title += QStringLiteral("   کد بيمه: ") + *code;
        else
            showPlainMessage(this, code.message());
    }
    // The form takes ownership of the rows and runs modally until closed.
    Tfrmp_disket_rs form(session_, r, std::move(*rows), title, this);
    form.exec();
}
