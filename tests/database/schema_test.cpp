/*
 * Tests that the schema installer builds the layout the catalogue describes, on both the embedded
 * engine and PostgreSQL, and that the program's views compute the right rows from a small
 * admission book. SchemaTest starts each test from a database with no tables; the tests run
 * install or check and compare each report with SchemaCatalogue and with what the database then
 * holds. SchemaViewTest opens its database with openDatabase(true), then fills tables through the
 * insert helper and reads the views with select. Both helpers fail the current test when the
 * database reports an error, so a later failed assertion points at the real cause.
 */
#include "database/schema_catalogue.h"
#include "database/schema_installer.h"
#include "database/search_index.h"
#include "support/test_database.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using schema::SchemaCatalogue;

namespace {

// Takes the list by value, so the caller's list keeps its order; the tests use it to compare name
// lists where order does not matter.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Only used to print a list of names in a failure message.
std::string str(const QStringList& names) { return names.join(", ").toStdString(); }

// Inserts one row with bound values; the keys are column names.
void insert(Database& db, const QString& table, const QVariantMap& values)
{
    // Names and marks are built in the same pass, so the nth column always meets the nth
    // placeholder and the nth bound value. QVariantMap walks its keys in sorted order, so the
    // column order follows the keys, not the order the caller wrote them in. Quoting lets keys
    // such as "group" or "row" be used as column names.
    QStringList names, marks;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << SchemaCatalogue::quoteName(it.key());
        marks << "?";
        bound << it.value();
    }
    // An ASSERT in a void helper returns only from this helper; the calling test goes on, but it
    // is already marked failed.
    auto r = db.exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")), bound);
    ASSERT_TRUE(r.ok()) << table.toStdString() << ": " << r.message().toStdString();
}

// On failure this gives back empty Rows, so a caller's size check fails as well instead of reading
// past the end.
Rows select(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto r = db.query(sql, values);
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    return r.ok() ? *r : Rows{};
}

class SchemaTest : public EngineTest {
protected:
    // The result of openDatabase is not checked here; the check test relies on this database
    // starting with no tables and no views.
    void SetUp() override { openDatabase(false); }
    void exec(const QString& sql)
    {
        // Stops the rest of the calling test only when it is called directly from the test body;
        // the failure message carries the SQL that was rejected.
        auto r = db().exec(sql);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.message().toStdString();
    }
};

TEST_P(SchemaTest, InstallCreatesEveryTableViewAndSettingsRow)
{
    // On an empty database every catalogue table and view must be reported as created and none as
    // found or short of columns.
    auto report = SchemaInstaller::install(db());
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(sorted(report->createdTables), sorted(SchemaCatalogue::tableNames()));
    EXPECT_EQ(sorted(report->createdViews), sorted(SchemaCatalogue::viewNames()));
    EXPECT_TRUE(report->foundTables.isEmpty()) << str(report->foundTables);
    EXPECT_TRUE(report->foundViews.isEmpty()) << str(report->foundViews);
    EXPECT_TRUE(report->missingColumns.isEmpty()) << str(report->missingColumns);

    // db().tables() is compared with a sorted list, so it must return its names sorted; the name
    // index adds tables of its own, and these differ between engines.
    EXPECT_EQ(db().tables(), sorted(SchemaCatalogue::tableNames() + search_index::tables(db().engine())));
    EXPECT_EQ(db().views(), sorted(SchemaCatalogue::viewNames()));
    EXPECT_EQ(report->searchIndex, QStringLiteral("created"));
    for (const schema::Table& table : SchemaCatalogue::tables()) {
        auto columns = db().columns(table.name);
        ASSERT_TRUE(columns.ok()) << columns.message().toStdString();
        // Columns are compared as ordered lists, so each table must have the catalogue's columns
        // in the catalogue's order.
        EXPECT_EQ(*columns, table.columnNames()) << table.name.toStdString();
    }
    for (const schema::View& view : SchemaCatalogue::views()) {
        auto columns = db().columns(view.name);
        ASSERT_TRUE(columns.ok()) << view.name.toStdString() << ": " << columns.message().toStdString();
        EXPECT_EQ(*columns, view.columns) << view.name.toStdString();
    }

    // The four service-line tables keep one layout, column for column.
    for (const char* events : {"eventssono", "eventsgama", "eventsecho"})
        EXPECT_EQ(*db().columns(events), *db().columns("eventsradio")) << events;

    // The default settings row: tserial stays null until a centre is registered, and the other
    // values are the stored defaults.
    Rows settings = select(db(), "SELECT tserial, rvuverjen, verjendate, bimarpro, inspro, rvu_k, pro_k, tech_k FROM ts_s");
    ASSERT_EQ(settings.size(), 1);
    EXPECT_TRUE(settings.value(0, "tserial").isNull());
    EXPECT_EQ(settings.value(0, "rvuverjen").toInt(), 3);
    EXPECT_EQ(settings.value(0, "verjendate").toString(), "97/03/01");
    EXPECT_EQ(settings.value(0, "bimarpro").toInt(), 40800);
    EXPECT_EQ(settings.value(0, "inspro").toInt(), 95100);
    EXPECT_EQ(settings.value(0, "rvu_k").toInt(), 95200);
    EXPECT_EQ(settings.value(0, "pro_k").toInt(), 135900);
    EXPECT_EQ(settings.value(0, "tech_k").toInt(), 168000);

    Rows markers = select(db(), "SELECT radio_tarefe, sono_tarefe, tarefehradio, tarefehsono FROM ts");
    ASSERT_EQ(markers.size(), 1);
    // Every tariff marker starts as null, which tells the program that no tariff has been loaded
    // yet.
    for (const QVariant& v : markers.data[0])
        EXPECT_TRUE(v.isNull());

    // Titles are empty text, not null: a null title keeps the settings from loading.
    Rows print = select(db(), "SELECT a4_radio, fishpreview, pasokhpreview, sarbarg, sarbarg_pasokh, webopr FROM r_s_properties");
    ASSERT_EQ(print.size(), 1);
    EXPECT_EQ(print.value(0, "a4_radio").toInt(), 0);
    EXPECT_EQ(print.value(0, "fishpreview").toInt(), 0);
    EXPECT_EQ(print.value(0, "pasokhpreview").toInt(), 0);
    EXPECT_FALSE(print.value(0, "sarbarg").isNull());
    EXPECT_EQ(print.value(0, "sarbarg").toString(), "");
    EXPECT_FALSE(print.value(0, "sarbarg_pasokh").isNull());
    EXPECT_FALSE(print.value(0, "webopr").isNull());
}

TEST_P(SchemaTest, SecondInstallFindsEverythingAndKeepsTheData)
{
    ASSERT_TRUE(SchemaInstaller::install(db()).ok());
    // Values changed between the two installs must still be there afterwards, so a second install
    // neither recreates tables nor adds a second settings row.
    exec("UPDATE ts_s SET tserial = 41, pro_k = 1");
    exec("INSERT INTO eventsradio (rid, radif, tservice) VALUES (1, 41, 1)");

    auto again = SchemaInstaller::install(db());
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_TRUE(again->createdTables.isEmpty()) << str(again->createdTables);
    EXPECT_TRUE(again->createdViews.isEmpty()) << str(again->createdViews);
    EXPECT_TRUE(again->missingColumns.isEmpty()) << str(again->missingColumns);
    EXPECT_EQ(sorted(again->foundTables), sorted(SchemaCatalogue::tableNames()));
    EXPECT_EQ(sorted(again->foundViews), sorted(SchemaCatalogue::viewNames()));

    Rows settings = select(db(), "SELECT tserial, pro_k FROM ts_s");
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings.value(0, "tserial").toLongLong(), 41);
    EXPECT_EQ(settings.value(0, "pro_k").toInt(), 1);
    EXPECT_EQ(select(db(), "SELECT COUNT(*) FROM ts").first().toInt(), 1);
    EXPECT_EQ(select(db(), "SELECT COUNT(*) FROM r_s_properties").first().toInt(), 1);
    // The one radiology line inserted above comes through v_radisono, so the view was kept and
    // still reads eventsradio.
    EXPECT_EQ(select(db(), "SELECT COUNT(*) FROM v_radisono").first().toInt(), 1);
}

TEST_P(SchemaTest, CheckReportsWhatIsMissingAndWritesNothing)
{
    // check on an empty database lists every table and view as missing.
    auto empty = SchemaInstaller::check(db());
    ASSERT_TRUE(empty.ok()) << empty.message().toStdString();
    EXPECT_EQ(sorted(empty->missingTables), sorted(SchemaCatalogue::tableNames()));
    EXPECT_EQ(sorted(empty->missingViews), sorted(SchemaCatalogue::viewNames()));
    EXPECT_TRUE(empty->foundTables.isEmpty());
    EXPECT_TRUE(empty->createdTables.isEmpty());
    // check must leave nothing behind: the database still has no tables and no views.
    EXPECT_TRUE(db().tables().isEmpty()) << str(db().tables());
    EXPECT_TRUE(db().views().isEmpty()) << str(db().views());

    ASSERT_TRUE(SchemaInstaller::install(db()).ok());
    auto complete = SchemaInstaller::check(db());
    ASSERT_TRUE(complete.ok());
    EXPECT_TRUE(complete->missingTables.isEmpty()) << str(complete->missingTables);
    EXPECT_TRUE(complete->missingViews.isEmpty()) << str(complete->missingViews);
    EXPECT_TRUE(complete->missingColumns.isEmpty()) << str(complete->missingColumns);
    // After an install every catalogue table is found by check, one entry per table.
    EXPECT_EQ(complete->foundTables.size(), SchemaCatalogue::tables().size());
}

TEST_P(SchemaTest, OlderLayoutGetsItsMissingColumnsAndKeepsItsRows)
{
    // A database from before the tariff markers, the tariff-book columns and the template view.
    exec("CREATE TABLE ts (radio_tarefe VARCHAR(50))");
    exec("INSERT INTO ts (radio_tarefe) VALUES ('Radio_Tarefe88')");
    exec("CREATE TABLE eventsradio (rid BIGINT, radif INTEGER, tservice BIGINT, tarefeh BIGINT)");
    exec("INSERT INTO eventsradio (rid, radif, tservice, tarefeh) VALUES (1, 7, 1, 1000)");
    exec("CREATE TABLE r_service_film (service BIGINT, film INTEGER)");
    exec("INSERT INTO r_service_film (service, film) VALUES (10, 1)");
    exec("INSERT INTO r_service_film (service, film) VALUES (10, 2)");
    exec("CREATE TABLE pasokh_n3 (code INTEGER, tcode INTEGER, onvan VARCHAR(50))");
    exec("INSERT INTO pasokh_n3 (code, tcode, onvan) VALUES (99, 1, 'stale copy')");

    // Missing columns are named "table.column", and a table that holds a view's name counts as a
    // missing view.
    auto before = SchemaInstaller::check(db());
    ASSERT_TRUE(before.ok()) << before.message().toStdString();
    for (const char* c : {"ts.sono_tarefe", "ts.tarefehradio", "eventsradio.rvucode", "eventsradio.row",
                          "eventsradio.insnotamin", "r_service_film.row"})
        EXPECT_TRUE(before->missingColumns.contains(c)) << c;
    EXPECT_TRUE(before->missingViews.contains("pasokh_n3"));

    auto report = SchemaInstaller::install(db());
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    // Only the three hand-made tables are found; every other table is created.
    EXPECT_EQ(sorted(report->foundTables), QStringList({"eventsradio", "r_service_film", "ts"}))
        << str(report->foundTables);
    // install reports the same missing columns that check saw before it, even though it has since
    // added them.
    EXPECT_EQ(report->missingColumns, before->missingColumns);
    EXPECT_TRUE(report->createdViews.contains("pasokh_n3"));

    for (const char* name : {"ts", "eventsradio", "r_service_film"}) {
        // Each old table must now hold every catalogue column, though its columns may come in
        // another order.
        const QStringList columns = *db().columns(name);
        for (const QString& c : SchemaCatalogue::table(name)->columnNames())
            EXPECT_TRUE(columns.contains(c)) << name << "." << c.toStdString();
    }

    // The settings row that was there stays the only one.
    Rows markers = select(db(), "SELECT radio_tarefe, sono_tarefe FROM ts");
    // The old settings row is kept as it was, with its value, and no default row is added beside
    // it.
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers.value(0, "radio_tarefe").toString(), "Radio_Tarefe88");
    EXPECT_TRUE(markers.value(0, "sono_tarefe").isNull());

    // Old rows are numbered, and a new row gets a number of its own.
    exec("INSERT INTO r_service_film (service, film) VALUES (11, 3)");
    // Both old rows and the new one must get a row number; three distinct numbers rule out any two
    // sharing one.
    Rows films = select(db(), "SELECT row, film FROM r_service_film ORDER BY film");
    ASSERT_EQ(films.size(), 3);
    std::set<qint64> numbers;
    for (int i = 0; i < films.size(); ++i) {
        EXPECT_FALSE(films.value(i, "row").isNull()) << "film " << films.value(i, "film").toInt();
        numbers.insert(films.value(i, "row").toLongLong());
    }
    EXPECT_EQ(numbers.size(), 3u);
    // Rows are sorted by film, so index 2 is the row inserted after the upgrade and index 1 an old
    // one; the new row's number is above it.
    EXPECT_GT(films.value(2, "row").toLongLong(), films.value(1, "row").toLongLong());

    // The stale work table gave way to the view over the template tables.
    EXPECT_TRUE(db().views().contains("pasokh_n3"));
    // The stale row is gone, and the view shows nothing because the template tables it reads have
    // no rows yet.
    EXPECT_EQ(select(db(), "SELECT COUNT(*) FROM pasokh_n3").first().toInt(), 0);

    // The old line reaches the views that read the new columns.
    Rows lines = select(db(), "SELECT radif, rvucode, r_s FROM v_radisono");
    // The old line, which had no r_s, shows in v_radisono with r_s 3, the value the radiology
    // table is given there.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.value(0, "radif").toInt(), 7);
    EXPECT_EQ(lines.value(0, "r_s").toInt(), 3);

    auto after = SchemaInstaller::check(db());
    ASSERT_TRUE(after.ok());
    EXPECT_TRUE(after->missingColumns.isEmpty()) << str(after->missingColumns);
    EXPECT_TRUE(after->missingViews.isEmpty()) << str(after->missingViews);
}

TEST_P(SchemaTest, FailedInstallLeavesTheDatabaseAsItWas)
{
    // A table holding the name of a view cannot be replaced: the whole install is undone.
    exec("CREATE TABLE v_pardakhti_bimar (x INTEGER)");
    auto report = SchemaInstaller::install(db());
    EXPECT_FALSE(report.ok());
    // Only the blocking table remains, and no view is left over, so the tables and views created
    // before the failure were undone with it.
    EXPECT_EQ(db().tables(), QStringList{"v_pardakhti_bimar"});
    EXPECT_TRUE(db().views().isEmpty()) << str(db().views());
}

TEST_P(SchemaTest, PostgresDatabaseGetsThisMachinesTimeZone)
{
    // The embedded engine has no session time zone to set, so this test only runs on PostgreSQL.
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "the embedded engine reads the desk's own clock";
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // A machine with no named zone, or a zone the server does not list in pg_timezone_names,
    // cannot be checked, so the test is skipped rather than failed.
    if (zone.isEmpty())
        GTEST_SKIP() << "this machine names no time zone";
    auto known = db().scalar("SELECT COUNT(*) FROM pg_timezone_names WHERE name = ?", {zone});
    ASSERT_TRUE(known.ok());
    if (known->toInt() == 0)
        GTEST_SKIP() << "the server does not know " << zone.toStdString();

    auto report = SchemaInstaller::install(db());
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    // The first install sets the zone and reports it; the second finds it already set, reports it
    // again and sets nothing.
    EXPECT_EQ(report->timeZone, zone);
    EXPECT_TRUE(report->timeZoneSetNow);

    // Every new session of the database runs in that zone.
    auto other = t->openAnother();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scalar("SHOW TimeZone")->toString(), zone);

    auto again = SchemaInstaller::install(db());
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->timeZoneSetNow);
    EXPECT_EQ(again->timeZone, zone);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// Installs the schema on one database of each engine and compares their table names, view names
// and the column lists of each, in order.
TEST(SchemaEngines, SqliteAndPostgresGetTheSameLayout)
{
    if (!TestDatabase::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server (run the test command to start one)";
    TestDatabase lite(Engine::Sqlite), pg(Engine::Postgres);
    ASSERT_TRUE(lite.ready() && pg.ready());
    ASSERT_TRUE(SchemaInstaller::install(lite.db()).ok());
    ASSERT_TRUE(SchemaInstaller::install(pg.db()).ok());

    // Besides the embedded engine's own tables of the name index.
    QStringList liteTables = lite.db().tables();
    // The name index's extra tables on the embedded engine are taken out before comparing;
    // PostgreSQL has no matching ones.
    for (const QString& t : search_index::tables(Engine::Sqlite))
        liteTables.removeAll(t);
    EXPECT_EQ(liteTables, pg.db().tables());
    EXPECT_EQ(lite.db().views(), pg.db().views());
    for (const QString& name : liteTables + lite.db().views()) {
        auto a = lite.db().columns(name), b = pg.db().columns(name);
        ASSERT_TRUE(a.ok() && b.ok()) << name.toStdString();
        EXPECT_EQ(*a, *b) << name.toStdString();
    }
}

// ---- The views, on a small admission book -------------------------------------------------

class SchemaViewTest : public SchemaTest {
protected:
    void SetUp() override
    {
        openDatabase(true);
    }

    // The file number serves as both rid and pid, and ins_code 5 matches the insurer row the claim
    // test adds to organs_m.
    void patient(qint64 file, int kind, const QString& name, const QString& family)
    {
        insert(db(), "register", {{"rid", file}, {"pid", file}, {"bimar_kind", kind}, {"ins_code", 5}});
        insert(db(), "bimar", {{"pid_s", file}, {"name", name}, {"family", family}});
    }

    // One radiology-table or sonography line with per-unit amounts.
    void line(const QString& table, qint64 file, int radif, const QVariantMap& extra)
    {
        // Defaults for one line: tservice 2 for the sonography table and 1 otherwise, with dates,
        // insurance number and doctor filled; any key in extra replaces its default or adds a
        // column.
        QVariantMap v{{"rid", file}, {"radif", radif}, {"tservice", table == "eventssono" ? 2 : 1},
                      {"r_s_m", 0}, {"ins_code", 5}, {"sdate", "02/01/14"}, {"datep", "02/01/15"},
                      {"daten", "02/01/10"}, {"etebar_date", "02/06/30"}, {"ins_no", "111"}, {"group", 1},
                      {"sh_daftar", 12}, {"nezam_p", "1234"}, {"pezeshk", "دكتر احمدي"}, {"noe_bimary", 0},
                      {"code_pezeshk", 8}, {"sex", 2}, {"sen", 40}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v[it.key()] = it.value();
        insert(db(), table, v);
    }
};

TEST_P(SchemaViewTest, ClaimViewsGiveOneRowPerOutpatientPrescription)
{
    patient(1, 1, "علي", "رضايي");
    patient(2, 0, "مريم", "كريمي");  // inpatient
    patient(3, 2, "حسن", "نوري");    // emergency
    insert(db(), "organs_m", {{"code", 5}, {"name", "تامين"}, {"list_no", 7}, {"box", 9}, {"active", 1}});
    insert(db(), "rs_doctors", {{"code", 8}, {"name_khali", "احمد"}, {"family", "احمدي"}});
    insert(db(), "place", {{"code", 4}, {"name", "جراحي"}, {"active", 1}});
    insert(db(), "g_aks", {{"code", 6}, {"name", "تكنسين"}, {"activ", 1}, {"t_or_d", 0}});

    // Prescription 100: two radiology lines, one counted twice, one without a count; the
    // second line was printed later, but the prescription keeps its first line's dates.
    line("eventsradio", 1, 100, {{"tarefeh", 1000}, {"pardakhtibimeh", 700.0}, {"sahmp", 300.0}, {"tedadgrafi", 2}});
    line("eventsradio", 1, 100, {{"tarefeh", 500}, {"pardakhtibimeh", 400.0}, {"sahmp", 100.0},
                                 {"tedadgrafi", QVariant()}, {"datep", "02/01/20"}});
    // Prescription 101: a mammography entered under the mammography group.
    line("eventsradio", 1, 101, {{"tarefeh", 800}, {"pardakhtibimeh", 560.0}, {"sahmp", 240.0}, {"r_s_m", 1}});
    // Prescription 104: an older mammography, told apart by its service group alone.
    line("eventsradio", 1, 104, {{"tarefeh", 900}, {"pardakhtibimeh", 630.0}, {"sahmp", 270.0}, {"tservice", 0}});
    // Inpatient and emergency lines are claimed from the wards, not from the insurer.
    line("eventsradio", 2, 102, {{"tarefeh", 300}, {"pardakhtibimeh", 210.0}, {"sahmp", 90.0}, {"tedadgrafi", 3},
                                 {"wcode", 4}, {"dcode", 6}, {"hand_no", "55"}});
    line("eventsradio", 3, 103, {{"tarefeh", 300}, {"pardakhtibimeh", 210.0}, {"sahmp", 90.0}});
    // Sonography numbers are a series of their own: 100 again, for the same file.
    line("eventssono", 1, 100, {{"tarefeh", 2000}, {"pardakhtibimeh", 1400.0}, {"sahmp", 600.0}});
    line("eventssono", 2, 105, {{"tarefeh", 2000}, {"pardakhtibimeh", 1400.0}, {"sahmp", 600.0}});

    const auto radifs = [&](const QString& view) {
        std::vector<int> r;
        for (const QVariantList& row : select(db(), "SELECT radif FROM " + view + " ORDER BY radif").data)
            r.push_back(row[0].toInt());
        return r;
    };
    // veventsradio keeps only outpatient radiology (100); 101 is a mammography by r_s_m 1 and 104
    // by tservice 0; the files of kind 0 and kind 2 are left out of every claim view.
    EXPECT_EQ(radifs("veventsradio"), (std::vector<int>{100}));
    EXPECT_EQ(radifs("veventsmamo"), (std::vector<int>{101, 104}));
    EXPECT_EQ(radifs("veventsradiomamo"), (std::vector<int>{100, 101, 104}));
    EXPECT_EQ(radifs("veventssono"), (std::vector<int>{100}));

    Rows rx = select(db(), "SELECT * FROM veventsradio");
    ASSERT_EQ(rx.size(), 1);
    EXPECT_EQ(rx.value(0, "rid").toLongLong(), 1);
    // Each line's amount is multiplied by its count, and a line with no count counts once: 700 × 2
    // + 400 = 1800, and 300 × 2 + 100 = 700.
    EXPECT_DOUBLE_EQ(rx.value(0, "shm_s").toDouble(), 700.0 * 2 + 400.0);
    EXPECT_DOUBLE_EQ(rx.value(0, "shm_b").toDouble(), 300.0 * 2 + 100.0);
    EXPECT_EQ(rx.value(0, "tot_price").toLongLong(), 1000 * 2 + 500);
    // The prescription's dates come from its first line: datep 02/01/15, not the second line's
    // 02/01/20.
    EXPECT_EQ(rx.value(0, "deliv_date").toString(), "02/01/15");
    EXPECT_EQ(rx.value(0, "visit_date").toString(), "02/01/10");
    EXPECT_EQ(rx.value(0, "sdate").toString(), "02/01/14");
    EXPECT_EQ(rx.value(0, "etebar_date").toString(), "02/06/30");
    EXPECT_EQ(rx.value(0, "no_bimeh").toString(), "111");
    EXPECT_EQ(rx.value(0, "gorooh").toInt(), 1);
    EXPECT_EQ(rx.value(0, "page_nos").toInt(), 12);
    EXPECT_EQ(rx.value(0, "doc_id_no").toString(), "1234");
    EXPECT_EQ(rx.value(0, "name").toString(), "علي");
    EXPECT_EQ(rx.value(0, "family").toString(), "رضايي");
    // The accounting year and month are the first two parts of the delivery date 02/01/15.
    EXPECT_EQ(rx.value(0, "acc_year").toString(), "02");
    EXPECT_EQ(rx.value(0, "acc_moon").toString(), "01");
    EXPECT_EQ(rx.value(0, "list_no").toInt(), 7);
    EXPECT_EQ(rx.value(0, "box").toInt(), 9);
    EXPECT_EQ(rx.value(0, "name_doc").toString(), "احمد");
    EXPECT_EQ(rx.value(0, "famil_doc").toString(), "احمدي");
    EXPECT_EQ(rx.value(0, "r_s").toInt(), 3);

    // File 2's sonography line (105) belongs to an inpatient, so only prescription 100 of file 1
    // is claimed.
    Rows sono = select(db(), "SELECT shm_s, shm_b, r_s FROM veventssono");
    ASSERT_EQ(sono.size(), 1);
    EXPECT_DOUBLE_EQ(sono.value(0, "shm_s").toDouble(), 1400.0);
    EXPECT_EQ(sono.value(0, "r_s").toInt(), 4);

    // The combined claim: both views in one union, told apart by R_S.
    const QString range = " WHERE (deliv_date <= '02/12/29') AND (deliv_date >= '02/01/01') and ( (ins_code=5) )";
    // UNION would merge identical rows, so the two views must give rows that differ; here radif
    // 100 appears once from each, told apart by r_s 3 and r_s 4.
    Rows both = select(db(), "SELECT * FROM veventsradiomamo" + range + " UNION SELECT * FROM veventssono" + range +
                                 " ORDER BY noe_bimary, deliv_date, radif");
    std::set<std::pair<int, int>> keys;
    for (int i = 0; i < both.size(); ++i)
        keys.insert({both.value(i, "radif").toInt(), both.value(i, "r_s").toInt()});
    EXPECT_EQ(keys, (std::set<std::pair<int, int>>{{100, 3}, {101, 3}, {104, 3}, {100, 4}}));

    // The date condition reaches the prescription through its first line only.
    EXPECT_EQ(select(db(), "SELECT COUNT(*) FROM veventsradio WHERE deliv_date >= '02/01/16'").first().toInt(), 0);

    // The inpatient list: one row per line of every patient who is not an outpatient.
    Rows ward = select(db(), "SELECT * FROM veventsbastari ORDER BY radif");
    ASSERT_EQ(ward.size(), 2);
    EXPECT_EQ(ward.value(0, "radif").toInt(), 102);
    EXPECT_EQ(ward.value(0, "name").toString(), "مريم");
    EXPECT_EQ(ward.value(0, "n_place").toString(), "جراحي");
    EXPECT_EQ(ward.value(0, "n_mojri").toString(), "تكنسين");
    EXPECT_EQ(ward.value(0, "hand_no").toString(), "55");
    EXPECT_EQ(ward.value(0, "tedadgrafi").toInt(), 3);
    // The amount is multiplied by the line's count: 210 × 3 = 630.
    EXPECT_DOUBLE_EQ(ward.value(0, "shm_s").toDouble(), 630.0);
    EXPECT_EQ(ward.value(1, "radif").toInt(), 103);
}

TEST_P(SchemaViewTest, PaymentViewGivesOneRowPerPayment)
{
    patient(1, 1, "علي", "رضايي");
    // The same patient imported twice must not double the payments.
    insert(db(), "bimar", {{"pid_s", 1}, {"name", "علي"}, {"family", "رضايي"}});
    // Each call adds one payment row for one file and prescription; only the cash and refund
    // amounts vary.
    const auto pay = [&](qint64 file, int radif, double cash, double refund) {
        insert(db(), "d_pardakht", {{"rid", file}, {"radif", radif}, {"tservice", 1}, {"opr", 3},
                                    {"pardate", "02/01/15"}, {"par_time", "09:30"}, {"mab_naghd", cash},
                                    {"mab_check", 0.0}, {"mab_bon", 0.0}, {"barghasht", refund}});
    };
    pay(1, 100, 5000, 0);
    pay(1, 100, 0, 1000);
    pay(9, 300, 700, 0);  // a file that no longer exists

    // Three rows, not four: the duplicate bimar row does not double file 1's payments, and the
    // payment for file 9, which has no patient, is still listed.
    Rows rows = select(db(), "SELECT * FROM v_pardakhti_bimar ORDER BY rid, mab_naghd");
    ASSERT_EQ(rows.size(), 3);
    // The patient's name is given and family names joined by a space; row 2 is file 9's payment,
    // whose name is null.
    EXPECT_EQ(rows.value(0, "name_bimar").toString(), "علي رضايي");
    EXPECT_EQ(rows.value(0, "radif").toInt(), 100);
    EXPECT_EQ(rows.value(0, "pardate").toString(), "02/01/15");
    EXPECT_EQ(rows.value(0, "par_time").toString(), "09:30");
    EXPECT_EQ(rows.value(0, "tservice").toInt(), 1);
    EXPECT_EQ(rows.value(0, "opr").toInt(), 3);
    EXPECT_TRUE(rows.value(2, "name_bimar").isNull());

    Rows sums = select(db(), "SELECT SUM(mab_naghd), SUM(barghasht) FROM v_pardakhti_bimar WHERE tservice = 1");
    // Cash sums to 5000 + 0 + 700 = 5700 and refunds to 1000, each payment counted once.
    EXPECT_DOUBLE_EQ(sums.data[0][0].toDouble(), 5700.0);
    EXPECT_DOUBLE_EQ(sums.data[0][1].toDouble(), 1000.0);
}

TEST_P(SchemaViewTest, TemplateViewListsBothTemplateTablesWithSonographyAsTwo)
{
    insert(db(), "pasokh_n", {{"code", 1}, {"tcode", 1}, {"service", 10}, {"onvan", "قفسه سينه"}, {"pasokh_f", "نرمال"},
                              {"pasokh_l", "Normal"}, {"alignment", "R"}});
    insert(db(), "pasokh_n", {{"code", 2}, {"tcode", 0}, {"service", 11}, {"onvan", "ماموگرافي"}});
    insert(db(), "pasokh_n2", {{"code", 1}, {"service", 20}, {"onvan", "شكم"}, {"alignment", "L"}});

    // pasokh_n rows keep their own tcode (0 and 1) and pasokh_n2 rows come out with tcode 2, so
    // sorting by tcode puts the pasokh_n2 row last.
    Rows all = select(db(), "SELECT code, tcode, alignment, onvan, pasokh_l, pasokh_f, service FROM pasokh_n3 "
                            "ORDER BY tcode, code");
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.value(0, "tcode").toInt(), 0);
    EXPECT_EQ(all.value(1, "tcode").toInt(), 1);
    EXPECT_EQ(all.value(1, "pasokh_l").toString(), "Normal");
    EXPECT_EQ(all.value(1, "pasokh_f").toString(), "نرمال");
    EXPECT_EQ(all.value(2, "tcode").toInt(), 2);
    EXPECT_EQ(all.value(2, "onvan").toString(), "شكم");
    EXPECT_EQ(all.value(2, "alignment").toString(), "L");
    EXPECT_EQ(all.value(2, "service").toInt(), 20);

    // A radiology and a sonography template may share a code; tcode tells them apart.
    Rows one = select(db(), "SELECT tcode FROM pasokh_n3 WHERE code = ? ORDER BY tcode", {1});
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one.data[0][0].toInt(), 1);
    EXPECT_EQ(one.data[1][0].toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaViewTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
