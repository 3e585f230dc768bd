/*
 * Checks that writePdf turns a laid-out report into a PDF holding one page object per laid-out
 * page on the layout's paper, and that a refused or failed write leaves no new file behind.
 * listLayout and names build the report: a page-number header, a rule, and one boxed numbered
 * detail line per row. The page count is read by scanning the raw PDF bytes. The paper size is
 * read from poppler's pdfinfo when it is installed and skipped otherwise.
 */
#include "printing/layout_pass.h"
#include "printing/report_output.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Latin-1 maps every byte to one character, so binary streams cannot break the scan. The lookahead
// (?!s) skips the "/Type /Pages" tree node, so a three-page file counts 3 and not 4. An unopenable
// file gives -1, which never equals a page count.
int pdfPageObjects(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(text.count(page));
}

// "Page size: 595.276 x 841.89 pts (A4)" from pdfinfo, or an empty size without poppler.
QSizeF pdfPageSize(const QString& path)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // An empty size is the caller's sign to skip the size checks, not a failure.
    if (pdfinfo.isEmpty())
        return {};
    QProcess p;
    p.start(pdfinfo, {path});
    p.waitForFinished();
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    // Output that does not match also gives an empty size, so an unreadable pdfinfo answer skips
    // the check as well.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

ReportLayout listLayout(Paper paper, QPageLayout::Orientation orientation)
{
    ReportLayout l;
    l.page.paper = paper;
    l.page.orientation = orientation;
    l.pageHeader.lines = {BandLine::of({Cell::text(QStringLiteral("شماره صفحه:"), 30), Cell::pageNumber(10)}),
                          BandLine::ruleLine(0.6)};
    l.detail.lines = {BandLine::of({Cell::rowNumber(15).boxed(), Cell::field(QStringLiteral("name"), 80).boxed()},
                                   8)};
    return l;
}

Rows names(int count)
{
    Rows rows;
    rows.columns = {QStringLiteral("name")};
    for (int i = 0; i < count; ++i)
        rows.data.push_back({QStringLiteral("گرافي شماره %1").arg(i + 1)});
    return rows;
}

TEST(ReportOutput, PdfHasThePagesAndPaperOfTheLayout)
{
    struct Case {
        Paper paper;
        QPageLayout::Orientation orientation;
        QSizeF points;
    };
    // The points are millimetres times 72/25.4: 210 mm gives 595.276 and 140 mm gives 396.85. A5
    // landscape puts its 210 mm side across, giving 595.276 by 419.528.
    const Case cases[] = {
        {Paper::A4, QPageLayout::Portrait, {595.276, 841.89}},
        {Paper::Letter, QPageLayout::Portrait, {612, 792}},
        {Paper::A5, QPageLayout::Landscape, {595.276, 419.528}},
        {Paper::Square140, QPageLayout::Portrait, {396.85, 396.85}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const LaidOutReport r = layOutReport(listLayout(c.paper, c.orientation), names(120));
        SCOPED_TRACE(c.points.width());
        // 120 rows must fill at least three pages on every paper, so the page-count check compares
        // more than a single page.
        ASSERT_GE(r.pageCount(), 3);
        // One path serves every case, so each write replaces the last case's file.
        const QString path = dir.filePath(QStringLiteral("list.pdf"));
        ASSERT_TRUE(writePdf(r, path, QStringLiteral("list")));
        EXPECT_EQ(pdfPageObjects(path), r.pageCount());
        const QSizeF size = pdfPageSize(path);
        if (size.isEmpty())
            continue;  // no poppler on this machine
        EXPECT_NEAR(size.width(), c.points.width(), 0.5);
        EXPECT_NEAR(size.height(), c.points.height(), 0.5);
    }
}

TEST(ReportOutput, AFailedOrRefusedPdfLeavesNoFileAndKeepsAnOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ReportLayout l = listLayout(Paper::A4, QPageLayout::Portrait);
    // Refuse with zero rows must give a non-system failure that carries the layout's own empty
    // message.
    l.whenEmpty = WhenEmpty::Refuse;
    l.emptyMessage = QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد");
    const Status refused = writePdf(layOutReport(l, names(0)), path);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.isSystemFailure());
    EXPECT_EQ(refused.message(), l.emptyMessage);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The refused write must leave the earlier file byte for byte.
    EXPECT_EQ(kept.readAll(), QByteArray("old"));

    // The folder "none" does not exist, so the write fails as a system failure and no file may
    // appear.
    const Status unwritable = writePdf(layOutReport(l, names(3)), dir.filePath(QStringLiteral("none/list.pdf")));
    EXPECT_TRUE(unwritable.isSystemFailure());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none/list.pdf"))));
}

}  // namespace
