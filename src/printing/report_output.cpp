#include "printing/report_output.h"

#include "printing/report_painter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace report {

namespace {

bool inRange(const QPageRanges& ranges, int page)
{
    return ranges.isEmpty() || ranges.contains(page);
}

}  // namespace

Status writePdf(const LaidOutReport& report, const QString& path, const QString& title)
{
    if (report.refused)
        return Status::failure(report.refusal);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::systemFailure(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("radiology"));
        writer.setPageLayout(report.page.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return Status::systemFailure(QStringLiteral("cannot write PDF %1").arg(path));
        }
        const double dotsPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            ReportPainter::paintPage(painter, report.pages[i], dotsPerMm);
        }
        painter.end();
    }
    if (!file.commit())
        return Status::systemFailure(file.errorString());
    return Status::success();
}

void preparePrinter(QPrinter& printer, const LaidOutReport& report)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.page.pageLayout());
}

Status printPages(QPrinter& printer, const LaidOutReport& report)
{
    if (report.refused)
        return Status::failure(report.refusal);
    const QPageRanges ranges = printer.pageRanges();
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::systemFailure(QStringLiteral("cannot print on %1").arg(printer.printerName()));
    const double dotsPerMm = printer.resolution() / 25.4;
    bool first = true;
    for (const LaidOutPage& page : report.pages) {
        if (!inRange(ranges, page.number))
            continue;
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
