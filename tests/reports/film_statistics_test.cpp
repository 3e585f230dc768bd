/*
 * Checks film_statistics::run on each engine. The fixture seeds films and dated usage rows. One
 * test compares, for each patient choice over 03/05/01 to 03/05/31, the per-film counts, the
 * single total, the page count and the title. The other checks that an empty period, a blank date
 * and a malformed date are each refused as user errors.
 */
#include "reports/film_statistics.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace film_statistics;

// Lets gtest print QString values in quotes when an expectation fails.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Films 1 and 2 are named, film 9 is not. Rows of 03/05/01 and 03/05/31 (the month's ends) and
// one of 03/06/01: film 1 twice for outpatients, once for an inpatient, once with no mark; film
// 9 once for an inpatient; film 2 only the next month.
class FilmStatisticsTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Without a database nothing is seeded.
        if (!openDatabase())
            return;
        // Film 9 gets no row here, so its counts list the code with an empty name.
        ASSERT_TRUE(db().exec("INSERT INTO film (code, name, activ) VALUES (1, '18x24', 1), (2, '35x43', 1)"));
        const struct {
            int film;
            const char* date;
            // A null QVariant stores the unmarked row's bastary as NULL.
            QVariant inpatient;
        } rows[] = {{1, "03/05/01", 0}, {1, "03/05/31", 0}, {1, "03/05/10", 1},
                    {1, "03/05/10", QVariant()}, {9, "03/05/31", 1}, {2, "03/06/01", 0}};
        for (const auto& r : rows)
            ASSERT_TRUE(db().exec("INSERT INTO film_ezafeh_r (radif, code_film, date, bastary) VALUES (1, ?, ?, ?)",
                                  {r.film, r.date, r.inpatient}));
    }
};

// Renders each row's first three columns as "code name count", rows joined by '|'; film 9's empty
// name gives "9  1".
QString counted(const Rows& rows)
{
    QStringList out;
    for (const QVariantList& r : rows.data)
        out << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    return out.join(u'|');
}

}  // namespace

TEST_P(FilmStatisticsTest, CountsEachFilmOfThePeriodForThePatientsChosen)
{
    if (!t)
        return;
    // Worked counts: outpatients are film 1's two rows marked 0 plus the NULL row, 3; inpatients
    // are film 1's and film 9's rows, 2; all patients give 4 + 1 = 5. Film 2's row of 03/06/01
    // lies outside the period in every case.
    const struct {
        Patients patients;
        const char* rows;
        qint64 films;
    } cases[] = {
        // An unmarked row is an outpatient's; an unknown film prints its code with no name.
        {Patients::Outpatients, "1 18x24 3", 3},
        {Patients::Inpatients, "1 18x24 1|9  1", 2},
        {Patients::All, "1 18x24 4|9  1", 5},
    };
    for (const auto& c : cases) {
        auto run = film_statistics::run(db(), {"03/05/01", "03/05/31", c.patients}, "مرکز", 14);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(counted(run->rows), QString::fromUtf8(c.rows));
        ASSERT_EQ(run->totals.size(), 1u);
        EXPECT_EQ(run->totals[0].value.toLongLong(), c.films);
        EXPECT_EQ(run->pages.pages.size(), 1u);
    }
    // The title carries both dates as typed.
    auto all = film_statistics::run(db(), {"03/05/01", "03/05/31", Patients::All}, "مرکز", 14);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->title, QString::fromUtf8("آماري از فيلمهاي مصرفي بيماران سرپايي و بستري از تاريخ:    03/05/01   لغايت  :  03/05/31"));
}

TEST_P(FilmStatisticsTest, APeriodWithoutFilmsOrWithABadDateIsRefused)
{
    if (!t)
        return;
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"03/07/01", "03/07/30", "اطلاعاتي با اين شرايط موجود نمي باشد"},
        {"  /  /  ", "03/07/30", "اطلاعات ورودي شما ناقص مي باشند"},
        {"03/07/01", "03/0x/30", "تاريخ وارد شده نادرست مي باشد"},
    };
    for (const auto& c : cases) {
        auto run = film_statistics::run(db(), {c.from, c.to, Patients::All}, "مرکز", 14);
        ASSERT_FALSE(run);
        EXPECT_EQ(run.message(), QString::fromUtf8(c.message));
        // Each refusal must carry its message and must not count as a system failure.
        EXPECT_FALSE(run.status().isSystemFailure());
    }
}

// Every test runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, FilmStatisticsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
