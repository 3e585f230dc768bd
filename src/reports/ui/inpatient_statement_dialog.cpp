/*
 * Builds the inpatient statement dialog by hand: two date boxes, a digits-only file number of up
 * to 12 characters, a radiology-or-sonography choice and a print-preview box. Leaving a date box
 * rewrites or rejects what was typed. run requires a file number, reads the server's time and
 * date, and builds the statement. It then either prints the statement on the default printer or
 * previews it.
 */
#include "reports/ui/inpatient_statement_dialog.h"

#include "printing/ui/report_preview.h"
#include "printing/ui/report_printer.h"
#include "reports/inpatient_statement.h"
#include "reports/report_kit.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/mask_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

using namespace inpatient_statement;

Tr_sorathesab::Tr_sorathesab(Session& session, QWidget* parent)
    : ReportDialog(session, "Tr_sorathesab", QStringLiteral("صورتحساب بيماران بستري"), "N14", parent)
{

    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MaskEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MaskEdit2"));
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("Edit1"));
    file_->setValidator(new DigitsOnly(file_));
    file_->setMaxLength(12);
    file_->setAlignment(Qt::AlignCenter);

    auto* kind = new QGroupBox(this);
    kind->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kindLine = new QHBoxLayout(kind);
    radiology_ = new QRadioButton(QStringLiteral("راديولوژي"), kind);
    radiology_->setObjectName(QStringLiteral("rdbRadio"));
    radiology_->setChecked(true);
    sonography_ = new QRadioButton(QStringLiteral("سونوگرافي"), kind);
    sonography_->setObjectName(QStringLiteral("rdbSono"));
    kindLine->addWidget(radiology_);
    kindLine->addWidget(sonography_);
    preview_ = new QCheckBox(QStringLiteral("پيش نمايش چاپ"), this);
    preview_->setObjectName(QStringLiteral("Check1"));
    preview_->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("از تاريخ:"), this), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), this), 0, 2);
    grid->addWidget(to_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("شماره پرونده :"), this), 1, 0);
    grid->addWidget(file_, 1, 1);
    grid->addWidget(kind, 2, 0, 1, 4);
    grid->addWidget(preview_, 3, 0, 1, 4);

    finish(grid, {"btnPrint", QStringLiteral("چاپ"), QStringLiteral(" خروج"), QStringLiteral("خروج (Esc)")});
    // The button is looked up by object name after finish has made it; if no child has that name,
    // findChild returns null.
    printButton_ = findChild<QPushButton*>(QStringLiteral("btnPrintButton"));

    // Enter walks the dates to the file number, and from there to "چاپ".
    setFlow(from_, to_, nullptr);
    setFlow(to_, file_, from_);
    setFlow(file_, printButton_, to_);
    // Each date box is checked as the user leaves it, not only when run is called.
    onLeave(from_, [this] { dateLeft(from_); });
    onLeave(to_, [this] { dateLeft(to_); });
    resize(420, 220);
}

void Tr_sorathesab::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    from_->clear();
    to_->clear();
    file_->clear();
    from_->setFocus(Qt::OtherFocusReason);
}

void Tr_sorathesab::dateLeft(MaskEdit* box)
{
    // A blank mask is let through, so a date may be left empty.
    if (isBlankDate(box->text()))
        return;
    // A valid date is written back in the form checkedDate returns.
    if (const auto date = checkedDate(box->text())) {
        box->setText(*date);
        return;
    }
    showPlainMessage(this, text::wrongDate);
    // Focus goes back to the box, so the wrong date is corrected before the user moves on.
    box->setFocus(Qt::OtherFocusReason);
}

void Tr_sorathesab::run()
{
    // An empty file number only moves focus to the box and shows no message.
    if (file_->text().trimmed().isEmpty()) {
        file_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto file = typedNumber(file_->text());
    Request request;
    // A file number that typedNumber cannot read becomes 0 in the request.
    request.file = file.value_or(0);
    request.from = from_->text();
    request.to = to_->text();
    request.modality = sonography_->isChecked() ? Modality::Sonography : Modality::Radiology;
    // The moment printed is read from the server clock now, not when the desk logged in.
    auto time = session_.ServerTime();
    if (!time) {
        showFailure(this, time.status(), RefusalShown::InPlainMessage);
        return;
    }
    auto date = session_.ServerDate();
    if (!date) {
        showFailure(this, date.status(), RefusalShown::InPlainMessage);
        return;
    }
    auto statement = inpatient_statement::run(session_.db(), request, session_.LetterheadTitle, *date, *time);
    if (!statement) {
        showFailure(this, statement.status(), RefusalShown::InPlainMessage);
        return;
    }
    // printed stays false when a preview is asked for, or when printOnDefaultPrinter reports that
    // nothing was printed.
    bool printed = false;
    if (!preview_->isChecked()) {
        auto done = report::printOnDefaultPrinter(statement->pages, statement->title);
        if (!done) {
            showFailure(this, done.status(), RefusalShown::InPlainMessage);
            return;
        }
        // A failed call has already returned above; *done being false means nothing was printed
        // without an error, which falls through to the preview below.
        printed = *done;
    }
    // Without a printer the statement is shown instead.
    if (!printed)
        report::previewReport(this, statement->pages, statement->title);
    // Focus returns to the file number, ready for the next file.
    file_->setFocus(Qt::OtherFocusReason);
}
