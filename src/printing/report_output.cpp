#include "printing/report_output.h"

#include "printing/report_painter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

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

}  // namespace report
