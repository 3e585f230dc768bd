#include "printing/layout_pass.h"
#include "printing/report_painter.h"
#include "printing/template_output.h"
#include "printing/template_samples.h"
#include "printing/template_store.h"
#include "printing/text_outline_device.h"

#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// The print preview records every page as a QPicture and shows it played back; a printer paints
// the same pages live. Both must show what the PDF path paints: these tests record pages as the
// preview does and compare the played-back pixels with the PDF path's painting on an image.

namespace {

constexpr int kDpi = 150;

// A page painted for the preview: recorded into a picture of the output's resolution, then played
// back at its own scale onto a white image of the given size. The picture keeps the painter's
// render hints: they are those of the image path, so that lines are smoothed alike.
QImage recordedAndPlayed(const QSize& size, const std::function<void(QPainter&)>& paint)
{
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter);
    }
    QImage image(size, QImage::Format_RGB32);
    // A picture plays back scaled by the device's resolution over its own.
    image.setDotsPerMeterX(qRound(picture.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(picture.logicalDpiY() / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawPicture(0, 0, picture);
    return image;
}

struct Difference {
    int worst = 0;  // grey levels, 0 to 255
    QPoint at;
};

// Text reaches the picture as outlines while the image path draws it from the glyph cache, so
// edges differ by a little antialiasing. The mean grey of 4 by 4 pixel squares (0.7 mm at this
// resolution) evens that out, and still sees a colon or a bracket on the wrong side, or a value
// moved by a space: the same text drawn the two ways differs by at most about 40 grey levels
// there, a run of text turned around by 90 and more.
Difference compare(const QImage& expected, const QImage& actual)
{
    Difference d;
    if (expected.size() != actual.size()) {
        d.worst = 255;
        return d;
    }
    constexpr int n = 4;
    for (int y = 0; y + n <= expected.height(); y += n) {
        for (int x = 0; x + n <= expected.width(); x += n) {
            int a = 0;
            int b = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    a += qGray(expected.pixel(x + i, y + j));
                    b += qGray(actual.pixel(x + i, y + j));
                }
            }
            const int diff = std::abs(a - b) / (n * n);
            if (diff > d.worst)
                d = {diff, QPoint(x, y)};
        }
    }
    return d;
}

constexpr int kTolerance = 64;

// The sample values of a template replaced, field by field, to see numbers, Persian and Latin
// text each meet the template's labels. The direction fields of the answer stay.
TemplateData refilled(TemplateData data, const std::function<QString(int)>& value)
{
    int n = 0;
    auto refill = [&](TemplateRecord& record) {
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("dir_")))
                it.value() = value(++n);
        }
    };
    refill(data.fields);
    for (auto& list : data.lists) {
        for (TemplateRecord& record : list)
            refill(record);
    }
    return data;
}

TEST(PrintPreviewTest, TemplatePagesPlayBackAsThePdfPathPaintsThem)
{
    QTemporaryDir dir;
    const TemplateStore store(dir.path());  // an empty folder: the shipped templates
    const std::pair<const char*, std::function<TemplateData(TemplateData)>> fillings[] = {
        {"the samples", [](TemplateData d) { return d; }},
        {"numbers", [](TemplateData d) { return refilled(d, [](int n) { return QString::number(n * 37); }); }},
        {"Persian", [](TemplateData d) {
             return refilled(d, [](int n) { return QStringLiteral("مريم (احمدي) %1، تهران").arg(n); });
         }},
        {"Latin", [](TemplateData d) {
             return refilled(d, [](int n) { return QStringLiteral("Maryam (Ahmadi) %1, Tehran").arg(n); });
         }},
    };
    for (TemplateKind kind : TemplateStore::kinds()) {
        SCOPED_TRACE(TemplateStore::relativePath(kind).toStdString());
        const TemplateDocument document = store.load(kind);
        const QPageLayout layout = document.page().layout();
        const QPointF body = layout.paintRect(QPageLayout::Inch).topLeft() * kDpi;
        for (const auto& [what, fill] : fillings) {
            SCOPED_TRACE(what);
            const TemplateData data = fill(sampleData(kind));
            const QList<QImage> expected = template_output::pageImages(document, data, kDpi);
            const TemplatePages pages(document, data);
            ASSERT_EQ(pages.count(), expected.size());
            for (int page = 0; page < pages.count(); ++page) {
                const QImage actual = recordedAndPlayed(expected[page].size(), [&](QPainter& painter) {
                    painter.translate(body);
                    pages.paint(painter, page, kDpi);
                });
                const Difference d = compare(expected[page], actual);
                EXPECT_LE(d.worst, kTolerance) << "page " << page + 1 << " at pixel " << d.at.x() << ","
                                               << d.at.y();
            }
        }
    }
}

TEST(PrintPreviewTest, ReportPagesPlayBackAsThePdfPathPaintsThem)
{
    using namespace report;
    ReportLayout l;
    l.page.paper = Paper::A5;
    l.pageHeader.lines = {BandLine::of({Cell::text(QStringLiteral("شماره صفحه:"), 30), Cell::pageNumber(10)}),
                          BandLine::ruleLine(0.6)};
    l.detail.lines = {BandLine::of({Cell::rowNumber(12).boxed(), Cell::field(QStringLiteral("name"), 60).boxed(),
                                    Cell::field(QStringLiteral("amount"), 40).boxed()},
                                   8)};
    Rows rows;
    rows.columns = {QStringLiteral("name"), QStringLiteral("amount")};
    const QString names[] = {QStringLiteral("شماره پرونده: 5"), QStringLiteral("سونوگرافي (شكم و لگن)"),
                             QStringLiteral("Chest X-ray (PA), 2 views"), QStringLiteral("1403/02/15")};
    for (int i = 0; i < 40; ++i)
        rows.data.push_back({names[i % 4], QStringLiteral("%1 (ريال)").arg((i + 1) * 125000)});
    const LaidOutReport laidOut = layOutReport(l, rows);
    ASSERT_GE(laidOut.pageCount(), 2);

    const QSize sheet = (laidOut.page.pageLayout().fullRect(QPageLayout::Inch).size() * kDpi).toSize();
    const double dotsPerMm = kDpi / 25.4;
    for (const LaidOutPage& page : laidOut.pages) {
        SCOPED_TRACE(page.number);
        QImage expected(sheet, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            ReportPainter::paintPage(painter, page, dotsPerMm);
        }
        const QImage actual = recordedAndPlayed(sheet, [&](QPainter& painter) {
            ReportPainter::paintPage(painter, page, dotsPerMm);
        });
        const Difference d = compare(expected, actual);
        EXPECT_LE(d.worst, kTolerance) << "at pixel " << d.at.x() << "," << d.at.y();
    }
}

// A list of names, services, dates, times and amounts, the bulk of a day's report. The runs that
// play back as laid out stay characters in the recorded page, so it is a fraction of the size of
// the same page with every glyph an outline, and still plays back as the PDF path paints it; the
// runs that would move (a label's colon, brackets, a signed number) still go as outlines.
TEST(PrintPreviewTest, ReportWordsAndNumbersStayCharactersAndPlayBackAsThePdfPathPaintsThem)
{
    using namespace report;
    ReportLayout l;
    l.page.paper = Paper::A5;
    l.pageHeader.lines = {BandLine::of({Cell::text(QStringLiteral("تعداد کل سطرها:"), 30).bold(),
                                        Cell::pageNumber(10), Cell::text(QStringLiteral("Ali Reza"), 30).size(9)}),
                          BandLine::ruleLine(0.6)};
    l.detail.lines = {BandLine::of({Cell::rowNumber(8).boxed(), Cell::field(QStringLiteral("name"), 34).boxed(),
                                    Cell::field(QStringLiteral("service"), 40).boxed().bold(),
                                    Cell::field(QStringLiteral("date"), 16).boxed(),
                                    Cell::field(QStringLiteral("time"), 12).boxed(),
                                    Cell::field(QStringLiteral("amount"), 18).boxed().size(9)},
                                   7)};
    Rows rows;
    rows.columns = {QStringLiteral("name"), QStringLiteral("service"), QStringLiteral("date"), QStringLiteral("time"),
                    QStringLiteral("amount")};
    const QString names[] = {QStringLiteral("زهرا احمدي"), QStringLiteral("علي كريمي"), QStringLiteral("Maryam Ahmadi"),
                             QStringLiteral("(ريال) 5")};
    const QString services[] = {QStringLiteral("راديوگرافي قفسه سينه"), QStringLiteral("ماموگرافي دو طرفه"),
                                QStringLiteral("سونوگرافي: شكم")};
    const QString amounts[] = {QStringLiteral("1,250,000"), QStringLiteral("-35000"), QStringLiteral("۱۲۵۰۰۰"),
                               QStringLiteral("\u2066420,000\u2069"), QStringLiteral("\u2066(12)\u2069")};
    for (int i = 0; i < 24; ++i)
        rows.data.push_back({names[i % 4], services[i % 3], QStringLiteral("03/05/%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1:30").arg(8 + i % 10, 2, 10, QLatin1Char('0')), amounts[i % 5]});
    const LaidOutReport laidOut = layOutReport(l, rows);
    ASSERT_GE(laidOut.pageCount(), 1);
    const LaidOutPage& page = laidOut.pages.front();

    const QSize sheet = (laidOut.page.pageLayout().fullRect(QPageLayout::Inch).size() * kDpi).toSize();
    const double dotsPerMm = kDpi / 25.4;
    QImage expected(sheet, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        ReportPainter::paintPage(painter, page, dotsPerMm);
    }
    const QImage actual =
        recordedAndPlayed(sheet, [&](QPainter& painter) { ReportPainter::paintPage(painter, page, dotsPerMm); });
    const Difference d = compare(expected, actual);
    EXPECT_LE(d.worst, kTolerance) << "at pixel " << d.at.x() << "," << d.at.y();

    const auto recordedSize = [&](bool everyRunOutlined) {
        QPicture picture;
        QPainter painter(&picture);
        if (everyRunOutlined)
            TextOutlineDevice::paintFor(painter, [&](QPainter& p) { ReportPainter::paintPage(p, page, dotsPerMm); });
        else
            ReportPainter::paintPage(painter, page, dotsPerMm);
        painter.end();
        return picture.size();
    };
    const uint kept = recordedSize(false);
    const uint outlined = recordedSize(true);
    EXPECT_LT(kept * 4, outlined) << kept << " bytes against " << outlined << " with every glyph an outline";
}

}  // namespace
