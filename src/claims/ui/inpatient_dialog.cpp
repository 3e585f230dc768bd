/*
 * Tp_bimeh_bastari is a ClaimDialogBase for the inpatient list, made of the base's insurer and
 * period rows, a date-basis group and one list command. showList checks the session's rights,
 * builds a ClaimRequest from the controls, validates it with ClaimStore::check, reads the lines
 * and previews them. It stops with a message at the first step that fails or finds nothing.
 */
#include "claims/ui/inpatient_dialog.h"

#include "claims/inpatient_list.h"
#include "printing/ui/report_preview.h"
#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace claims;

Tp_bimeh_bastari::Tp_bimeh_bastari(Session& session, QWidget* parent)
    : ClaimDialogBase(session, Doctors::Radiology, parent)
{
    setObjectName(QStringLiteral("Tp_bimeh_bastari"));
    setWindowTitle(inpatient_list::kCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
}

void Tp_bimeh_bastari::build()
{
    auto* grid = new QGridLayout;
    // Each add returns the next free grid row, so the date group lands under the period.
    int row = addInsurerRows(grid, 0);
    row = addPeriodRow(grid, row);

    auto* limit = new QGroupBox(QStringLiteral("محدود سازي بر اساس تاريخ "), this);
    limit->setObjectName(QStringLiteral("grpDateLimit"));
    auto* limitRow = new QHBoxLayout(limit);
    byPrint_ = new QRadioButton(QStringLiteral("پرينت"), limit);
    byPrint_->setObjectName(QStringLiteral("rbLimitPrint"));
    byPrescription_ = new QRadioButton(QStringLiteral("نسخه"), limit);
    byPrescription_->setObjectName(QStringLiteral("rbLimitPrescription"));
    byAdmission_ = new QRadioButton(QStringLiteral("پذيرش"), limit);
    byAdmission_->setObjectName(QStringLiteral("rbLimitAdmission"));
    for (QRadioButton* b : {byPrint_, byPrescription_, byAdmission_})
        limitRow->addWidget(b);
    // Print is the date basis until the clerk picks another.
    byPrint_->setChecked(true);
    grid->addWidget(limit, row, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons);
    // The same action goes into the pop-up menu, so both routes run showList.
    QAction* list = bar.add({"btnList", QStringLiteral("ديسکت بيمه"), QStringLiteral("نمايش ليست")}, [this] { showList(); });
    bar.add({"btnExit", QStringLiteral("خروج (F10)")}, [this] { reject(); });
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(list);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(520, 340);
}

ClaimRequest Tp_bimeh_bastari::request() const
{
    ClaimRequest r;
    // The three radio buttons share one group box and so exclude each other; admission is tested
    // first, then prescription, and print is the fallback.
    r.basis = byAdmission_->isChecked()      ? DateBasis::Admission
              : byPrescription_->isChecked() ? DateBasis::Prescription
                                             : DateBasis::Print;
    r.from = fromDate();
    r.to = toDate();
    r.insurers = chosenInsurers();
    return r;
}

void Tp_bimeh_bastari::showList()
{
    // The rights check runs before any request is built or read.
    if (!inpatient_list::mayList(session_.CurrentRights)) {
        Terrore::showError(this, inpatient_list::noRight);
        return;
    }
    const ClaimRequest r = request();
    // A request the store refuses ends the command before the database is read.
    if (Status s = ClaimStore::check(r, true); !s) {
        showFailure(this, s, RefusalShown::InPlainMessage);
        return;
    }
    auto lines = inpatient_list::read(session_.db(), r);
    if (!lines) {
        showFailure(this, lines.status());
        return;
    }
    // An empty read is reported as no data rather than previewed as an empty list.
    if (lines->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    // The list's title is built from the request and the chosen insurers' names, under the
    // letterhead.
    const inpatient_list::ListTitle title{session_.LetterheadTitle, inpatient_list::title(r, insurerNames())};
    report::previewReport(this, inpatient_list::build(title, *lines), title.title);
}
