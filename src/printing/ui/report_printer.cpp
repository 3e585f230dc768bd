/*
 * Puts a laid-out report onto a printer page by page. preparePrinter must run first so the
 * printer's paper matches the report. printPages then keeps to the printer's page range and paints
 * each kept page through ReportPainter at the printer's resolution. printOnDefaultPrinter runs
 * both steps on a high-resolution printer made for the default destination.
 */
#include "printing/ui/report_printer.h"

#include "printing/report_painter.h"
#include "shell/output_file.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

bool inRange(const QPageRanges& ranges, int page)
{
    // An empty range list means no range was chosen, so every page prints.
    return ranges.isEmpty() || ranges.contains(page);
}

}  // namespace

void preparePrinter(QPrinter& printer, const LaidOutReport& report)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.page.pageLayout());
}

Status printPages(QPrinter& printer, const LaidOutReport& report)
{
    if (report.refused)
        return Status::failure(report.refusal);
    // "Print to file" in the print dialog writes straight to its file: the same files are off limits.
    if (!printer.outputFileName().isEmpty())
        if (Status s = output_file::checkTarget(printer.outputFileName()); !s)
            return s;
    const QPageRanges ranges = printer.pageRanges();
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::systemFailure(QStringLiteral("cannot print on %1").arg(printer.printerName()));
    // Resolution is in dots per inch, and an inch is 25.4 mm: at 1200 dpi this gives about 47.2
    // dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    bool first = true;
    for (const LaidOutPage& page : report.pages) {
        // Ranges are matched against page.number, not the page's position in the list.
        if (!inRange(ranges, page.number))
            continue;
        // A new sheet starts only between kept pages, so a range that skips the first page does
        // not begin with a blank sheet.
        if (!first)
            printer.newPage();
        first = false;
        ReportPainter::paintPage(painter, page, dotsPerMm);
    }
    painter.end();
    return Status::success();
}

Result<bool> printOnDefaultPrinter(const LaidOutReport& report, const QString& title)
{
    if (report.refused)
        return Status::failure(report.refusal);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    preparePrinter(printer, report);
    printer.setDocName(title);
    const Status printed = printPages(printer, report);
    if (!printed)
        return printed;
    return true;
}

}  // namespace report
