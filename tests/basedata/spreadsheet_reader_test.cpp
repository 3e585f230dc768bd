/*
 * Checks SpreadsheetReader, which turns a CSV, .xls or .xlsx file into a Sheet: its kind, the CSV
 * encoding it used, a header, and rows that keep their source line numbers and cell texts. Fixture
 * files of each kind are compared with one expected table. Other workbooks are built on the fly
 * with minizip by writeXlsx, holding one sheet part that sheetXml wraps around hand-written rows.
 * The tests cover cell and row references past the last column and row, the cell budget kMaxCells,
 * a byte cap on input that has no size to check beforehand, deciding the CSV encoding for the
 * whole file, CSV quoting and line numbering, and refusal messages that name the file.
 */
#include "basedata/spreadsheet_reader.h"
#include "support/fixture_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

QString fixture(const char* name)
{
    return fixturePath(__FILE__, name);
}

// The path is returned for read to open; the test relies on the bytes written here being exactly
// the given ones.
QString writeTemp(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A workbook holding one sheet part, written the way a small program would write it.
bool writeXlsx(const QString& path, const QByteArray& sheetXml)
{
    // Append mode 0 starts a new archive. The archive holds only the sheet part, with no workbook
    // or content-type parts, so the reader has to find xl/worksheets/sheet1.xml by its name alone.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), 0);
    if (!zf)
        return false;
    bool ok = zipOpenNewFileInZip(zf, "xl/worksheets/sheet1.xml", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, sheetXml.constData(), unsigned(sheetXml.size())) == ZIP_OK;
    // The entry is closed even after a failed write, so that zipClose can finish the archive. The
    // result is true only when both the write and the close succeeded.
    zipCloseFileInZip(zf);
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// The rows go inside sheetData of a worksheet in the spreadsheetml namespace, which is the least
// that makes a readable sheet part.
QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// Lays out the header and then one "line: cell|cell" entry per row, so a failure message shows the
// whole sheet that was read.
std::string show(const Sheet& s)
{
    QStringList out{s.header.join(u'|')};
    for (const SheetRow& r : s.rows)
        out << QStringLiteral("%1: %2").arg(r.line).arg(r.cells.join(u'|'));
    return out.join(u'\n').toStdString();
}

TEST(SpreadsheetReader, EveryKindOfFixtureGivesTheSameRows)
{
    const QStringList header{"کد", "شرح", "جزء حرفه اي", "جزء فني", "ستاره دار"};
    const std::vector<SheetRow> expected{
        {2, {"700005", "راديوگرافي قفسه صدري", "0.5", "2.3", "0"}},
        {3, {"700010", "سونوگرافي شكم و لگن", "1.25", "3", "0"}},
        {4, {"700015", "ماموگرافي دو طرفه", "2", "4.75", "1"}},
        {5, {"700020", "راديوگرافي لگن, دو نما", "0.75", "2", "0"}},
    };
    struct Case {
        const char* file;
        Sheet::Kind kind;
        const char* encoding;
    };
    for (const Case& c : {Case{"tariffs-utf8.csv", Sheet::Kind::Csv, "UTF-8"},
                          Case{"tariffs-cp1256.csv", Sheet::Kind::Csv, "Windows-1256"},
                          Case{"tariffs.xls", Sheet::Kind::Xls, ""}, Case{"tariffs.xlsx", Sheet::Kind::Xlsx, ""}}) {
        SCOPED_TRACE(c.file);
        auto sheet = SpreadsheetReader::read(fixture(c.file));
        ASSERT_TRUE(sheet.ok()) << sheet.message().toStdString();
        EXPECT_EQ(sheet->kind, c.kind);
        EXPECT_EQ(sheet->encoding, QString::fromLatin1(c.encoding));
        EXPECT_EQ(sheet->header, header) << show(*sheet);
        ASSERT_EQ(sheet->rows.size(), expected.size()) << show(*sheet);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(sheet->rows[i].line, expected[i].line);
            EXPECT_EQ(sheet->rows[i].cells, expected[i].cells) << show(*sheet);
        }
    }
}

TEST(SpreadsheetReader, XlsxCellsKeepTheirColumnsAndKinds)
{
    // Written by hand the way other programs write workbooks: inline and rich-text strings,
    // skipped cells and rows, cells without references, booleans, a float stored long, and no
    // workbook part pointing at the sheet.
    const QByteArray xml = sheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>code</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>ti</t></r><r><t>tle</t></r></is></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>2.2999999999999998</v></c><c r=\"C3\" t=\"b\"><v>1</v></c></row>"
        "<row><c><v>5</v></c><c t=\"str\"><v>\xd8\xb4\xd8\xb1\xd8\xad</v></c></row>");
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.xlsx");
    ASSERT_TRUE(writeXlsx(path, xml));

    auto sheet = SpreadsheetReader::read(path);
    ASSERT_TRUE(sheet.ok()) << sheet.message().toStdString();
    EXPECT_EQ(sheet->header, (QStringList{"code", "", "title"}));
    ASSERT_EQ(sheet->rows.size(), 2u) << show(*sheet);
    EXPECT_EQ(sheet->rows[0].line, 3);
    EXPECT_EQ(sheet->rows[0].cells, (QStringList{"2.3", "", "1"}));
    EXPECT_EQ(sheet->rows[1].line, 4);
    EXPECT_EQ(sheet->rows[1].cells, (QStringList{"5", QStringLiteral("شرح")}));
}

TEST(SpreadsheetReader, CellReferencesPastASheetAreRefusedAndCostNothing)
{
    // A 1.5 KB workbook naming column ZZZZZZ once made the reader pad a row to 321 million cells.
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray rows;
        const char* words;
    };
    // Column XFD (16384) and row 1048576 are the last ones a sheet has. Each case goes one past a
    // limit, names an impossible row, or uses row 0. The expected message names the offending cell
    // or row, the XFD limit and the file. For the unrepresentable row number only a prefix is
    // checked.
    const Case refused[] = {
        {"column ZZZZZZ", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"ZZZZZZ2\"><v>1</v></c></row>",
         "خانه ZZZZZZ2"},
        {"column AAAAAA", "<row r=\"2\"><c r=\"AAAAAA2\"><v>1</v></c></row>", "خانه AAAAAA2"},
        {"one column past XFD", "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>", "خانه XFE2"},
        {"a cell's row past the last", "<row><c r=\"A1048577\"><v>1</v></c></row>", "خانه A1048577"},
        {"a row past the last", "<row r=\"1048577\"><c><v>1</v></c></row>", "سطر «1048577»"},
        {"a row number no integer holds", "<row r=\"99999999999999999999\"><c><v>1</v></c></row>", "سطر «99999"},
        {"row 0", "<row r=\"0\"><c><v>1</v></c></row>", "سطر «0»"},
        {"cells without references past the last column",
         "<row>" + QByteArray("<c><v>1</v></c>").repeated(16385) + "</row>", "خانه 16385 سطر 1"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
        // Every case reuses the same file name, so the previous workbook is removed before this
        // one is written.
        QFile::remove(path);
        ASSERT_TRUE(writeXlsx(path, sheetXml(c.rows)));
        auto sheet = SpreadsheetReader::read(path);
        ASSERT_FALSE(sheet.ok());
        EXPECT_TRUE(sheet.message().contains(QString::fromUtf8(c.words))) << sheet.message().toStdString();
        EXPECT_TRUE(sheet.message().contains("XFD")) << sheet.message().toStdString();
        EXPECT_TRUE(sheet.message().contains("wide.xlsx")) << sheet.message().toStdString();
    }

    // The last column is a real one; a cell past the header's last named column is dropped.
    const QString edge = dir.filePath("edge.xlsx");
    // Row 1 holds only A1, so the header is one column wide. In row 1048576 the XFD cell falls
    // past that width and is dropped, which leaves {"1"}. The last row and the last column are
    // both accepted.
    ASSERT_TRUE(writeXlsx(edge, sheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"
                                         "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c>"
                                         "<c r=\"XFD1048576\"><v>2</v></c></row>")));
    auto sheet = SpreadsheetReader::read(edge);
    ASSERT_TRUE(sheet.ok()) << sheet.message().toStdString();
    ASSERT_EQ(sheet->rows.size(), 1u);
    EXPECT_EQ(sheet->rows[0].line, 1048576);
    EXPECT_EQ(sheet->rows[0].cells, QStringList{"1"});

    // A header reaching column XFD and rows reaching it too: every row would be 16384 cells.
    // Past the cell budget the sheet is refused instead of filling memory.
    QByteArray rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>1</v></c></row>";
    // Rows 2 to 199 give 198 data rows. Padded to the header's 16384 columns, they would be 198 ×
    // 16384 = 3,244,032 cells, more than kMaxCells, and the message quotes that budget.
    for (int r = 2; r < 200; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").arg(r).toLatin1();
    const QString wide = dir.filePath("budget.xlsx");
    ASSERT_TRUE(writeXlsx(wide, sheetXml(rows)));
    auto tooWide = SpreadsheetReader::read(wide);
    ASSERT_FALSE(tooWide.ok());
    EXPECT_TRUE(tooWide.message().contains(QString::number(SpreadsheetReader::kMaxCells)))
        << tooWide.message().toStdString();
}

// The cap is 4096 bytes, which the refusal message gives as 4 kilobytes. The reader must stop
// reading at the cap rather than read everything and measure it afterwards.
TEST(SpreadsheetReader, NoInputIsReadPastTheCap)
{
    QTemporaryDir dir;
    constexpr qint64 cap = 4096;
    const auto refusedAtTheCap = [&](const QString& path) {
        auto sheet = SpreadsheetReader::read(path, cap);
        EXPECT_FALSE(sheet.ok()) << path.toStdString();
        EXPECT_TRUE(sheet.message().contains(QStringLiteral("بزرگتر از 4 كيلوبايت"))) << sheet.message().toStdString();
    };
    // A device and a pipe have no size to check beforehand.
    refusedAtTheCap(QStringLiteral("/dev/zero"));
    const QString fifo = dir.filePath("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess writer;
    // The script sees the FIFO path as $0 and writes "1,a" lines into it endlessly. Once the
    // reader gives up and closes the pipe, the writer dies on the broken pipe, so waitForFinished
    // returns.
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec yes 1,a > \"$0\""), fifo});
    ASSERT_TRUE(writer.waitForStarted());
    refusedAtTheCap(fifo);
    writer.waitForFinished();

    // A CSV of exactly cap bytes is accepted, and the same text with one more byte is refused, so
    // the cap is inclusive.
    QByteArray csv = "code,title\n";
    while (csv.size() < cap)
        csv += "1,a\n";
    csv.truncate(cap);
    EXPECT_TRUE(SpreadsheetReader::read(writeTemp(dir, "at.csv", csv), cap).ok());
    refusedAtTheCap(writeTemp(dir, "over.csv", csv + "\n"));

    // An .xlsx part is held to the cap whatever its header says.
    QByteArray rows;
    // The loop stops once the rows alone exceed the cap. Reading the same workbook under the
    // default cap succeeds, so the refusal at 4096 comes from the cap and not from the content.
    for (int r = 1; rows.size() <= cap; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>1</v></c></row>").arg(r).toLatin1();
    const QString xlsx = dir.filePath("big.xlsx");
    ASSERT_TRUE(writeXlsx(xlsx, sheetXml(rows)));
    refusedAtTheCap(xlsx);
    EXPECT_TRUE(SpreadsheetReader::read(xlsx).ok());
}

TEST(SpreadsheetReader, DecidesTheCsvEncodingForTheWholeFileAndSaysWhichItRead)
{
    // Each input is one header line and one data row. The second cell must decode to the expected
    // title, and the sheet must report the encoding it chose.
    const QString persian = QStringLiteral("راديوگرافي شكم");
    QStringEncoder toCp1256("windows-1256");
    ASSERT_TRUE(toCp1256.isValid());
    const QByteArray cp1256 = toCp1256.encode(persian);
    ASSERT_FALSE(toCp1256.hasError());
    QStringEncoder toUtf16(QStringEncoder::Utf16LE);
    // The UTF-16 input starts with a little-endian mark and separates its cells with tabs, so both
    // the encoding and the separator are detected from the bytes.
    const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray(toUtf16.encode(QStringLiteral("code\tt\n1\t") + persian));

    struct Read {
        const char* name;
        QByteArray bytes;
        const char* encoding;
        QString title;
    };
    const Read read[] = {
        {"plain ASCII", "code,title\n1,x\n", "UTF-8", "x"},
        {"UTF-8 Persian", "code,title\n1," + persian.toUtf8(), "UTF-8", persian},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "code,title\n1," + persian.toUtf8(), "UTF-8", persian},
        {"Windows-1256 Persian", "code,title\n1," + cp1256, "Windows-1256", persian},
        {"UTF-16 with its mark, tab separated", utf16, "UTF-16", persian},
    };
    for (const Read& r : read) {
        SCOPED_TRACE(r.name);
        auto sheet = SpreadsheetReader::parseCsv(r.bytes);
        ASSERT_TRUE(sheet.ok()) << sheet.message().toStdString();
        EXPECT_EQ(sheet->encoding, QString::fromLatin1(r.encoding));
        ASSERT_EQ(sheet->rows.size(), 1u);
        EXPECT_EQ(sheet->rows[0].cell(1), r.title) << show(*sheet);
    }

    // One line saved by another program among UTF-8 lines used to be read wholly as Windows-1256
    // and stored as mojibake.
    struct Refused {
        const char* name;
        QByteArray bytes;
        const char* words;
    };
    const Refused refused[] = {
        {"one Windows-1256 line", "code,title\n1," + persian.toUtf8() + "\n2," + cp1256 + "\n",
         "سطر 3 به Windows-1256 و سطر 2 به UTF-8"},
        {"a mark, then a stray byte", QByteArray("\xEF\xBB\xBF") + "code,title\n1,a\xE1\n", "سطر 2 آن متن UTF-8 نيست"},
        {"Latin-1", "code,title\n1,d\xE9j\xE0 vu\n", "سطر 2 نه UTF-8 است و نه متن فارسي Windows-1256"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        auto sheet = SpreadsheetReader::parseCsv(r.bytes);
        ASSERT_FALSE(sheet.ok());
        EXPECT_TRUE(sheet.message().contains(QString::fromUtf8(r.words))) << sheet.message().toStdString();
    }
}

TEST(SpreadsheetReader, CsvQuotingSeparatorsAndLineNumbers)
{
    // A quoted cell holds a separator, a doubled quote and a line break; the record after it
    // still carries its own line; blank lines are skipped but counted.
    auto sheet = SpreadsheetReader::parseCsv("code;title;units\r\n"
                                             "1;\"a;b\";2\r\n"
                                             "\r\n"
                                             "2;\"say \"\"hi\"\"\nagain\";3\r\n"
                                             " 3 ; plain ;4");
    ASSERT_TRUE(sheet.ok()) << sheet.message().toStdString();
    EXPECT_EQ(sheet->header, (QStringList{"code", "title", "units"}));
    ASSERT_EQ(sheet->rows.size(), 3u) << show(*sheet);
    EXPECT_EQ(sheet->rows[0].line, 2);
    EXPECT_EQ(sheet->rows[0].cells, (QStringList{"1", "a;b", "2"}));
    EXPECT_EQ(sheet->rows[1].line, 4);
    EXPECT_EQ(sheet->rows[1].cells, (QStringList{"2", "say \"hi\"\nagain", "3"}));
    EXPECT_EQ(sheet->rows[2].line, 6);
    EXPECT_EQ(sheet->rows[2].cells, (QStringList{"3", "plain", "4"}));
    // cell() past the end of a row gives an empty string instead of failing.
    EXPECT_EQ(sheet->rows[2].cell(7), QString());

    auto tabs = SpreadsheetReader::parseCsv("a\tb\n1\t2\n");
    ASSERT_TRUE(tabs.ok());
    EXPECT_EQ(tabs->rows.at(0).cells, (QStringList{"1", "2"}));

    auto open = SpreadsheetReader::parseCsv("a,b\n1,\"never\nclosed\n");
    ASSERT_FALSE(open.ok());
    EXPECT_TRUE(open.message().contains(QStringLiteral("سطر 2"))) << open.message().toStdString();

    // Blanks may follow a closing quote; text may not: "q"uote is a mistyped cell, not quote.
    auto blanks = SpreadsheetReader::parseCsv("a,b,c\n1,\"x\"  ,y\n");
    ASSERT_TRUE(blanks.ok()) << blanks.message().toStdString();
    EXPECT_EQ(blanks->rows.at(0).cells, (QStringList{"1", "x", "y"}));
    for (const char* csv : {"a,b\n1,ok\n2,\"q\"uote\n", "a;b\r\n1;ok\r\n2;\"q\"\"\"x\r\n"}) {
        auto stray = SpreadsheetReader::parseCsv(csv);
        ASSERT_FALSE(stray.ok()) << csv;
        EXPECT_TRUE(stray.message().contains(QStringLiteral("سطر 3"))) << stray.message().toStdString();
        EXPECT_TRUE(stray.message().contains(QStringLiteral("خانه ميان گيومه"))) << stray.message().toStdString();
    }
}

TEST(SpreadsheetReader, DamagedOrEmptyFilesAreRefusedWithTheirName)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each file either cannot be read as the kind its extension names, or holds no data: empty,
    // only blanks and separators, or NUL bytes. Every refusal, including one for a file that does
    // not exist, must name the file.
    const Case cases[] = {
        {"broken.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')},
        {"broken.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')},
        {"empty.csv", ""},
        {"blank.csv", "\r\n , ,\r\n"},
        {"binary.csv", QByteArray("a,b\n\0\0\x01", 7)},
    };
    for (const Case& c : cases) {
        auto sheet = SpreadsheetReader::read(writeTemp(dir, c.name, c.bytes));
        ASSERT_FALSE(sheet.ok()) << c.name;
        EXPECT_TRUE(sheet.message().contains(QString::fromLatin1(c.name))) << sheet.message().toStdString();
    }
    auto missing = SpreadsheetReader::read(dir.filePath("absent.csv"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains("absent.csv"));
}

}  // namespace
