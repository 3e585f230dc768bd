// The files the program reads, damaged every way a file gets damaged: empty, cut short, in the
// wrong encoding, enormous, or well-formed on the outside and garbage inside. The command that
// reads each is refused with a Persian reason on one line, and no table gains or loses a row.

#include "claims/tag_file_samples.h"
#include "support/command_run.h"
#include "support/fixture_path.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <map>

namespace {

// Returns empty bytes when the file cannot be opened, so a missing fixture becomes an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixed seed gives the same bytes on every run, so a failure can be reproduced. fillRange
// writes size/4 words of four bytes each.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator g(seed);
    g.fillRange(reinterpret_cast<quint32*>(b.data()), size / 4);
    return b;
}

// An .xlsx holding the given parts, compressed as a spreadsheet program compresses them.
QByteArray zipOf(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts)
{
    // Append mode 0 creates a new archive at path. When it cannot be created, the function returns
    // empty bytes.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), 0);
    if (!zf)
        return {};
    for (const auto& [name, bytes] : parts) {
        // The final argument 1 turns on zip64 for each entry.
        zipOpenNewFileInZip64(zf, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1);
        zipWriteInFileInZip(zf, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    // The archive stays on disk at path. The test removes z.zip after each case.
    return readAll(path);
}

// A minimal workbook with one sheet, named a, reached through relationship rId1.
const QByteArray kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Maps rId1 to worksheets/sheet1.xml.
const QByteArray kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
// A sheet whose only cell, A1, refers to shared string 0.
const QByteArray kSheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";

// One damaged file: how it is made (in the folder given) and the command that reads it ("@" is
// the file's path).
struct Damage {
    const char* name;
    // A path relative to the test folder, or an absolute path such as /dev/zero that is read where
    // it is and never written.
    const char* file;
    // Receives the test folder, so a builder can read files already there or write scratch files
    // there.
    std::function<QByteArray(const QString& dir)> bytes;
    // Each "@" is replaced by the path of the damaged file.
    QStringList command;
};

std::vector<Damage> damages()
{
    const QByteArray tariffCsv = readAll(fixturePath(__FILE__, "tariffs-utf8.csv"));
    const QByteArray xls = readAll(fixturePath(__FILE__, "tariffs.xls"));
    const QByteArray xlsx = readAll(fixturePath(__FILE__, "tariffs.xlsx"));
    const QByteArray claim = sampleTagFile(QStringLiteral("A"), 5, 1, 3);
    const QStringList importCsv{"import-tariffs", "@", "--version", "9"};
    const QStringList correct{"tariffs", "correct", "@"};
    const QStringList merge{"claims", "merge", "--out", "merged.txt", "@"};
    const QStringList mergeWithList{"claims", "merge", "--out", "merged.txt", "--pdf", "merged.pdf", "@"};
    // A copy of the sample claim with a 20 MiB NE element placed right after its FY element.
    QByteArray longName = claim;
    longName.replace("<FY>A0</FY>", "<FY>A0</FY><NE>" + QByteArray(20 * 1024 * 1024, 'x') + "</NE>");
    const QStringList restore{"restore", "@"};
    // Here the damaged file is itself the --config, so the test loop does not add the real
    // configuration.
    const QStringList connect{"report", "films", "--from", "00/01/01", "--to", "00/12/29", "--config", "@"};
    const qsizetype enormous = 70 * 1024 * 1024;  // past every reader's cap
    // Wraps fixed bytes in a builder that ignores the folder.
    auto fixed = [](QByteArray b) { return [b](const QString&) { return b; }; };
    // Writes UTF-16 code units in host byte order with no byte-order mark.
    auto utf16 = [](const QByteArray& utf8) {
        const QString text = QString::fromUtf8(utf8);
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);  // no byte-order mark
    };
    return {
        // ci.cnf
        {"cnf_empty", "bad.cnf", fixed({}), connect},
        {"cnf_truncated", "bad.cnf", fixed("0-sqlite--"), connect},
        {"cnf_utf16_without_mark", "bad.cnf", fixed(utf16("0-sqlite---radiology*")), connect},
        {"cnf_enormous", "bad.cnf", fixed(QByteArray(50 * 1024 * 1024, '-')), connect},
        {"cnf_binary", "bad.cnf", fixed(randomBytes(4096, 1)), connect},
        {"cnf_wrong_engine_server", "bad.cnf", fixed("1-[::1-x--y*"), connect},
        // tariff sheets, for the import and the price correction
        {"csv_empty", "t.csv", fixed({}), importCsv},
        {"csv_header_only", "t.csv", fixed(tariffCsv.left(tariffCsv.indexOf('\n') + 1)), importCsv},
        {"csv_truncated_quote", "t.csv", fixed(tariffCsv + "700030,\"open quote"), importCsv},
        {"csv_utf16_without_mark", "t.csv", fixed(utf16(tariffCsv)), importCsv},
        {"csv_latin1", "t.csv", fixed("code,title\n1,d\xE9j\xE0 vu\n"), importCsv},
        {"csv_enormous", "t.csv", fixed(QByteArray(enormous, 'a')), importCsv},
        {"csv_garbage_prices", "t.csv", fixed("code,tarefeh\n1,-\n2,1e308\n3,0x10\n"), correct},
        {"xls_random", "t.xls", fixed(QByteArray::fromHex("D0CF11E0A1B11AE1") + randomBytes(20000, 2)), importCsv},
        {"xls_truncated", "t.xls", fixed(xls.left(xls.size() / 2)), importCsv},
        {"xls_truncated_correction", "t.xls", fixed(xls.left(700)), correct},
        // Workbooks on which the FreeXL library reads past its own buffers (found by fuzzing; the
        // second faults under AddressSanitizer inside the library's memcpy).
        {"xls_freexl_overread", "t.xls", fixed(readAll(fixturePath(__FILE__, "freexl-overread.xls"))), correct},
        {"xls_freexl_segv", "t.xls", fixed(readAll(fixturePath(__FILE__, "freexl-segv.xls"))), importCsv},
        {"xlsx_truncated", "t.xlsx", fixed(xlsx.left(xlsx.size() / 2)), importCsv},
        {"xlsx_garbage_xml", "t.xlsx",
         [](const QString& dir) {
             // The workbook XML cannot be parsed, and the sheet begins with control bytes.
             return zipOf(dir + "/z.zip", {{"xl/workbook.xml", "<workbook><<<"},
                                           {"xl/_rels/workbook.xml.rels", kRels},
                                           {"xl/worksheets/sheet1.xml", "\x01\x02garbage<row"}});
         },
         importCsv},
        {"xlsx_shared_strings_bomb", "t.xlsx",
         [](const QString& dir) {
             // 100 MB of shared strings in a few hundred kilobytes.
             QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
             // 104857600 / 45 gives 2330168 copies of the element, which deflate shrinks to a
             // small archive.
             strings += QByteArray("<si><t>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</t></si>").repeated(100 * 1024 * 1024 / 45);
             return zipOf(dir + "/z.zip", {{"xl/workbook.xml", kWorkbook},
                                           {"xl/_rels/workbook.xml.rels", kRels},
                                           {"xl/sharedStrings.xml", strings},
                                           {"xl/worksheets/sheet1.xml", kSheet}});
         },
         importCsv},
        {"xlsx_cell_far_away", "t.xlsx",
         [](const QString& dir) {
             // A cell reference far beyond any real sheet's columns and rows, read by tariffs
             // correct.
             return zipOf(dir + "/z.zip",
                          {{"xl/workbook.xml", kWorkbook},
                           {"xl/_rels/workbook.xml.rels", kRels},
                           {"xl/worksheets/sheet1.xml",
                            "<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZZZ99999999\"><v>1</v></c></row>"
                            "</sheetData></worksheet>"}});
         },
         correct},
        // a claim file to merge
        {"claim_empty", "a.txt", fixed({}), merge},
        {"claim_truncated", "a.txt", fixed(claim.left(claim.size() / 2)), merge},
        {"claim_utf16", "a.txt", fixed(utf16(claim)), merge},
        {"claim_enormous", "a.txt", fixed(QByteArray("<Y>\r\n") + QByteArray(enormous, 'x')), merge},
        {"claim_sparse_300_mb", "a.txt", fixed({}), merge},
        {"claim_device", "/dev/zero", fixed({}), merge},
        {"claim_no_header", "a.txt", fixed("<Y>\r\n<X>\r\n<PH>\r\n</X>\r\n</Y>\r\n"), merge},
        {"claim_random", "a.txt", fixed(randomBytes(100000, 3)), merge},
        {"claim_utf8", "a.txt", fixed(inUtf8(claim)), merge},
        {"claim_name_of_20_mb", "a.txt", fixed(longName), mergeWithList},
        // a backup to restore
        {"backup_empty", "b.bak", fixed({}), restore},
        {"backup_text", "b.bak", fixed(claim), restore},
        {"backup_random", "b.bak", fixed(randomBytes(1 << 20, 4)), restore},
        {"backup_sqlite_header_then_garbage", "b.bak",
         fixed(QByteArray("SQLite format 3", 16) + randomBytes(8192, 5)), restore},
        {"backup_enormous", "b.bak", fixed(randomBytes(50 * 1024 * 1024, 6)), restore},
        {"backup_sparse_300_mb", "b.bak", fixed({}), restore},
        {"backup_device", "/dev/zero", fixed({}), restore},
        {"csv_device", "/dev/zero", fixed({}), importCsv},
        {"backup_truncated", "b.bak",
         [](const QString& dir) {
             // whole.bak is the full backup the test makes before the loop. Keeping its first
             // third gives a backup that is cut short.
             const QByteArray whole = readAll(dir + "/whole.bak");
             return whole.left(whole.size() / 3);
         },
         restore},
    };
}

// Persian letters fall in the Arabic script, so one such character is enough. A reason written
// only in Latin letters fails the check.
bool hasPersian(const QString& text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

// A table whose count query fails is left out of the map. The whole map is compared before and
// after.
std::map<QString, qint64> rowCounts(Database& db)
{
    std::map<QString, qint64> counts;
    for (const QString& table : db.tables())
        if (auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table))
            counts[table] = n->toLongLong();
    return counts;
}

TEST(HostileFiles, DamagedFilesAreRefusedInPersianAndChangeNothing)
{
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    const QString config = t.configPath();
    // Running demo twice, the second time adding 10 admissions, fills the tables, so a command
    // that deleted rows would show up.
    ASSERT_EQ(radiology({"init", "--config", config}).code, 0);
    ASSERT_EQ(radiology({"demo", "--config", config}).code, 0);
    ASSERT_EQ(radiology({"demo", "--config", config, "--admissions", "10"}).code, 0);
    const QString dir = t.folder();
    // The backup made here is also the source for the backup_truncated case.
    ASSERT_EQ(radiology({"backup", dir + "/whole.bak", "--config", config}, dir).code, 0);
    // This ensures no merged.txt exists when the cases start, so one written by a merge would show
    // up as a new file.
    QFile::remove(dir + "/merged.txt");

    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        // An absolute path is used as it is, and nothing is written to it or removed from it.
        const bool device = QString::fromLatin1(d.file).startsWith(u'/');
        const QString path = device ? QString::fromLatin1(d.file) : dir + QLatin1Char('/') + QString::fromLatin1(d.file);
        if (!device) {
            // The bytes are built before the file list is taken, so a scratch z.zip is already in
            // that list.
            const QByteArray bytes = d.bytes(dir);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            if (QByteArray(d.name).contains("sparse")) {
                // Resizing past the written bytes leaves a 300 MiB file of holes.
                ASSERT_TRUE(f.resize(300LL * 1024 * 1024));  // holes: no disk is spent on it
            }
        }
        QStringList args;
        for (const QString& a : d.command)
            args << (a == QLatin1String("@") ? path : a);
        // Cases whose damaged file is the configuration already carry --config.
        if (!args.contains(QStringLiteral("--config")))
            args << QStringLiteral("--config") << config;
        const auto before = rowCounts(t.db());
        const QStringList files = QDir(dir).entryList(QDir::Files);
        const CommandResult r = radiology(args, dir);
        // A code of -1 is read as a crash or a hang.
        ASSERT_NE(r.code, -1) << "crashed or hung: " << r.err.toStdString();
        EXPECT_NE(r.code, 0) << r.out.toStdString();
        const QString reason = r.err.trimmed();
        EXPECT_TRUE(hasPersian(reason)) << reason.toStdString();
        EXPECT_FALSE(reason.contains(u'\n')) << reason.toStdString();
        EXPECT_EQ(rowCounts(t.db()), before);
        // The folder listing must stay the same: no output and no partial file may be left behind.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), files) << "a file was written";
        if (!device)
            QFile::remove(path);
        // The scratch archive is removed whether or not this case made one.
        QFile::remove(dir + "/z.zip");
    }
}

}  // namespace
