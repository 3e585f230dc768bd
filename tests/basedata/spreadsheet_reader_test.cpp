#include "basedata/spreadsheet_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

QString fixture(const char* name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().filePath(QStringLiteral("../fixtures/") + name);
}

QString writeTemp(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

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
    const QByteArray sheetXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>code</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>ti</t></r><r><t>tle</t></r></is></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>2.2999999999999998</v></c><c r=\"C3\" t=\"b\"><v>1</v></c></row>"
        "<row><c><v>5</v></c><c t=\"str\"><v>\xd8\xb4\xd8\xb1\xd8\xad</v></c></row>"
        "</sheetData></worksheet>";
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.xlsx");
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), 0);
    ASSERT_NE(zf, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip(zf, "xl/worksheets/sheet1.xml", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, sheetXml.constData(), unsigned(sheetXml.size())), ZIP_OK);
    zipCloseFileInZip(zf);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);

    auto sheet = SpreadsheetReader::read(path);
    ASSERT_TRUE(sheet.ok()) << sheet.message().toStdString();
    EXPECT_EQ(sheet->header, (QStringList{"code", "", "title"}));
    ASSERT_EQ(sheet->rows.size(), 2u) << show(*sheet);
    EXPECT_EQ(sheet->rows[0].line, 3);
    EXPECT_EQ(sheet->rows[0].cells, (QStringList{"2.3", "", "1"}));
    EXPECT_EQ(sheet->rows[1].line, 4);
    EXPECT_EQ(sheet->rows[1].cells, (QStringList{"5", QStringLiteral("شرح")}));
}

TEST(SpreadsheetReader, DetectsTheEncoding)
{
    const QString persian = QStringLiteral("راديوگرافي شكم");
    QStringEncoder toCp1256("windows-1256");
    ASSERT_TRUE(toCp1256.isValid());
    const QByteArray cp1256 = toCp1256.encode(persian);
    ASSERT_FALSE(toCp1256.hasError());

    using E = SpreadsheetReader::TextEncoding;
    struct Case {
        const char* name;
        QByteArray bytes;
        E expected;
    };
    const Case cases[] = {
        {"plain ASCII", "code,title\n1,x\n", E::Utf8},
        {"UTF-8 Persian", persian.toUtf8(), E::Utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + persian.toUtf8(), E::Utf8},
        {"Windows-1256 Persian", cp1256, E::Windows1256},
        // A byte-order mark decides even when a later byte is not valid UTF-8.
        {"mark before a stray byte", QByteArray("\xEF\xBB\xBF") + "a\xE1", E::Utf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadsheetReader::detectEncoding(c.bytes), c.expected) << c.name;

    EXPECT_EQ(SpreadsheetReader::decode(cp1256, E::Windows1256), persian);
    EXPECT_EQ(SpreadsheetReader::decode("\xEF\xBB\xBF" + persian.toUtf8(), E::Utf8), persian);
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
    EXPECT_EQ(sheet->rows[2].cell(7), QString());

    auto tabs = SpreadsheetReader::parseCsv("a\tb\n1\t2\n");
    ASSERT_TRUE(tabs.ok());
    EXPECT_EQ(tabs->rows.at(0).cells, (QStringList{"1", "2"}));

    auto open = SpreadsheetReader::parseCsv("a,b\n1,\"never\nclosed\n");
    ASSERT_FALSE(open.ok());
    EXPECT_TRUE(open.message().contains("line 2")) << open.message().toStdString();
}

TEST(SpreadsheetReader, DamagedOrEmptyFilesAreRefusedWithTheirName)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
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
