/*
 * Tests, run once on SQLite and once on Postgres, that the schema upgrade brings an old database
 * up to date and that a second run changes nothing except to restore the fixed tariff book. They
 * also check that a stopped run is finished by the next one, and that seeding and the
 * tariff-marker step fill only what is empty or absent. Each test starts from the database that
 * SetUp opens and builds either the old layout with buildOldLayout or a fresh install with
 * SchemaInstaller::install. It then calls a SchemaUpgrade entry point and checks the result twice:
 * once with SQL through the fixture's helpers and once with the per-step row counts and schema
 * lists in the returned report.
 */
#include "basedata/user_store.h"
#include "database/schema_catalogue.h"
#include "database/schema_installer.h"
#include "database/schema_upgrade.h"
#include "database/seed_rows.h"
#include "shell/session.h"
#include "support/old_layout.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <map>

using schema::SchemaCatalogue;

namespace {

// Parameterised by engine: GetParam() yields the Engine value that is also handed to each
// TestDatabase created inside a test.
class SchemaUpgradeTest : public EngineTest {
protected:
    void SetUp() override { openDatabase(false); }

    // Runs a query that returns one value, with bound values. A failed query is recorded as a
    // non-fatal failure carrying the SQL and the error message, and an invalid QVariant is
    // returned so the test goes on to its other checks.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        auto v = db().scalar(sql, values);
        EXPECT_TRUE(v.ok()) << sql.toStdString() << ": " << v.message().toStdString();
        return v ? *v : QVariant();
    }
    // A failed query or a NULL result reads as 0, because an invalid or null QVariant converts to
    // 0.
    qint64 count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toLongLong(); }
    // Every row of the tables an upgrade touches, as text, to compare one run with the next.
    QString snapshot()
    {
        QStringList all;
        // Every multi-row query is ordered so that two runs give identical text. ts_s has no ORDER
        // BY because the tests expect it to hold a single row. Only the row count is compared for
        // tbl_takhasos and tbl_partype.
        for (const char* sql :
             {"SELECT code, num, rvucode, rvuverjen FROM services ORDER BY code",
              "SELECT row, service, rvucode, rvuverjen FROM eventsradio ORDER BY row",
              "SELECT row, service, rvucode, rvuverjen FROM eventssono ORDER BY row",
              "SELECT code, deduct, from_d, to_d FROM organs_s ORDER BY row",
              "SELECT code, name, pass, cash FROM t_user ORDER BY code",
              "SELECT name, tserial, verjendate, rvuverjen, bimarpro, inspro, rvu_k, pro_k, tech_k FROM ts_s",
              "SELECT code, name, active FROM tservices ORDER BY code", "SELECT COUNT(*) FROM tbl_takhasos",
              "SELECT code, name FROM tbl_labtype ORDER BY code", "SELECT COUNT(*) FROM tbl_partype"}) {
            auto rows = db().query(QString::fromLatin1(sql));
            EXPECT_TRUE(rows.ok()) << sql << ": " << rows.message().toStdString();
            // A failed query is already reported above; the remaining tables are still gathered,
            // so the comparison of two snapshots still runs.
            if (!rows)
                continue;
            for (const QVariantList& row : rows->data) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                // Cells are joined with '|' and rows with newlines, so one text holds every table
                // in query order.
                all << cells.join(u'|');
            }
        }
        return all.join(u'\n');
    }
    // With the default empty progress, this is the same call as SchemaUpgrade::run(db()) without a
    // callback, as used in the log-in test.
    Result<UpgradeReport> upgrade(const UpgradeProgress& progress = {}) { return SchemaUpgrade::run(db(), progress); }
};

TEST_P(SchemaUpgradeTest, AnOldDatabaseIsBroughtUpToDate)
{
    // ASSERT rather than EXPECT: nothing after this line means anything if the old layout could
    // not be built.
    ASSERT_TRUE(buildOldLayout(db()));
    auto report = upgrade();
    ASSERT_TRUE(report.ok()) << report.message().toStdString();

    // Codes: a service without one takes its number, a real one is kept (letters and all); a line
    // takes its service's code, even where that code was "-1" before the services were filled.
    struct Code {
        const char* sql;
        QVariant expected;
    } codes[] = {
        {"SELECT rvucode FROM services WHERE code = 1001", "701005"},
        {"SELECT rvucode FROM services WHERE code = 1002", "7010A5"},
        {"SELECT rvucode FROM services WHERE code = 1003", "701010"},
        {"SELECT rvucode FROM services WHERE code = 1004", ""},
        {"SELECT rvucode FROM services WHERE code = 2001", "702005"},
        {"SELECT rvucode FROM eventsradio WHERE service = 1001", "701005"},
        {"SELECT rvucode FROM eventsradio WHERE service = 1002", "7010A5"},
        {"SELECT COUNT(*) FROM eventsradio WHERE service IN (1004, 9999) AND rvucode IS NULL", 2},
        {"SELECT rvucode FROM eventssono WHERE radif = 1", "702005"},
        {"SELECT rvucode FROM eventssono WHERE radif = 2", "OWN1"},
        {"SELECT rvucode FROM eventssono WHERE radif = 3", "702005"},
        // The tariff version: 3 where old rows had none, a version of their own kept.
        {"SELECT COUNT(*) FROM eventsradio WHERE rvuverjen = 3", 4},
        {"SELECT COUNT(*) FROM services WHERE rvuverjen = 3", 5},
        {"SELECT rvuverjen FROM eventssono WHERE radif = 1", 3},
        {"SELECT rvuverjen FROM eventssono WHERE radif = 3", 2},
        // The tariff book and its coefficients; the rest of the settings row kept.
        {"SELECT pro_k FROM ts_s", 135900},
        {"SELECT tech_k FROM ts_s", 168000},
        {"SELECT rvu_k FROM ts_s", 95200},
        {"SELECT bimarpro FROM ts_s", 40800},
        {"SELECT inspro FROM ts_s", 95100},
        {"SELECT rvuverjen FROM ts_s", 3},
        {"SELECT verjendate FROM ts_s", "97/03/01"},
        {"SELECT tserial FROM ts_s", 120},
        {"SELECT COUNT(*) FROM ts_s", 1},
        // The coverage periods start where they started.
        {"SELECT COUNT(*) FROM organs_s WHERE from_d IN ('01/05/12', '02/05/12', '02/01/01')", 3},
        // Shipped rows only into empty tables: the centre's own group and lab type stay alone.
        {"SELECT COUNT(*) FROM tservices", 1},
        {"SELECT name FROM tbl_labtype", "نوع خودي"},
        {"SELECT COUNT(*) FROM tbl_takhasos", 99},
        {"SELECT COUNT(*) FROM tbl_partype", 10},
        {"SELECT COUNT(*) FROM tbl_custservicetype", 4},
        {"SELECT COUNT(*) FROM tbl_labdiagnose", 32},
        {"SELECT COUNT(*) FROM tbl_message", 0},
        // The users table of the oldest layout is converted.
        {"SELECT COUNT(*) FROM t_user WHERE cash = 0", 1},
    };
    // Both sides are compared as text, so numbers and strings are checked the same way: a count of
    // 2 and the expected 2 both read "2". The case for 1004 passes whether rvucode is NULL or an
    // empty string, since both read "".
    for (const Code& c : codes)
        EXPECT_EQ(value(QString::fromLatin1(c.sql)).toString(), c.expected.toString()) << c.sql;

    auto columns = db().columns("tbl_website");
    ASSERT_TRUE(columns.ok());
    EXPECT_TRUE(columns->contains("mobile"));
    // After the upgrade, the t_user column gozareshs is no longer present.
    EXPECT_FALSE(db().columns("t_user")->contains("gozareshs"));
    // The views are built over the columns just added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM v_radisono WHERE rvuverjen = 3"), 6);
    // Of the view's rows, two have r_s = 4 and carry the code 702005 that their service was given.
    EXPECT_EQ(count("SELECT COUNT(*) FROM v_radisono WHERE r_s = 4 AND rvucode = '702005'"), 2);

    // The password is a hash now, and the user logs in with the old one.
    EXPECT_TRUE(UserStore::isHash(value("SELECT pass FROM t_user").toString()));
    // logIn returns a Result wrapping an optional user. ok() only says the lookup ran; has_value()
    // says the code "1" and the old plain password matched the hash.
    auto me = UserStore(db()).logIn("1", "it's 1");
    ASSERT_TRUE(me.ok());
    EXPECT_TRUE(me->has_value());

    // Expected row counts per step key. For example, services_rvucode is 3 because services 1001,
    // 1003 and 2001 took their numbers, 1002 kept its own code and 1004 stayed empty.
    // seeded_tservices and seeded_tbl_labtype are 0 because those tables already held the centre's
    // own rows.
    const std::map<QString, qint64> expected{
        {"passwords_hashed", 1},     {"services_rvucode", 3},      {"eventsradio_rvucode", 2},
        {"eventssono_rvucode", 2},   {"services_rvuverjen", 5},    {"eventsradio_rvuverjen", 4},
        {"eventssono_rvuverjen", 2}, {"tariff_book", 1},           {"tariff_book_date", 1},
        {"seeded_tservices", 0},     {"seeded_tbl_labtype", 0},    {"seeded_tbl_takhasos", 99},
        {"seeded_tbl_partype", 10},  {"seeded_tbl_labdiagnose", 32}, {"seeded_tbl_custservicetype", 4}};
    for (const auto& [key, rows] : expected)
        EXPECT_EQ(report->rows(key), rows) << key.toStdString();
    // missingColumns names columns as "table.column"; these are the ones the old layout lacked and
    // the run added.
    for (const char* column : {"ts_s.pro_k", "ts_s.tech_k", "ts_s.rvuverjen", "ts_s.verjendate",
                               "eventsradio.rvucode", "eventsradio.rvuverjen", "services.rvuverjen"})
        EXPECT_TRUE(report->schema.missingColumns.contains(column)) << column;
    for (const char* table : {"tbl_website", "tbl_takhasos", "tbl_send", "ts"})
        EXPECT_TRUE(report->schema.createdTables.contains(table)) << table;
}

TEST_P(SchemaUpgradeTest, ASecondRunChangesNothingButTheFixedTariffBook)
{
    ASSERT_TRUE(buildOldLayout(db()));
    ASSERT_TRUE(upgrade().ok());
    // The snapshot taken after the first run is the baseline every later run is held to.
    const QString first = snapshot();

    auto again = upgrade();
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_EQ(snapshot(), first);
    // changes() is 0 here, so no step wrote a row, and no table or column had to be added.
    EXPECT_EQ(again->changes(), 0);
    EXPECT_TRUE(again->schema.createdTables.isEmpty());
    EXPECT_TRUE(again->schema.missingColumns.isEmpty());

    // K coefficients changed by hand go back to the book's; the version date is the centre's.
    ASSERT_TRUE(db().exec("UPDATE ts_s SET pro_k = 1, bimarpro = NULL, verjendate = '01/01/01'").ok());
    auto third = upgrade();
    ASSERT_TRUE(third.ok()) << third.message().toStdString();
    // Only the tariff_book step acts. It changes one row even though two columns were reset, so
    // changes() counts rows, not cells.
    EXPECT_EQ(third->rows("tariff_book"), 1);
    EXPECT_EQ(third->changes(), 1);
    EXPECT_EQ(count("SELECT pro_k FROM ts_s"), 135900);
    EXPECT_EQ(count("SELECT bimarpro FROM ts_s"), 40800);
    // verjendate is outside what the book resets, so the hand-set date survives.
    EXPECT_EQ(value("SELECT verjendate FROM ts_s").toString(), "01/01/01");
}

// A run stopped between steps keeps what it did; the next run does the rest.
TEST_P(SchemaUpgradeTest, AStoppedRunIsFinishedByTheNextOne)
{
    ASSERT_TRUE(buildOldLayout(db()));
    std::vector<std::pair<qint64, qint64>> seen;
    // The callback receives done and total and returns whether to continue. It returns true for
    // done 0, 1 and 2 and false at 3, so the run stops after its third step and the last recorded
    // pair has done == 3.
    auto stopped = upgrade([&](qint64 done, qint64 total) {
        seen.emplace_back(done, total);
        return done < 3;
    });
    ASSERT_FALSE(stopped.ok());
    // The run reports the stop as a failure whose message contains the stop word checked here.
    EXPECT_TRUE(stopped.message().contains("متوقف")) << stopped.message().toStdString();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, 3);
    // Passwords and schema are done, the service codes too; the rest is not.
    EXPECT_TRUE(db().columns("ts_s")->contains("pro_k"));
    EXPECT_EQ(value("SELECT rvucode FROM services WHERE code = 1001").toString(), "701005");
    // The eventsradio step had not run yet, so no line has a code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio WHERE rvucode IS NOT NULL"), 0);

    seen.clear();
    // This callback always continues, so the run goes through every remaining step.
    auto finished = upgrade([&](qint64 done, qint64 total) {
        seen.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(finished.ok()) << finished.message().toStdString();
    // Services were coded by the stopped run, so this run fills none; the two eventsradio lines
    // still needed their codes.
    EXPECT_EQ(finished->rows("services_rvucode"), 0);
    EXPECT_EQ(finished->rows("eventsradio_rvucode"), 2);
    ASSERT_FALSE(seen.empty());
    // Progress is reported from the first step onward even on a resumed run, and ends with done
    // equal to total.
    EXPECT_EQ(seen.front().first, 0);
    EXPECT_EQ(seen.back().first, seen.back().second);
}

TEST_P(SchemaUpgradeTest, ANewDatabaseGetsTheShippedRowsOnce)
{
    ASSERT_TRUE(SchemaInstaller::install(db()).ok());
    // seed fills the shipped rows and the tariff book without the rest of the upgrade.
    auto seeded = SchemaUpgrade::seed(db());
    ASSERT_TRUE(seeded.ok()) << seeded.message().toStdString();

    struct Expect {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM tservices WHERE code IN (0, 1, 2, 3, 20, 60, 10000)", 7},
        {"SELECT COUNT(*) FROM tservices", 7},
        {"SELECT name FROM tservices WHERE code = 1", "راديولوژي"},
        {"SELECT name FROM tservices WHERE code = 2", "سونوگرافي"},
        {"SELECT name FROM tservices WHERE code = 10000", "جراحي"},
        // Only older rows carry group 0: it stays out of reception's list.
        {"SELECT active FROM tservices WHERE code = 0", 0},
        {"SELECT COUNT(*) FROM tservices WHERE active = 1", 6},
        {"SELECT COUNT(*) FROM tbl_custservicetype", 4},
        {"SELECT COUNT(*) FROM tbl_labtype", 3},
        {"SELECT COUNT(*) FROM tbl_partype", 10},
        {"SELECT COUNT(*) FROM tbl_labdiagnose", 32},
        {"SELECT COUNT(*) FROM tbl_takhasos", 99},
        {"SELECT COUNT(*) FROM tbl_message", 0},
        {"SELECT name FROM tbl_custservicetype WHERE code = '4021'", "خاص ملکي و غير ملکي"},
        {"SELECT name FROM tbl_labtype WHERE code = '-3'", "آسيب شناسي و ساير خدمات آزمايشگاهي"},
        {"SELECT name FROM tbl_partype WHERE code = '03'", "راديولوژي"},
        {"SELECT name FROM tbl_partype WHERE code = '14'", "سنجش تراکم استخوان"},
        {"SELECT name FROM tbl_labdiagnose WHERE code = '9'",
         "بررسي انکوژن هاي BCR-ABL-CMLو ... در نمونه مغز استخوان(بدخيم- سرطان ها)"},
        {"SELECT name FROM tbl_labdiagnose WHERE code = '31'", "HLAPCR"},
        {"SELECT name FROM tbl_takhasos WHERE code = '00124'", "راديولوژي"},
        {"SELECT name FROM tbl_takhasos WHERE code = '00210'", "دندان پزشک متخصص پروتزهاي دنداني (ثابت و متحرک)"},
        {"SELECT COUNT(DISTINCT code) FROM tbl_takhasos", 99},
        {"SELECT COUNT(*) FROM tbl_takhasos WHERE active = 1", 99},
        {"SELECT pro_k FROM ts_s", 135900},
        {"SELECT tech_k FROM ts_s", 168000},
        {"SELECT bimarpro FROM ts_s", 40800},
        {"SELECT inspro FROM ts_s", 95100},
        {"SELECT rvu_k FROM ts_s", 95200},
        {"SELECT rvuverjen FROM ts_s", 3},
        {"SELECT verjendate FROM ts_s", "97/03/01"},
    };
    for (const Expect& c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.sql)).toString(), c.expected.toString()) << c.sql;
    EXPECT_EQ(seeded->rows("seeded_tbl_takhasos"), 99);
    EXPECT_EQ(seeded->rows("seeded_tservices"), 7);
    // The settings row the installation wrote already had the book.
    EXPECT_EQ(seeded->rows("tariff_book_filled"), 0);

    // A second seed finds every shipped table non-empty and the book filled, so it writes nothing
    // and the counts stay at 7 and 99.
    auto again = SchemaUpgrade::seed(db());
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_EQ(again->changes(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tservices"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbl_takhasos"), 99);
}

// Settings a centre has are kept; only the empty ones are filled, 0 counting as empty.
TEST_P(SchemaUpgradeTest, SeedingFillsOnlyEmptyTariffSettings)
{
    ASSERT_TRUE(SchemaInstaller::install(db()).ok());
    // NULL, 0 and '' each count as empty, while the version 7 is a value of the centre's own. The
    // expected tariff_book_filled of 3 is therefore pro_k, tech_k and verjendate, and rvuverjen
    // stays 7.
    ASSERT_TRUE(db().exec("UPDATE ts_s SET pro_k = NULL, tech_k = 0, rvuverjen = 7, verjendate = ''").ok());
    auto seeded = SchemaUpgrade::seed(db());
    ASSERT_TRUE(seeded.ok()) << seeded.message().toStdString();
    EXPECT_EQ(seeded->rows("tariff_book_filled"), 3);
    EXPECT_EQ(count("SELECT pro_k FROM ts_s"), 135900);
    EXPECT_EQ(count("SELECT tech_k FROM ts_s"), 168000);
    EXPECT_EQ(count("SELECT rvuverjen FROM ts_s"), 7);
    EXPECT_EQ(value("SELECT verjendate FROM ts_s").toString(), "97/03/01");

    // A settings table without its row gets one.
    ASSERT_TRUE(db().exec("DELETE FROM ts_s").ok());
    ASSERT_TRUE(SchemaUpgrade::seed(db()).ok());
    // With the settings row deleted, seed inserts a new row carrying the book's coefficients.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ts_s WHERE pro_k = 135900 AND tech_k = 168000"), 1);
}

TEST_P(SchemaUpgradeTest, TheLogInKnowsWhenTheTariffBookIsMissing)
{
    struct Case {
        const char* name;
        const char* sql;  // applied to an installed database
        bool missing;
    } cases[] = {
        {"installed", nullptr, false},
        {"no professional K", "UPDATE ts_s SET pro_k = NULL", true},
        {"technical K of 0", "UPDATE ts_s SET tech_k = 0", true},
        {"no settings row", "DELETE FROM ts_s", true},
        {"no K column", "ALTER TABLE ts_s DROP COLUMN tech_k", true},
        {"no settings table", "DROP TABLE ts_s", true},
    };
    // Each case gets its own fresh database of the same engine, so a dropped table or column in
    // one case does not leak into the next.
    for (const Case& c : cases) {
        TestDatabase fresh(GetParam());
        ASSERT_TRUE(fresh.ready());
        ASSERT_TRUE(SchemaInstaller::install(fresh.db()).ok());
        if (c.sql) {
            ASSERT_TRUE(fresh.db().exec(c.sql).ok()) << c.name;
        }
        // The check returns a Result<bool> and must succeed even when the settings table or column
        // is gone; ok() and the value are asserted separately.
        auto missing = SchemaUpgrade::tariffBookMissing(fresh.db());
        ASSERT_TRUE(missing.ok()) << c.name << ": " << missing.message().toStdString();
        EXPECT_EQ(*missing, c.missing) << c.name;
        if (!c.missing)
            continue;
        // The upgrade mends every one of them.
        auto upgraded = SchemaUpgrade::run(fresh.db());
        ASSERT_TRUE(upgraded.ok()) << c.name << ": " << upgraded.message().toStdString();
        EXPECT_FALSE(*SchemaUpgrade::tariffBookMissing(fresh.db())) << c.name;
    }

    Session session(db());
    // The session fields take the settings row's values: pro_k to ProK, tech_k to TechK, bimarpro
    // to PatientProK, inspro to InsurerProK and rvuverjen to RvuVersion, matching the numbers the
    // other tests expect in ts_s.
    SchemaUpgrade::mirrorTariffBook(session);
    EXPECT_EQ(session.ProK, 135900);
    EXPECT_EQ(session.TechK, 168000);
    EXPECT_EQ(session.PatientProK, 40800);
    EXPECT_EQ(session.InsurerProK, 95100);
    EXPECT_EQ(session.RvuVersion, 3);
}

TEST_P(SchemaUpgradeTest, TheTariffMarkersAreAddedWhereMissing)
{
    ASSERT_TRUE(SchemaInstaller::install(db()).ok());
    // On a freshly installed database every marker column already exists, so nothing changes.
    auto nothing = SchemaUpgrade::addTariffMarkers(db());
    ASSERT_TRUE(nothing.ok()) << nothing.message().toStdString();
    EXPECT_EQ(nothing->changes(), 0);

    ASSERT_TRUE(db().exec("DROP TABLE ts").ok());
    // ts is rebuilt with only tarefehradio, so the other three markers are reported missing and
    // tarefehradio is not.
    ASSERT_TRUE(db().exec("CREATE TABLE ts (tarefehradio VARCHAR(50))").ok());
    auto added = SchemaUpgrade::addTariffMarkers(db());
    ASSERT_TRUE(added.ok()) << added.message().toStdString();
    for (const char* column : {"ts.radio_tarefe", "ts.sono_tarefe", "ts.tarefehsono"})
        EXPECT_TRUE(added->schema.missingColumns.contains(column)) << column;
    EXPECT_FALSE(added->schema.missingColumns.contains("ts.tarefehradio"));
    // The markers are written into the table's one row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ts"), 1);

    ASSERT_TRUE(db().exec("DROP TABLE ts").ok());
    // With ts gone entirely, the step creates it. createdTables holds exactly "ts", and
    // radio_tarefe and sono_tarefe come first in column order.
    auto created = SchemaUpgrade::addTariffMarkers(db());
    ASSERT_TRUE(created.ok()) << created.message().toStdString();
    EXPECT_EQ(created->schema.createdTables, QStringList{"ts"});
    EXPECT_EQ(db().columns("ts")->mid(0, 2), (QStringList{"radio_tarefe", "sono_tarefe"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ts"), 1);
}

// Runs every test once per engine; engineName gives each instance its readable name.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgradeTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
