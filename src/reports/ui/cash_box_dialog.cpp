/*
 * Lays out and drives the cash-box range dialog: the period row with a time box under each date,
 * the cashier code field, and a choice between the full list and its totals. Each show made by the
 * program resets the dates to the server's date, clears the times and picks the full list. run
 * gathers the boxes into a cash_box request and checks it against the session's century. It clears
 * the times when the request is not timed, then previews the report.
 */
#include "reports/ui/cash_box_dialog.h"

#include "reports/cash_box.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/mask_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

using namespace reports;

Tp_karkerd_sandogh::Tp_karkerd_sandogh(Session& session, QWidget* parent)
    : ReportDialog(session, "Tp_karkerd_sandogh", QStringLiteral("كاركرد صندوق"), "p11", parent)
{
    auto* grid = new QGridLayout;
    int row = addPeriodRow(grid, 0);

    // Each time sits under its date.
    fromTime_ = new MaskEdit(MaskEdit::timeTemplate(), this);
    fromTime_->setObjectName(QStringLiteral("MaskEdit1"));
    toTime_ = new MaskEdit(MaskEdit::timeTemplate(), this);
    toTime_->setObjectName(QStringLiteral("MaskEdit2"));
    grid->addWidget(new QLabel(QStringLiteral("و ساعت :"), this), row, 0);
    grid->addWidget(fromTime_, row, 1);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(QStringLiteral("و ساعت :"), this));
    toRow->addWidget(toTime_);
    toRow->addStretch(1);
    grid->addLayout(toRow, row++, 2);

    cashier_ = addCodeField(grid, row++, QStringLiteral("كاربر:"), "c_opr", "n_opr", People::Cashiers,
                            Inactive::Accepted);

    auto* kind = new QGroupBox(this);
    kind->setObjectName(QStringLiteral("GroupBox2"));
    auto* line = new QHBoxLayout(kind);
    full_ = new QRadioButton(QStringLiteral("ليست كامل"), kind);
    full_->setObjectName(QStringLiteral("R_kamel"));
    totals_ = new QRadioButton(QStringLiteral("ليست سرجمع"), kind);
    totals_->setObjectName(QStringLiteral("R_sarjam"));
    line->addWidget(full_);
    line->addWidget(totals_);
    grid->addWidget(kind, row, 0, 1, 3);

    // Enter walks from a date to its time, then on to the next date.
    setTabOrder(from_, fromTime_);
    setTabOrder(fromTime_, to_);
    setTabOrder(to_, toTime_);
    setTabOrder(toTime_, cashier_.code);
    finish(grid);
    resize(460, 240);
}

void Tp_karkerd_sandogh::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised dialog is
    // restored, so the typed range is kept; only an opening by the program resets it.
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    const auto today = session_.ServerDate();
    // When the server date cannot be read, the failure is shown and both dates are left blank for
    // the user to type.
    if (!today)
        showStatus(today.status());
    from_->setText(today ? *today : QString());
    to_->setText(today ? *today : QString());
    fromTime_->clear();
    toTime_->clear();
    full_->setChecked(true);
    from_->setFocus(Qt::OtherFocusReason);
}

void Tp_karkerd_sandogh::run()
{
    cash_box::Request request;
    request.from = from_->text();
    request.to = to_->text();
    request.fromTime = fromTime_->text();
    request.toTime = toTime_->text();
    // chosen gives nothing when no cashier is picked, and request.cashier then keeps its default.
    if (const auto code = chosen(cashier_))
        request.cashier = *code;
    request.totalsOnly = totals_->isChecked();
    if (Status s = cash_box::check(request, session_.century()); !s) {
        showStatus(s);
        return;
    }
    if (!cash_box::timed(request)) {
        // One time alone means nothing: whole days, and the boxes say so.
        ExitsSuppressed quiet(this);
        fromTime_->clear();
        toTime_->clear();
    }
    // The check above has already refused a malformed request, so run only receives a period that
    // passed cash_box::check.
    auto report = cash_box::run(session_.db(), request, session_.LetterheadTitle, session_.century());
    if (!report) {
        showStatus(report.status());
        return;
    }
    preview(*report);
}
