#include "printing/report_painter.h"

#include "printing/text_outline_device.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextOption>
#include <optional>

namespace report {

namespace {
constexpr double kPadX = 1.0;  // as the layout pass leaves inside a cell
constexpr double kBoxPenMm = 0.2;
}  // namespace

void ReportPainter::paintPage(QPainter& painter, const LaidOutPage& page, double dotsPerMm)
{
    if (TextOutlineDevice::needed(painter)) {
        // The print preview's recorded pages would turn right-to-left runs around. The fonts are
        // set on the painter, so the runs that play back unchanged may stay characters.
        TextOutlineDevice::paintFor(
            painter, [&](QPainter& outlined) { paintPage(outlined, page, dotsPerMm); },
            TextOutlineDevice::PlainRuns::Kept);
        return;
    }
    const auto device = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    QPen boxPen(Qt::black);
    boxPen.setWidthF(kBoxPenMm * dotsPerMm);
    painter.setPen(boxPen);
    painter.setBrush(Qt::NoBrush);
    QFont current;
    bool fontSet = false;
    std::optional<QFontMetricsF> metrics;
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);

    for (const PlacedItem& item : page.items) {
        if (item.kind == PlacedItem::Kind::Rule) {
            painter.fillRect(device(item.rect), Qt::black);
            continue;
        }
        if (item.boxed)
            painter.drawRect(device(item.rect));
        if (item.lines.isEmpty() || (item.lines.size() == 1 && item.lines.front().isEmpty()))
            continue;
        if (!fontSet || !(current == item.font)) {
            painter.setFont(item.font);
            current = item.font;
            metrics.emplace(painter.font(), painter.device());
            fontSet = true;
        }
        // Alignment is as seen on paper: right means the right edge even for right-to-left text.
        option.setAlignment((item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute | Qt::AlignVCenter);
        const double textHeight = item.lines.size() * item.lineHeight;
        double top = item.rect.top() + (item.rect.height() - textHeight) / 2;
        const QRectF inner = item.rect.adjusted(kPadX, 0, -kPadX, 0);
        const double innerWidth = inner.width() * dotsPerMm;
        // Text that does not wrap is cut at its cell; clipping only then keeps the file small.
        bool clipped = false;
        for (const QString& line : item.lines) {
            if (!clipped && metrics->horizontalAdvance(line) > innerWidth) {
                painter.save();
                painter.setClipRect(device(item.rect));
                clipped = true;
            }
            painter.drawText(device(QRectF(inner.left(), top, inner.width(), item.lineHeight)), line, option);
            top += item.lineHeight;
        }
        if (clipped)
            painter.restore();
    }
}

}  // namespace report
