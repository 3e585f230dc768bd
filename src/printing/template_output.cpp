#include "printing/template_output.h"

#include "printing/text_outline_device.h"
#include "printing/pdf_text_layer.h"
#include "shell/output_file.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace {

// Text prints in a face that shapes Persian, whatever the machine's default font is.
QFont persianPrintFont()
{
    static const QStringList preferred = {QStringLiteral("Nazli"), QStringLiteral("Noto Naskh Arabic"),
                                          QStringLiteral("Noto Sans Arabic")};
    QFont font;
    QStringList families;
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive))
            families << family;
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPointSizeF(10);
    return font;
}

// QTextDocument always lays table columns out from the left. Our documents read from the right,
// so the first cell of each row must be the rightmost: the cells of every row are reversed, except
// in a table marked dir="ltr" (and the tables inside it that do not say otherwise). Reversing row
// by row also mirrors cells that span rows or columns correctly. Values are escaped by then, so
// every tag met here comes from the template.
class TableMirror {
public:
    TableMirror(QString html, bool rightToLeft) : html_(std::move(html)), rtl_(rightToLeft) {}

    QString run()
    {
        QString out;
        qsizetype pos = 0;
        for (;;) {
            const auto m = tag().match(html_, pos);
            if (!m.hasMatch())
                break;
            out += html_.mid(pos, m.capturedEnd() - pos);
            pos = m.capturedEnd();
            if (m.captured(1).isEmpty() && m.captured(2).compare(QLatin1String("table"), Qt::CaseInsensitive) == 0) {
                out.chop(m.capturedLength());
                out += table(m, rtl_, pos);
            }
        }
        return out + html_.mid(pos);
    }

private:
    static const QRegularExpression& tag()
    {
        static const QRegularExpression re(QStringLiteral("<(/?)(table|tr|td|th)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
        return re;
    }

    static bool isRtl(const QString& openTag, bool inherited)
    {
        static const QRegularExpression dir(QStringLiteral("\\bdir\\s*=\\s*[\"']?(rtl|ltr)"),
                                            QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(openTag);
        return m.hasMatch() ? m.captured(1).compare(QLatin1String("rtl"), Qt::CaseInsensitive) == 0 : inherited;
    }

    // One table from its opening tag; pos ends after its closing tag.
    QString table(const QRegularExpressionMatch& open, bool inheritedRtl, qsizetype& pos)
    {
        const bool rtl = isRtl(open.captured(0), inheritedRtl);
        QString out = open.captured(0);
        QString rowOpen;       // the <tr> tag and what precedes the first cell
        QStringList cells;
        bool inRow = false;
        bool inCell = false;
        auto text = [&](const QString& t) {
            if (inCell || (inRow && !cells.isEmpty()))
                cells.last() += t;
            else if (inRow)
                rowOpen += t;
            else
                out += t;
        };
        auto endRow = [&](const QString& closing) {
            if (inRow) {
                if (rtl)
                    std::reverse(cells.begin(), cells.end());
                out += rowOpen + cells.join(QString());
            }
            out += closing;
            rowOpen.clear();
            cells.clear();
            inRow = inCell = false;
        };
        for (;;) {
            const auto m = tag().match(html_, pos);
            if (!m.hasMatch()) {
                text(html_.mid(pos));
                pos = html_.size();
                endRow(QString());
                return out;
            }
            text(html_.mid(pos, m.capturedStart() - pos));
            pos = m.capturedEnd();
            const bool closing = !m.captured(1).isEmpty();
            const QString name = m.captured(2).toLower();
            if (name == QLatin1String("table")) {
                if (closing) {
                    endRow(m.captured(0));
                    return out;
                }
                text(table(m, rtl, pos));
            } else if (name == QLatin1String("tr")) {
                if (closing) {
                    endRow(m.captured(0));
                } else {
                    endRow(QString());
                    inRow = true;
                    rowOpen = m.captured(0);
                }
            } else if (closing) {  // </td>, </th>
                text(m.captured(0));
                inCell = false;
            } else {  // <td>, <th>; a row may start without its <tr>
                if (!inRow) {
                    inRow = true;
                    rowOpen.clear();
                }
                cells << m.captured(0);
                inCell = true;
            }
        }
    }

    const QString html_;
    const bool rtl_;
};

// Paragraphs run right to left unless the template says dir="ltr": the body carries the direction,
// so that every paragraph, cell and list inherits it and aligns to its starting edge.
QString forTextDocument(QString html)
{
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dir(QStringLiteral("\\bdir\\s*=\\s*[\"']?(rtl|ltr)"),
                                        QRegularExpression::CaseInsensitiveOption);
    bool rtl = true;
    const auto open = body.match(html);
    if (!open.hasMatch()) {
        html = QStringLiteral("<body dir=\"rtl\">") + html + QStringLiteral("</body>");
    } else if (const auto given = dir.match(open.captured(0)); given.hasMatch()) {
        rtl = given.captured(1).compare(QLatin1String("rtl"), Qt::CaseInsensitive) == 0;
    } else {
        html.insert(open.capturedStart() + 5, QStringLiteral(" dir=\"rtl\""));
    }
    return TableMirror(html, rtl).run();
}

// Fine enough that no output is finer; font hinting at this size no longer moves line breaks.
constexpr int kLayoutDpi = 1200;

// Text is measured against an image of the layout resolution, whatever it is finally painted on.
QPaintDevice* layoutDevice()
{
    static QImage probe = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
        return image;
    }();
    return &probe;
}

}  // namespace

TemplatePages::TemplatePages(const TemplateDocument& document, const TemplateData& data)
    : text_(std::make_unique<QTextDocument>())
{
    body_ = document.page().layout().paintRect(QPageLayout::Inch).size() * kLayoutDpi;
    text_->documentLayout()->setPaintDevice(layoutDevice());
    text_->setUseDesignMetrics(true);
    text_->setDefaultFont(persianPrintFont());
    text_->setDocumentMargin(0);
    text_->setHtml(forTextDocument(document.render(data)));
    text_->setPageSize(body_);
}

TemplatePages::~TemplatePages() = default;

int TemplatePages::count() const { return text_->pageCount(); }

void TemplatePages::paint(QPainter& painter, int page, qreal dotsPerInch) const
{
    // The print preview's recorded pages would turn right-to-left runs around.
    TextOutlineDevice::paintFor(painter, [&](QPainter& output) { draw(output, page, dotsPerInch); });
}

int TemplatePages::paintAll(QPagedPaintDevice& device, QPainter& painter) const
{
    for (int page = 0; page < count(); ++page) {
        if (page > 0)
            device.newPage();
        paint(painter, page, device.logicalDpiY());
    }
    return count();
}

void TemplatePages::draw(QPainter& painter, int page, qreal dotsPerInch) const
{
    painter.save();
    painter.scale(dotsPerInch / kLayoutDpi, dotsPerInch / kLayoutDpi);
    painter.translate(0, -page * body_.height());
    const QRectF area(0, page * body_.height(), body_.width(), body_.height());
    painter.setClipRect(area);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area;
    context.palette.setColor(QPalette::Text, Qt::black);
    text_->documentLayout()->draw(&painter, context);
    painter.restore();
}

namespace template_output {

Status writePdf(const TemplateDocument& document, const TemplateData& data, const QString& path)
{
    if (Status s = output_file::checkTarget(path); !s)
        return s;
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageLayout(document.page().layout());
        writer.setCreator(QStringLiteral("radiology"));
        TemplatePages pages(document, data);
        QPainter painter;
        if (!painter.begin(&writer))
            return Status::systemFailure(QStringLiteral("%1: PDF").arg(path));
        pages.paintAll(writer, painter);
        painter.end();
    }
    file.close();
    return output_file::write(path, pdf_text_layer::foldPresentationForms(bytes));
}

QList<QImage> pageImages(const TemplateDocument& document, const TemplateData& data, int dpi)
{
    const QPageLayout layout = document.page().layout();
    const QSize paper = (layout.fullRect(QPageLayout::Inch).size() * dpi).toSize();
    const QPointF body = layout.paintRect(QPageLayout::Inch).topLeft() * dpi;
    const int dotsPerMeter = qRound(dpi / 0.0254);
    const TemplatePages pages(document, data);

    QList<QImage> images;
    for (int page = 0; page < pages.count(); ++page) {
        QImage image(paper, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(body);
        pages.paint(painter, page, dpi);
        painter.end();
        images << image;
    }
    return images;
}

}  // namespace template_output
