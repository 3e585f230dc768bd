/*
 * Writes laid-out pages to a PDF. The pages are painted into a byte buffer in memory, the text
 * layer of those bytes is folded, and only then does output_file write them, so a failure while
 * painting leaves nothing on disk.
 */
#include "printing/report_output.h"

#include "printing/report_painter.h"
#include "printing/pdf_text_layer.h"
#include "shell/output_file.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace report {

Status writePdf(const LaidOutReport& report, const QString& path, const QString& title)
{
    if (report.refused)
        return Status::failure(report.refusal);
    // Refused before the pages are painted; the bytes reach the file only when all are made.
    if (Status s = output_file::checkTarget(path); !s)
        return s;
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        // 1200 dots per inch; every millimetre position is scaled by resolution / 25.4, about
        // 47.24 dots per millimetre.
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("radiology"));
        writer.setPageLayout(report.page.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return Status::systemFailure(QStringLiteral("cannot write PDF %1").arg(path));
        const double dotsPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            // The writer already holds one page, so a new page is opened only before the second
            // and later pages.
            if (i > 0)
                writer.newPage();
            ReportPainter::paintPage(painter, report.pages[i], dotsPerMm);
        }
        painter.end();
    }
    file.close();
    return output_file::write(path, pdf_text_layer::foldPresentationForms(bytes));
}

}  // namespace report
