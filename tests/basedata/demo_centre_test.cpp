/*
 * Checks the demo filler on a database that has the schema and no data. The first test compares
 * the rows written to each table, both counted and as the filler's own report gives them, then
 * checks that the rows hang together the way reception reads them: active groups, prices from the
 * tariff book in force, insurer periods covering today, and films and specialities that the links
 * name. The second test checks that a database holding any data is refused and left as it was.
 */
#include "basedata/demo_centre.h"
#include "database/schema_installer.h"
#include "shell/shamsi_date.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class DemoCentreTest : public EngineTest {
protected:
    // Runs a one-value query; on failure it records the SQL and returns -1, so the comparison that
    // follows fails too.
    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        auto n = db().scalar(sql, values);
        EXPECT_TRUE(n.ok()) << sql.toStdString() << ": " << n.message().toStdString();
        return n ? n->toLongLong() : -1;
    }
    // Counts every table the filler lists, so a whole fill can be compared in one map.
    std::map<QString, qint64> tableCounts()
    {
        std::map<QString, qint64> counts;
        for (const QString& t : DemoCentre::filledTables())
            counts[t] = count("SELECT COUNT(*) FROM " + t);
        return counts;
    }
};

TEST_P(DemoCentreTest, FillsAnEmptyDatabaseWithACentreReceptionCanUse)
{
    // The fill is given today's date, so its insurer periods are placed around it.
    const QDate today = QDate::currentDate();
    auto report = DemoCentre::fill(db(), today);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();

    const std::map<QString, qint64> expected{
        {"tservices", 3}, {"services", 60}, {"tbl_rvu_total", 60}, {"film", 8}, {"r_service_film", 45},
        {"organs_m", 5},  {"organs_s", 6},  {"rs_doctors", 7},     {"g_aks", 5}, {"g_aks2", 3},
        {"takhfif", 4},   {"place", 6},     {"bank", 3}};
    EXPECT_EQ(tableCounts(), expected);
    // The report's count for each table must match the counted rows; at() throws for a table the
    // report names that expected lacks.
    for (const auto& [table, rows] : report->written)
        EXPECT_EQ(rows, expected.at(table)) << table.toStdString();

    // The groups reception offers, and every service priced from the book in force.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tservices WHERE code IN (1, 2, 3) AND active = 1"), 3);
    // Each active service must join its tariff row under the version held in ts_s.
    EXPECT_EQ(count("SELECT COUNT(*) FROM services s JOIN ts_s k ON s.rvuverjen = k.rvuverjen "
                    "JOIN tbl_rvu_total r ON r.rvu_code = s.rvucode AND r.rvuverjen = k.rvuverjen "
                    "WHERE s.active = 1"),
              60);
    EXPECT_EQ(report->tariffVersion, 3);
    // A chest film: 0.5 professional and 2 technical units at the seeded K coefficients.
    EXPECT_EQ(count("SELECT tarefeh FROM services WHERE code = 1000"), 403950);
    // Mammography services are radiology-group services marked SerCode 0; sonography is group 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM services WHERE tcode = 1 AND sercode = 0"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM services WHERE tcode = 2 AND sercode = 2"), 25);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbl_rvu_total WHERE is_star = 1"), 1);

    // Every insurer has a period in force today, found the way reception finds it.
    const QString date = MiladiToShamsi(today);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT m.code) FROM organs_m m JOIN organs_s s ON s.code = m.code "
                    "WHERE s.from_d <= ? AND s.to_d > ? AND m.active = 1",
                    {date, date}),
              5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM organs_s WHERE to_d <= ?", {date}), 1);  // the expired one
    auto tamin = db().scalar("SELECT tamincode FROM ts_s");
    ASSERT_TRUE(tamin.ok());
    // The Tamin code in the report is the one stored in ts_s, and it names an existing insurer.
    EXPECT_EQ(tamin->toString(), report->taminCode);
    EXPECT_EQ(count("SELECT COUNT(*) FROM organs_m WHERE code = ?", {tamin->toString().toLongLong()}), 1);

    // Default films name existing active films; doctors name existing specialities.
    EXPECT_EQ(count("SELECT COUNT(*) FROM r_service_film r JOIN film f ON f.code = r.film AND f.activ = 1 "
                    "JOIN services s ON s.code = r.service"),
              45);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rs_doctors d JOIN tbl_takhasos t ON t.code = d.takhasos"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM g_aks WHERE t_or_d = 1 AND activ = 1"), 2);

    auto titles = db().query("SELECT sarbarg, sarbarg_pasokh FROM r_s_properties");
    ASSERT_TRUE(titles.ok());
    ASSERT_EQ(titles->size(), 1);
    EXPECT_EQ(titles->data[0][0].toString(), QStringLiteral("مرکز تصويربرداري نمونه"));
    // The answer-sheet title starts with the centre name and may carry more after it.
    EXPECT_TRUE(titles->data[0][1].toString().startsWith(QStringLiteral("مرکز تصويربرداري نمونه")));
    auto k = db().query("SELECT name, pro_k, tech_k, bimarpro FROM ts_s");
    ASSERT_TRUE(k.ok());
    ASSERT_EQ(k->size(), 1);
    EXPECT_EQ(k->data[0][0].toString(), QStringLiteral("مرکز تصويربرداري نمونه"));
    EXPECT_EQ(k->data[0][1].toInt(), 135900);
    EXPECT_EQ(k->data[0][2].toInt(), 168000);
    EXPECT_EQ(k->data[0][3].toInt(), 40800);
}

TEST_P(DemoCentreTest, RefusesADatabaseThatHoldsDataAndWritesNothing)
{
    ASSERT_TRUE(DemoCentre::fill(db(), QDate::currentDate()).ok());
    const auto filled = tableCounts();
    // A second fill is refused; its message names a table with its row count, as "services (60
    // rows)".
    auto again = DemoCentre::fill(db(), QDate::currentDate());
    ASSERT_FALSE(again.ok());
    EXPECT_TRUE(again.message().contains("services (60 rows)")) << again.message().toStdString();
    EXPECT_EQ(tableCounts(), filled);

    // One row in any of the tables, or a patient file, is enough to refuse.
    for (const char* sql : {"INSERT INTO place (code, name, active) VALUES (9, 'x', 1)",
                            "INSERT INTO register (rid, pid) VALUES (1, 1)"}) {
        // Each case uses a fresh database of the same engine with the schema installed and one row
        // inserted, so that single row is the only data present.
        TestDatabase fresh(GetParam());
        ASSERT_TRUE(fresh.ready());
        ASSERT_TRUE(SchemaInstaller::install(fresh.db()).ok());
        ASSERT_TRUE(fresh.db().exec(sql).ok()) << sql;
        auto refused = DemoCentre::fill(fresh.db(), QDate::currentDate());
        ASSERT_FALSE(refused.ok()) << sql;
        EXPECT_EQ(fresh.db().scalar("SELECT COUNT(*) FROM services")->toInt(), 0) << sql;
        // COUNT(name) counts only rows with a name, so this checks that no centre name was
        // written.
        EXPECT_EQ(fresh.db().scalar("SELECT COUNT(name) FROM ts_s")->toInt(), 0) << sql;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoCentreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
