#include "printing/text_outline_device.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

namespace {

bool isDigit(QChar c)
{
    return c.direction() == QChar::DirEN || c.direction() == QChar::DirAN;
}

// Whether a run of text shows the same when it is played back as a left-to-right line of its own:
// words of one direction with spaces only between them (a name, a service), or a number with its
// separators only between digits (a date, a time, an amount). Neutral characters at an end, or
// brackets, are what a playback would move or turn around; those runs go as outlines.
bool playsBackAsLaidOut(QString run)
{
    // Marks that isolate the run from its neighbours show nothing and change nothing in a line
    // of its own.
    if (!run.isEmpty() && run.front().unicode() >= 0x2066 && run.front().unicode() <= 0x2068)
        run.remove(0, 1);
    if (!run.isEmpty() && run.back() == QChar(0x2069))
        run.chop(1);
    if (run.isEmpty() || run.front().isSpace() || run.back().isSpace())
        return false;
    const QChar::Direction first = run.front().direction();
    if (isDigit(run.front())) {
        if (!isDigit(run.back()))
            return false;
        for (qsizetype i = 1; i + 1 < run.size(); ++i) {
            const QChar c = run.at(i);
            // One separator between two digits of one kind joins them into one number either way.
            const bool separator = (c == u'/' || c == u':' || c == u'.' || c == u',') && isDigit(run.at(i - 1))
                                   && run.at(i - 1).direction() == run.at(i + 1).direction();
            if (!isDigit(c) && !separator)
                return false;
        }
        return true;
    }
    const bool rtl = first == QChar::DirR || first == QChar::DirAL;
    if (!rtl && first != QChar::DirL)
        return false;
    for (const QChar c : run) {
        const QChar::Direction d = c.direction();
        const bool sameWay = rtl ? (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirNSM) : d == QChar::DirL;
        if (!sameWay && d != QChar::DirWS)
            return false;
    }
    return true;
}

// Passes the state and every drawing on to the target painter. Text is left to the base class,
// which fills the glyphs' outlines through the painter of this engine, and so arrives as paths;
// where plain runs are kept, those reach the target as characters in the item's font.
class OutlineEngine : public QPaintEngine {
public:
    OutlineEngine(QPainter& target, TextOutlineDevice::PlainRuns plainRuns)
        : QPaintEngine(QPaintEngine::AllFeatures), target_(target), plainRuns_(plainRuns)
    {
    }

    bool begin(QPaintDevice*) override
    {
        base_ = target_.transform();
        target_.save();
        return true;
    }

    bool end() override
    {
        target_.restore();
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        // The transformation first: a clip arrives in the coordinates it was set in.
        if (dirty & DirtyTransform)
            target_.setTransform(state.transform() * base_);
        if (dirty & DirtyPen)
            target_.setPen(state.pen());
        if (dirty & DirtyBrush)
            target_.setBrush(state.brush());
        if (dirty & DirtyBrushOrigin)
            target_.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyBackground)
            target_.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            target_.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyHints) {
            target_.setRenderHints(target_.renderHints(), false);
            target_.setRenderHints(state.renderHints());
        }
        if (dirty & DirtyCompositionMode)
            target_.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            target_.setOpacity(state.opacity());
        if (dirty & DirtyClipRegion)
            target_.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipPath)
            target_.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipEnabled)
            target_.setClipping(state.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override { target_.drawPath(path); }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString run = item.text();
        if (plainRuns_ == TextOutlineDevice::PlainRuns::Outlined || (item.renderFlags() & ~QTextItem::RightToLeft)
            || !playsBackAsLaidOut(run)) {
            QPaintEngine::drawTextItem(p, item);
            return;
        }
        target_.setFont(item.font());
        target_.drawText(p, run);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode)
            target_.drawPolyline(points, count);
        else
            target_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }

    void drawRects(const QRectF* rects, int count) override { target_.drawRects(rects, count); }
    void drawLines(const QLineF* lines, int count) override { target_.drawLines(lines, count); }
    void drawEllipse(const QRectF& rect) override { target_.drawEllipse(rect); }
    void drawPoints(const QPointF* points, int count) override { target_.drawPoints(points, count); }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        target_.drawPixmap(rect, pixmap, source);
    }

    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        target_.drawTiledPixmap(rect, pixmap, offset);
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        target_.drawImage(rect, image, source, flags);
    }

private:
    QPainter& target_;
    const TextOutlineDevice::PlainRuns plainRuns_;
    QTransform base_;  // the target's transformation when painting began
};

}  // namespace

TextOutlineDevice::TextOutlineDevice(QPainter& target, PlainRuns plainRuns)
    : target_(target), engine_(std::make_unique<OutlineEngine>(target, plainRuns))
{
}

TextOutlineDevice::~TextOutlineDevice() = default;

QPaintEngine* TextOutlineDevice::paintEngine() const { return engine_.get(); }

bool TextOutlineDevice::needed(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

void TextOutlineDevice::paintFor(QPainter& painter, const std::function<void(QPainter&)>& paint, PlainRuns plainRuns)
{
    if (!needed(painter)) {
        paint(painter);
        return;
    }
    TextOutlineDevice device(painter, plainRuns);
    QPainter outlined(&device);
    outlined.setRenderHints(outlined.renderHints(), false);
    outlined.setRenderHints(painter.renderHints());
    outlined.setLayoutDirection(painter.layoutDirection());
    outlined.setPen(painter.pen());
    outlined.setBrush(painter.brush());
    outlined.setFont(painter.font());
    paint(outlined);
}

int TextOutlineDevice::metric(PaintDeviceMetric metric) const
{
    const QPaintDevice* device = target_.device();
    switch (metric) {
    case PdmWidth:
        return device->width();
    case PdmHeight:
        return device->height();
    case PdmWidthMM:
        return device->widthMM();
    case PdmHeightMM:
        return device->heightMM();
    case PdmNumColors:
        return device->colorCount();
    case PdmDepth:
        return device->depth();
    case PdmDpiX:
        return device->logicalDpiX();
    case PdmDpiY:
        return device->logicalDpiY();
    case PdmPhysicalDpiX:
        return device->physicalDpiX();
    case PdmPhysicalDpiY:
        return device->physicalDpiY();
    case PdmDevicePixelRatio:
        return qRound(device->devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        return qRound(device->devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
}
