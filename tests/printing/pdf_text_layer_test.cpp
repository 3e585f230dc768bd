/*
 * Checks the step that rewrites presentation-form targets in a PDF's ToUnicode character maps into
 * base letters. The first test feeds foldedCharacterMap hand-built maps and compares the exact
 * bytes it returns. The second writes a real report with writePdf and scans every map in the file
 * for presentation forms. It then walks the cross-reference table to check that each in-use object
 * still starts at its recorded offset, and reads the text back with pdftotext when that tool is
 * found.
 */
#include "printing/layout_pass.h"
#include "printing/pdf_text_layer.h"
#include "printing/report_output.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Wraps bfchar or bfrange sections in the same fixed CMap header and trailer, so an input and its
// expected output differ only in their sections.
QByteArray cmap(const QByteArray& sections)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
           "endcodespacerange\n" +
           sections + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

TEST(PdfTextLayer, PresentationFormsFoldToTheLettersTheyStandFor)
{
    const struct {
        const char* what;
        QByteArray sections, folded;
    } cases[] = {
        {"a list of glyphs: seen, yeh, meem, lam-alef, a digit kept",
         "1 beginbfrange\n<0001> <0005> [<FEB3> <FBFF> <FEE3> <FEFB> <0031> ]\nendbfrange\n",
         "5 beginbfchar\n<0001> <0633>\n<0002> <06CC>\n<0003> <0645>\n<0004> <06440627>\n<0005> <0031>\n"
         "endbfchar\n"},
        {"a run of glyphs", "2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0011> <FE91>\nendbfrange\n",
         "3 beginbfchar\n<0000> <0000>\n<0010> <0628>\n<0011> <0628>\nendbfchar\n"},
        {"single glyphs", "1 beginbfchar\n<0007> <FEEA>\nendbfchar\n", "1 beginbfchar\n<0007> <0647>\nendbfchar\n"},
    };
    // A bfrange, whether it has an array of targets or one target over several codes, comes back
    // as one bfchar entry per code with its target folded. The <0000> entry maps to itself and is
    // kept.
    for (const auto& c : cases)
        EXPECT_EQ(pdf_text_layer::foldedCharacterMap(cmap(c.sections)), cmap(c.folded)) << c.what;

    // A map without presentation forms, or one it cannot read, is kept byte for byte.
    for (const QByteArray& kept : {cmap("2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0002> [<0628> <0031> ]\nendbfrange\n"),
                                   cmap("1 beginbfrange\n<0001> what\nendbfrange\n")})
        EXPECT_EQ(pdf_text_layer::foldedCharacterMap(kept), kept);
}

// Every character the written file's maps name: none is a presentation form any more, and the
// cross-reference table still finds each object where it starts.
TEST(PdfTextLayer, AWrittenReportNamesPlainLettersAndStaysReadable)
{
    Rows rows;
    rows.columns = {QStringLiteral("name"), QStringLiteral("amount")};
    rows.data = {{QStringLiteral("بيمار سلامت"), qint64(1250000)}};
    ReportLayout l;
    l.title.lines = {BandLine::of({Cell::text(QStringLiteral("ليست بيماران"))})};
    l.detail.lines = {BandLine::of({Cell::field(QStringLiteral("name"), 80), Cell::field(QStringLiteral("amount"), 40).amount()})};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(writePdf(layOutReport(l, rows), path, QStringLiteral("list")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();

    // Captures each map body; the lazy match stops two maps in the file from merging into one.
    static const QRegularExpression map(QStringLiteral("begincmap(.*?)endcmap"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // Takes the four-digit hex target at the end of each line, which is the Unicode value a code
    // maps to.
    static const QRegularExpression target(QStringLiteral("<([0-9A-F]{4})>\\s*$"), QRegularExpression::MultilineOption);
    const QString text = QString::fromLatin1(pdf);
    int maps = 0;
    QStringList named;
    for (auto m = map.globalMatch(text); m.hasNext();) {
        const QString body = m.next().captured(1);
        ++maps;
        for (auto t = target.globalMatch(body); t.hasNext();)
            named << t.next().captured(1);
    }
    EXPECT_GE(maps, 1);
    EXPECT_TRUE(named.contains(QStringLiteral("0633")));  // seen, joined in the file
    for (const QString& c : named) {
        const uint u = c.toUInt(nullptr, 16);
        // These are the Arabic Presentation Forms-A and Presentation Forms-B blocks.
        EXPECT_FALSE((u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)) << c.toStdString();
    }

    const qsizetype startxref = pdf.lastIndexOf("startxref");
    // The number after the 9-character startxref keyword is the byte offset of the xref table.
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 "));
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    // The subsection line reads 0 N, where N is the object count; entries start on the next line.
    const int count = lines.value(1).split(' ').value(1).toInt();
    ASSERT_GT(count, 1);
    for (int i = 1; i < count; ++i) {
        const QByteArray entry = lines.value(2 + i);
        // Free entries have no object to check.
        if (!entry.contains(" n"))
            continue;
        EXPECT_TRUE(pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(i) + " 0 obj"))
            << "object " << i;
    }

    // Where poppler is at hand, the text it reads finds the word as typed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return;
    QProcess p;
    p.start(pdftotext, {path, QStringLiteral("-")});
    p.waitForFinished();
    const QString read = QString::fromUtf8(p.readAllStandardOutput());
    // Either of the two yeh letters is accepted in the extracted word.
    EXPECT_TRUE(read.contains(QStringLiteral("بيمار")) || read.contains(QStringLiteral("بیمار"))) << read.toStdString();
}

}  // namespace
