/*
 * Checks TariffImport, which loads a Sheet of tariff rows into tbl_rvu_total under one version
 * number (rvuverjen) and replaces only that version's rows. The fixture seeds rows with addRow,
 * lists a version as text with book, parses CSV and runs importSheet in importCsv, and sets the
 * version in force in ts_s with putInForce. Tests cover bad lines refused with their numbers while
 * good ones load, headers matched despite spelling and order, writing nothing when columns are
 * missing or no row is good, rollback when the database fails midway, limits on units, and the
 * confirmation needed before replacing the version in force. Every test runs on both engines.
 */
#include "basedata/tariff_import.h"
#include "support/fixture_path.h"
#include "support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    return fixturePath(__FILE__, name);
}

class TariffImportTest : public EngineTest {
protected:
    // Seeded titles are "old " plus the code, so a title an import replaced cannot be mistaken for
    // one it kept.
    void addRow(const QString& code, int version, double pro = 1, double tech = 1)
    {
        ASSERT_TRUE(db().exec("INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, is_star, rvuverjen) "
                              "VALUES (?, ?, ?, ?, 0, ?)",
                              {code, QStringLiteral("old ") + code, pro, tech, version})
                        .ok());
    }

    // "code|title|pro|tech|star" per row of one version, ordered by code.
    QStringList book(int version)
    {
        auto rows = db().query("SELECT rvu_code, rvu_title, prounit, techunit, is_star FROM tbl_rvu_total "
                               "WHERE rvuverjen = ? ORDER BY rvu_code",
                               {version});
        EXPECT_TRUE(rows.ok()) << rows.message().toStdString();
        QStringList out;
        // On a failed query the expectation is recorded and an empty list is returned, so
        // comparisons that follow fail too.
        if (rows)
            for (const QVariantList& r : rows->data)
                out << QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(r[0].toString(), r[1].toString())
                           .arg(r[2].toDouble())
                           .arg(r[3].toDouble())
                           .arg(r[4].toInt());
        return out;
    }

    // Keeps the report next to the status, because tests read refused lines and confirmation
    // fields after a failed import too. The arrow operator reaches the report's fields directly.
    struct Imported {
        Status status;
        TariffImportReport report;
        bool ok() const { return status.ok(); }
        QString message() const { return status.message(); }
        const TariffImportReport* operator->() const { return &report; }
    };
    // When the CSV cannot be parsed, the status carries that failure and the report stays default.
    Imported importCsv(const QByteArray& csv, int version, bool replaceInForce = false)
    {
        Imported i;
        auto sheet = SpreadsheetReader::parseCsv(csv);
        if (!sheet)
            i.status = sheet.status();
        else
            i.status = TariffImport::importSheet(db(), *sheet, version, replaceInForce, i.report);
        return i;
    }
    // Sets the version in every ts_s row. The import checks this value to decide whether replacing
    // a version needs confirmation.
    void putInForce(int version)
    {
        ASSERT_TRUE(db().exec("UPDATE ts_s SET rvuverjen = ?", {version}).ok());
    }
};

// Each file replaces version 4 in turn. The old 222222 row disappears, 700005 takes its new units
// and title, and version 3 stays unchanged throughout.
TEST_P(TariffImportTest, ReplacesOnlyTheVersionItLoads)
{
    addRow("700005", 3, 9, 9);
    addRow("111111", 3);
    addRow("700005", 4, 9, 9);
    addRow("222222", 4);
    const QStringList versionThree = book(3);

    for (const char* file : {"tariffs.xlsx", "tariffs.xls", "tariffs-cp1256.csv"}) {
        SCOPED_TRACE(file);
        TariffImportReport report;
        Status done = TariffImport::importFile(db(), fixture(file), 4, false, report);
        ASSERT_TRUE(done.ok()) << done.message().toStdString();
        EXPECT_EQ(report.read, 4);
        EXPECT_EQ(report.loaded, 4);
        EXPECT_TRUE(report.refused.empty());
        EXPECT_EQ(book(4), (QStringList{"700005|راديوگرافي قفسه صدري|0.5|2.3|0",
                                        "700010|سونوگرافي شكم و لگن|1.25|3|0",
                                        "700015|ماموگرافي دو طرفه|2|4.75|1",
                                        "700020|راديوگرافي لگن, دو نما|0.75|2|0"}));
        EXPECT_EQ(book(3), versionThree);
    }
}

TEST_P(TariffImportTest, RefusesBadLinesWithTheirNumbersAndLoadsTheGoodOnes)
{
    addRow("999999", 5);
    // Nine data rows are read and three load: 100, ۱۰۵ read as 105 with ۰٫۵ as 0.5, and 106. The
    // single old row, 999999, is counted as removed. Refusals come back in line order, and the
    // repeated 100 is refused by pointing at its first line.
    auto report = importCsv("RVU_Code,RVU_Title,ProUnit,TechUnit,IS_STAR\n"
                            "100,good,1.5,2,0\n"                   // 2
                            ",no code,1,1,0\n"                     // 3
                            "101,bad units,one,1,0\n"              // 4
                            "100,repeated,1,1,0\n"                 // 5
                            "102,negative,1,-2,0\n"                // 6
                            "103,,1,1,0\n"                         // 7
                            "104,odd star,1,1,maybe\n"             // 8
                            "۱۰۵,persian digits,۰٫۵,,*\n"          // 9: empty technical units are 0
                            "106,yes star,0,3,yes\n",              // 10
                            5);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(report->read, 9);
    EXPECT_EQ(report->loaded, 3);
    EXPECT_EQ(report->removed, 1);
    struct Expect {
        int line;
        const char* words;
    };
    const Expect refused[] = {
        {3, "empty code"}, {4, "\"one\""}, {5, "first on line 2"}, {6, "-2"}, {7, "empty title"}, {8, "maybe"}};
    ASSERT_EQ(report->refused.size(), std::size(refused));
    for (size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_EQ(report->refused[i].line, refused[i].line);
        EXPECT_TRUE(report->refused[i].reason.contains(QString::fromUtf8(refused[i].words)))
            << report->refused[i].reason.toStdString();
    }
    EXPECT_EQ(book(5), (QStringList{"100|good|1.5|2|0", "105|persian digits|0.5|0|1", "106|yes star|0|3|1"}));
}

TEST_P(TariffImportTest, AcceptsPersianHeadersInAnyOrderAndSpelling)
{
    // Arabic kaf and yeh, a zero-width joiner, columns shuffled.
    auto report = importCsv("ستاره‌دار,جزء فنی,شرح خدمت,كد,جز حرفه اي\n"
                            "1,2,عنوان,700,0.5\n",
                            6);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(book(6), (QStringList{"700|عنوان|0.5|2|1"}));
}

TEST_P(TariffImportTest, NothingIsWrittenWhenColumnsAreMissingOrNoRowIsGood)
{
    addRow("700005", 3);
    const QStringList before = book(3);

    // A missing column is named in the message; both technical units and starred are missing here.
    auto missing = importCsv("code,title,pro,something\n1,a,1,1\n", 3);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains("technical units")) << missing.message().toStdString();
    EXPECT_TRUE(missing.message().contains("starred")) << missing.message().toStdString();

    // Both code and rvu_code match the code column, so the header is refused as naming that column
    // twice.
    auto twice = importCsv("code,title,rvu_code,pro,tech,star\n1,a,2,1,1,0\n", 3);
    ASSERT_FALSE(twice.ok());
    EXPECT_TRUE(twice.message().contains("code")) << twice.message().toStdString();

    auto allBad = importCsv("code,title,pro,tech,star\n,a,1,1,0\n2,b,x,1,0\n", 3);
    ASSERT_FALSE(allBad.ok());
    EXPECT_TRUE(allBad.message().contains(QString::fromUtf8("2 سطر رد شد"))) << allBad.message().toStdString();

    // Version 0 is refused outright.
    auto badVersion = importCsv("code,title,pro,tech,star\n1,a,1,1,0\n", 0);
    EXPECT_FALSE(badVersion.ok());

    EXPECT_EQ(book(3), before);
}

TEST_P(TariffImportTest, ADatabaseFailureMidWayLeavesTheOldRows)
{
    addRow("700005", 3);
    addRow("700010", 3);
    const QStringList before = book(3);
    // The database itself refuses the third row, after the old rows were deleted and two new
    // ones written.
    if (db().isPostgres()) {
        ASSERT_TRUE(db().exec("CREATE FUNCTION refuse_code() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN IF NEW.rvu_code = '3' THEN RAISE EXCEPTION 'refused by test'; END IF; "
                              "RETURN NEW; END $$")
                        .ok());
        ASSERT_TRUE(db().exec("CREATE TRIGGER refuse_code BEFORE INSERT ON tbl_rvu_total "
                              "FOR EACH ROW EXECUTE FUNCTION refuse_code()")
                        .ok());
    } else {
        ASSERT_TRUE(db().exec("CREATE TRIGGER refuse_code BEFORE INSERT ON tbl_rvu_total "
                              "WHEN NEW.rvu_code = '3' BEGIN SELECT RAISE(ABORT, 'refused by test'); END")
                        .ok());
    }
    auto report = importCsv("code,title,pro,tech,star\n1,a,1,1,0\n2,b,1,1,0\n3,c,1,1,0\n4,d,1,1,0\n", 3, true);
    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.message().contains("refused by test")) << report.message().toStdString();
    EXPECT_EQ(book(3), before);
}

TEST_P(TariffImportTest, UnitsBeyondWhatCanBePricedAreRefusedNamingTheLimit)
{
    // 1e308 units were once loaded and then quoted as nan and inf.
    auto report = importCsv("code,title,pro,tech,star\n"
                            "1,huge,1e308,1,0\n"      // 2
                            "2,inf,1,inf,0\n"         // 3
                            "3,nan,nan,1,0\n"         // 4
                            "4,just over,1000001,0,0\n"  // 5
                            "5,the most,1000000,0.5,0\n",  // 6
                            8);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    ASSERT_EQ(report->refused.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(report->refused[i].line, int(i) + 2);
        EXPECT_TRUE(report->refused[i].reason.contains("from 0 to 1000000")) << report->refused[i].reason.toStdString();
    }
    // book prints doubles with QString::arg's default 'g' format, so 1000000 is listed as 1e+06.
    EXPECT_EQ(book(8), QStringList{"5|the most|1e+06|0.5|0"});
}

TEST_P(TariffImportTest, ReplacingTheVersionInForceNeedsConfirmationAndSaysWhatItRemoved)
{
    // The settings price services from version 9, which holds three codes.
    putInForce(9);
    for (const char* code : {"100", "200", "300"})
        addRow(code, 9);
    const QStringList before = book(9);
    const QByteArray twoRows = "code,title,pro,tech,star\n100,a,1,1,0\n400,d,1,1,0\n";

    // Two rows would silently replace all three, and 200 and 300 would price at 0.
    auto unconfirmed = importCsv(twoRows, 9);
    ASSERT_FALSE(unconfirmed.ok());
    EXPECT_TRUE(unconfirmed->confirmationNeeded);
    EXPECT_TRUE(unconfirmed->inForce);
    EXPECT_EQ(unconfirmed->missingCodes, 2);
    EXPECT_EQ(unconfirmed->removed, 0);
    EXPECT_EQ(unconfirmed->loaded, 0);
    for (const char* words : {"in force", "holds 3 rows", "gives 2", "2 codes"})
        EXPECT_TRUE(unconfirmed.message().contains(words)) << unconfirmed.message().toStdString();
    EXPECT_EQ(book(9), before);

    auto confirmed = importCsv(twoRows, 9, true);
    ASSERT_TRUE(confirmed.ok()) << confirmed.message().toStdString();
    EXPECT_EQ(confirmed->removed, 3);
    EXPECT_EQ(confirmed->loaded, 2);
    EXPECT_EQ(confirmed->missingCodes, 2);
    EXPECT_EQ(book(9), (QStringList{"100|a|1|1|0", "400|d|1|1|0"}));

    // A version not in force, or the version in force while it is still empty, loads unasked.
    EXPECT_TRUE(importCsv(twoRows, 10).ok());
    EXPECT_TRUE(importCsv(twoRows, 10).ok());
    putInForce(11);
    EXPECT_TRUE(importCsv(twoRows, 11).ok());
}

TEST_P(TariffImportTest, ASheetWithNoGoodRowStillListsEveryRefusedLine)
{
    // With no good row the import fails, yet all three refused lines are still reported and
    // version 12 stays empty.
    auto report = importCsv("code,title,pro,tech,star\n,a,1,1,0\n2,b,x,1,0\n3,,1,1,0\n", 12);
    ASSERT_FALSE(report.ok());
    ASSERT_EQ(report->refused.size(), 3u);
    EXPECT_EQ(report->refused[0].line, 2);
    EXPECT_EQ(report->refused[1].line, 3);
    EXPECT_EQ(report->refused[2].line, 4);
    EXPECT_TRUE(book(12).isEmpty());
}

// Each test runs once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, TariffImportTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
