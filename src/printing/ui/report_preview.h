#pragma once

#include "printing/laid_out_report.h"

#include <QPrintPreviewDialog>

class QAction;

namespace report {

// The modal preview of a laid-out report: the pages as they will print, the print command (whose
// dialog chooses the printer and a page range) and saving as a PDF file.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(LaidOutReport report, QString title, QWidget* parent = nullptr);

    const LaidOutReport& report() const { return report_; }
    // Writes the pages to a PDF; a failure is shown to the user and reported as false.
    bool savePdf(const QString& path);

private:
    void askAndSavePdf();

    LaidOutReport report_;
    QString title_;
};

// Shows a report in the preview, or the refusal of an empty one.
void previewReport(QWidget* parent, const LaidOutReport& report, const QString& title);

// Prints on the default printer without a dialog; where the machine has no printer, the preview
// opens instead.
void printReportDirect(QWidget* parent, const LaidOutReport& report, const QString& title);

}  // namespace report
