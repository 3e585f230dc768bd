/*
 * Checks the PDF writer and the page rasterizer of template_output against each other and against
 * the paper a template declares. readPdf scans a written file as Latin-1 text, so the tests need
 * no PDF library. It counts page objects and collects each MediaBox that starts at 0 0. Each
 * fixture gets a fresh QTemporaryDir and a TemplateStore rooted there. The pixel tests render at
 * 254 dpi, where 254 / 25.4 gives ten pixels a millimetre, so millimetres in the HTML map directly
 * to pixel coordinates. A pixel counts as ink when its grey level is below 64.
 */
#include "printing/template_output.h"
#include "printing/template_samples.h"
#include "printing/template_store.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// head holds the first five bytes, pages counts page objects, and mediaBoxes gets one width and
// height for each matched MediaBox, in file order.
struct PdfFacts {
    QByteArray head;
    int pages = 0;
    QList<QSizeF> mediaBoxes;  // points
};

// Reads what a PDF says of itself: the page objects and their paper.
PdfFacts readPdf(const QString& path)
{
    PdfFacts facts;
    QFile file(path);
    // If the file cannot be opened, the default facts come back: an empty head, zero pages and no
    // boxes. The callers' expectations then fail instead of reading a missing file.
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = file.readAll();
    facts.head = bytes.left(5);
    // Latin-1 turns every byte into exactly one character, so binary stream data cannot break the
    // decoding.
    const QString text = QString::fromLatin1(bytes);
    // The lookahead refuses an s or any word character after Page. This leaves out the /Pages tree
    // node and longer names, and \s* also accepts the compact form /Type/Page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    facts.pages = int(text.count(page));
    // Only boxes whose lower-left corner is written as 0 0 match; the two captures are the width
    // and the height.
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        facts.mediaBoxes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return facts;
}

// This is about 2.835, so 140 mm comes to roughly 396.9 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

class TemplateOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;
    // dir_ is declared before store_, so it is built first and its path already exists when the
    // store is constructed from it.
    TemplateStore store_{dir_.path()};
};

TEST_F(TemplateOutputTest, TheTicketIsOne140By140MillimetrePdfPage)
{
    const QString path = dir_.filePath(QStringLiteral("fish.pdf"));
    const Status written =
        template_output::writePdf(store_.load(TemplateKind::Ticket), sampleData(TemplateKind::Ticket), path);
    // The Status converts to bool, and its message is streamed only when the assertion fails.
    ASSERT_TRUE(written) << written.message().toStdString();

    const PdfFacts pdf = readPdf(path);
    EXPECT_EQ(pdf.head, QByteArray("%PDF-"));
    EXPECT_EQ(pdf.pages, 1);
    // This must be an ASSERT so that mediaBoxes[0] below is never read from an empty list.
    ASSERT_EQ(pdf.mediaBoxes.size(), 1);
    EXPECT_NEAR(pdf.mediaBoxes[0].width(), 140 * kPointsPerMm, 1.0);
    EXPECT_NEAR(pdf.mediaBoxes[0].height(), 140 * kPointsPerMm, 1.0);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("fish.pdf")});
}

TEST_F(TemplateOutputTest, ALongDocumentRunsOnToFurtherPagesOfItsPaper)
{
    TemplateData data = sampleData(TemplateKind::Ticket);
    QList<TemplateRecord>& rows = data.lists[QStringLiteral("services")];
    // Sixty extra rows in the sample's services list push the 140 mm ticket well past one page.
    for (int i = 0; i < 60; ++i)
        rows.append({{QStringLiteral("name"), QStringLiteral("خدمت %1").arg(i)},
                     {QStringLiteral("tedad"), QStringLiteral("1")},
                     {QStringLiteral("mablagh"), QStringLiteral("100,000")}});
    const TemplateDocument ticket = store_.load(TemplateKind::Ticket);

    const QString path = dir_.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(template_output::writePdf(ticket, data, path));
    const PdfFacts pdf = readPdf(path);
    EXPECT_GE(pdf.pages, 3);
    // Each page has to carry its own 0 0 MediaBox for the box count to equal the page count.
    EXPECT_EQ(pdf.mediaBoxes.size(), pdf.pages);
    // The screen preview breaks the pages where the paper does.
    const QList<QImage> images = template_output::pageImages(ticket, data, 96);
    EXPECT_EQ(images.size(), pdf.pages);
    // 140 mm at 96 dpi is 140 / 25.4 × 96 ≈ 529.1 px. The image is square because the paper is 140
    // by 140.
    EXPECT_NEAR(images[0].width(), 140 / 25.4 * 96, 1.0);
    EXPECT_EQ(images[0].width(), images[0].height());
}

TEST_F(TemplateOutputTest, APdfReplacesAnEarlierOneWholeAndAMissingFolderIsAFailure)
{
    const TemplateDocument ticket = store_.load(TemplateKind::Ticket);
    const TemplateData data = sampleData(TemplateKind::Ticket);
    // writePdf does not create the missing subfolder. The write fails, and the failure is classed
    // as a system failure.
    const Status failed = template_output::writePdf(ticket, data, dir_.filePath(QStringLiteral("missing/fish.pdf")));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.isSystemFailure());

    const QString path = dir_.filePath(QStringLiteral("fish.pdf"));
    // The page-break-before style forces the second paragraph onto a page of its own.
    const auto twoPages = TemplateDocument::parse(QStringLiteral("<p>1</p><p style=\"page-break-before: always\">2</p>"));
    ASSERT_TRUE(template_output::writePdf(*twoPages, {}, path));
    EXPECT_EQ(readPdf(path).pages, 2);
    ASSERT_TRUE(template_output::writePdf(ticket, data, path));
    // Writing the one-page ticket over the two-page file yields exactly one page, so the old
    // content is replaced rather than extended.
    EXPECT_EQ(readPdf(path).pages, 1);
}

TEST_F(TemplateOutputTest, PageImagesDrawTheBodyInsideTheMargins)
{
    // A black block as wide as the body: ink starts at the margins, none outside.
    const auto doc = TemplateDocument::parse(QStringLiteral(
        "<!--\npaper: 140x140\nmargins: 20 10 30 10\n-->\n"
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" bgcolor=\"#000000\"><tr><td>&nbsp;</td></tr></table>"));
    ASSERT_TRUE(doc);
    const QList<QImage> images = template_output::pageImages(*doc, {}, 254);  // 10 px a millimetre
    ASSERT_EQ(images.size(), 1);
    const QImage& page = images[0];
    // 140 mm at ten pixels a millimetre is 1400 px on each side.
    EXPECT_EQ(page.size(), QSize(1400, 1400));
    auto black = [&](int x, int y) { return qGray(page.pixel(x, y)) < 64; };
    // With margins 20 10 30 10 the body spans x 100 to 1300 and starts at y 200. Points 105 and
    // 1294 lie half a millimetre inside that span; 95, 1305 and y 195 lie half a millimetre
    // outside. The bottom margin of 30 is not probed.
    EXPECT_TRUE(black(700, 205));
    EXPECT_TRUE(black(105, 205));
    EXPECT_TRUE(black(1294, 205));
    EXPECT_FALSE(black(95, 205));
    EXPECT_FALSE(black(1305, 205));
    EXPECT_FALSE(black(700, 195));
}

TEST_F(TemplateOutputTest, TextAndTableRowsStartAtTheRightUnlessMarkedLeftToRight)
{
    // Black marks the first thing of each case: a short paragraph, or the first cell of a row.
    const QString mark = QStringLiteral("<span style=\"background-color: #000000\">MMMM</span>");
    // Only the first cell is black, so the side where the ink appears shows the side where the row
    // starts.
    const QString first = QStringLiteral("<td width=\"50%\" bgcolor=\"#000000\">1</td>");
    const QString second = QStringLiteral("<td width=\"50%\">2</td>");
    const QString row = first + second;
    struct Case {
        const char* what;
        QString html;
        bool onTheRight;
        // The default of 2 mm probes pixel row 20, inside the first line or row. The second-row
        // case uses 7 mm to reach its second row.
        int y = 2;  // millimetres from the top of the page
    };
    // In "no closing tags", first.chopped(5) drops the trailing </td> so that no cell is closed.
    // In "second row", the first row holds two unmarked cells, so ink can only come from the
    // second row.
    const Case cases[] = {
        {"paragraph", QStringLiteral("<p>%1</p>").arg(mark), true},
        {"ltr paragraph", QStringLiteral("<p dir=\"ltr\">%1</p>").arg(mark), false},
        {"ltr body", QStringLiteral("<html><body dir=\"ltr\"><p>%1</p></body></html>").arg(mark), false},
        {"styled body", QStringLiteral("<html><body style=\"font-size: 9pt\"><p>%1</p></body></html>").arg(mark), true},
        {"table", QStringLiteral("<table width=\"100%\"><tr>%1</tr></table>").arg(row), true},
        {"rtl table", QStringLiteral("<table dir=\"rtl\" width=\"100%\"><tr>%1</tr></table>").arg(row), true},
        {"ltr table", QStringLiteral("<table dir='ltr' width=\"100%\"><tr>%1</tr></table>").arg(row), false},
        {"table in an ltr body",
         QStringLiteral("<body dir=\"ltr\"><table width=\"100%\"><tr>%1</tr></table></body>").arg(row), false},
        {"no closing tags",
         QStringLiteral("<table width=\"100%\"><tr>%1<td width=\"50%\">2<tr><td>x<td>y</table>").arg(first.chopped(5)),
         true},
        {"inside an ltr table",
         QStringLiteral("<table dir=\"ltr\" width=\"100%\"><tr><td><table width=\"100%\"><tr>%1</tr></table></td></tr></table>")
             .arg(row),
         false},
        {"second row", QStringLiteral("<table width=\"100%\"><tr>%1</tr><tr>%2</tr></table>").arg(second + second, row),
         true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero margins let content reach the page edges, so the 2 mm probes below fall on the
        // content itself.
        const auto doc = TemplateDocument::parse(QStringLiteral("<!--\npaper: 140x140\nmargins: 0\n-->\n") + c.html);
        ASSERT_TRUE(doc);
        const QImage page = template_output::pageImages(*doc, {}, 254).first();  // 10 px a millimetre
        auto black = [&](int x) { return qGray(page.pixel(x, c.y * 10)) < 64; };
        // x 1380 is 2 mm from the right edge and x 20 is 2 mm from the left, so exactly one of
        // them must be dark.
        EXPECT_EQ(black(1380), c.onTheRight);
        EXPECT_EQ(black(20), !c.onTheRight);
    }
}

}  // namespace
