/*
 * Shows a laid-out report in Qt's print preview dialog, prints it from there and adds a toolbar
 * action that saves it as a PDF. The constructor sets the dialog's own printer to the report's
 * page layout. The paintRequested handler then paints through printPages both for the preview's
 * pages and for the print command. previewReport turns a refused report into a shown failure
 * before any dialog opens. printReportDirect tries the default printer first and opens the preview
 * only when the machine has no printer.
 */
#include "printing/ui/report_preview.h"

#include "printing/report_output.h"
#include "printing/ui/report_printer.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/persian_file_dialog.h"

#include <QAction>
#include <QFileDialog>
#include <QPrinter>
#include <QToolBar>

namespace report {

ReportPreview::ReportPreview(LaidOutReport report, QString title, QWidget* parent)
    : QPrintPreviewDialog(parent), report_(std::move(report)), title_(std::move(title))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title_);
    // Set before the dialog first asks for pages, so the preview draws on the report's paper with
    // the whole sheet.
    preparePrinter(*printer(), report_);
    printer()->setDocName(title_);
    // A failure is shown over the dialog, which stays open; nothing is returned to the caller.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The printer the print dialog chose keeps its page range; the preview's shows every page.
        if (target != printer())
            preparePrinter(*target, report_);
        const Status printed = printPages(*target, report_);
        if (!printed)
            showFailure(this, printed);
    });
    // The toolbar is the dialog's own, found by type; when none is found the dialog simply has no
    // PDF action.
    if (auto* bar = findChild<QToolBar*>()) {
        auto* pdf = bar->addAction(QStringLiteral("ذخيره فايل"));
        pdf->setObjectName(QStringLiteral("savePdf"));
        pdf->setToolTip(QStringLiteral("ذخيره به صورت PDF"));
        connect(pdf, &QAction::triggered, this, &ReportPreview::askAndSavePdf);
    }
}

bool ReportPreview::savePdf(const QString& path)
{
    const Status written = writePdf(report_, path, title_);
    if (!written)
        showFailure(this, written);
    return written.ok();
}

void ReportPreview::askAndSavePdf()
{
    QFileDialog ask(this, title_);
    ask.setObjectName(QStringLiteral("pdfDialog"));
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setFileMode(QFileDialog::AnyFile);
    ask.setNameFilter(QStringLiteral("فايل PDF (*.pdf)"));
    makePersian(ask);
    // Cancelling, or accepting with no file chosen, saves nothing.
    if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
        return;
    QString path = ask.selectedFiles().first();
    // The extension is matched without regard to case: "report" becomes "report.pdf", while
    // "Report.PDF" is kept as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    savePdf(path);
}

void previewReport(QWidget* parent, const LaidOutReport& report, const QString& title)
{
    // A refused report opens no dialog; its refusal text becomes the shown failure.
    if (report.refused) {
        showFailure(parent, Status::failure(report.refusal));
        return;
    }
    ReportPreview preview(report, title, parent);
    preview.exec();
}

void printReportDirect(QWidget* parent, const LaidOutReport& report, const QString& title)
{
    const Result<bool> printed = printOnDefaultPrinter(report, title);
    // An error from printing is shown and ends here. Only a plain false, meaning no default
    // printer, falls through to the preview.
    if (!printed) {
        showFailure(parent, printed.status());
        return;
    }
    if (!printed.value())
        previewReport(parent, report, title);
}

}  // namespace report
