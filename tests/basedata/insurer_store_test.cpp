/*
 * Checks InsurerStore on each database engine the suite is instantiated for. It covers the codes
 * add hands out, name checks through problems, the date and percentage checks on insurance
 * periods, and which period periodOn picks for a date. Each call gets its own InsurerStore over
 * db() through store(), and inputs come from draft and period. Results are read back either
 * through the store or with raw SQL on organs_m and organs_s.
 */
#include "basedata/insurer_store.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest picks this overload when a QString appears in a failed expectation, so values print as
// quoted UTF-8 text instead of gtest's default byte dump.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

const QString kBlank = QStringLiteral("  /  /  ");

class InsurerStoreTest : public EngineTest {
protected:
    // Each call builds a new InsurerStore, so the only state tests share between calls is what the
    // database holds.
    InsurerStore store() { return InsurerStore(db()); }

    InsurerDraft draft(const char* name)
    {
        InsurerDraft d;
        d.name = QString::fromUtf8(name);
        return d;
    }

    // Callers pass the dates first, but PeriodDraft is brace-initialised as deduct, subsidy, from,
    // to, so this list must keep matching the aggregate's member order. Dates are read as Latin-1
    // and percentages as UTF-8, so percentages can be given in Persian digits.
    PeriodDraft period(const char* from, const char* to, const char* deduct = "70", const char* subsidy = "0")
    {
        return PeriodDraft{QString::fromUtf8(deduct), QString::fromUtf8(subsidy), QString::fromLatin1(from),
                           QString::fromLatin1(to)};
    }
};

TEST_P(InsurerStoreTest, CodesCountUpFromOneAndEditsKeepThem)
{
    // The first add is expected to get code 1.
    auto first = store().add(draft("تامين اجتماعي"));
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, 1);
    // This raw inactive row with code 40 means the next add must take the highest code plus one,
    // 41, not a count of earlier adds. It is also why the listing later holds three rows, inactive
    // ones included.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO organs_m (code, name, active) VALUES (40, 'old', 0)")));
    InsurerDraft full = draft("خدمات درماني");
    // The blanks around the R code are expected to be trimmed on save, so it reads back as R-12.
    // The empty M code is replaced by the update below.
    full.rcode = QStringLiteral(" R-12 ");
    full.scode = QStringLiteral("S-7");
    full.mcode = QStringLiteral("");
    full.pathName = QStringLiteral("/srv/claims/khadamat.txt");
    full.active = false;
    auto next = store().add(full);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, 41);

    full.name = QStringLiteral("بيمه سلامت");
    full.active = true;
    full.mcode = QStringLiteral("M-1");
    // The update keeps code 41 and replaces the name, the state and the M code. The other fields
    // must come back as they were added.
    ASSERT_TRUE(store().update(41, full));
    auto all = store().insurers();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    // Taking back() as code 41 relies on insurers() listing rows in code order, here 1, 40, 41.
    const Insurer& i = all->back();
    EXPECT_EQ(i.code, 41);
    EXPECT_EQ(i.name, QStringLiteral("بيمه سلامت"));
    EXPECT_TRUE(i.active);
    EXPECT_EQ(i.rcode, QStringLiteral("R-12"));
    EXPECT_EQ(i.scode, QStringLiteral("S-7"));
    EXPECT_EQ(i.mcode, QStringLiteral("M-1"));
    EXPECT_EQ(i.pathName, QStringLiteral("/srv/claims/khadamat.txt"));
}

TEST_P(InsurerStoreTest, EmptyAndRepeatedNamesAreRefused)
{
    ASSERT_TRUE(store().add(draft("بيمه ايران")));  // Arabic yeh, as old rows hold it
    // Each case runs problems() on one name with the isNew flag and compares the whole list of
    // problem texts. A blank name is incomplete. The Persian spelling with a leading blank clashes
    // with the stored Arabic spelling, so names are trimmed and letter forms folded before
    // comparing. The same name on an edit, or a new unrelated name, gives no problems.
    struct Case {
        const char* name;
        bool isNew;
        QStringList problems;
    } cases[] = {
        {"  ", true, {InsurerStore::incompleteProblem()}},
        {" بیمه ایران", true, {InsurerStore::duplicateNameProblem()}},
        {"بیمه ایران", false, {}},
        {"بيمه آسيا", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = store().problems(draft(c.name), c.isNew);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, c.problems);
    }
    // add must refuse the Persian spelling of the stored name, which problems reports as a
    // duplicate.
    EXPECT_FALSE(store().add(draft("بیمه ایران")));
    // An update to an empty name is refused too.
    EXPECT_FALSE(store().update(1, draft("")));
    auto all = store().insurers();
    ASSERT_TRUE(all);
    // Neither refusal wrote anything: there is one row, still with the Arabic spelling it was
    // added with.
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().name, QStringLiteral("بيمه ايران"));
}

TEST_P(InsurerStoreTest, PeriodDatesGoThroughTheMaskCheck)
{
    // A null storedFrom marks a refused period; otherwise the stored text is compared. Blanks
    // inside one part are padded with zeros (" 5" becomes "05"), while an all-blank mask is stored
    // as it is. The refused cases are year 00, month 13, day 32, a half-blank date, an end before
    // the start and an end equal to the start.
    struct Case {
        const char* from;
        const char* to;
        const char* storedFrom;  // nullptr: refused
        const char* storedTo;
    } cases[] = {
        {"02/ 5/ 7", "02/12/ 9", "02/05/07", "02/12/09"},
        {"  /  /  ", "  /  /  ", "  /  /  ", "  /  /  "},
        {"00/05/07", "02/05/08", nullptr, nullptr},
        {"02/13/01", "03/01/01", nullptr, nullptr},
        {"02/05/32", "03/01/01", nullptr, nullptr},
        {"02/05/  ", "03/01/01", nullptr, nullptr},
        {"03/01/01", "02/01/01", nullptr, nullptr},  // ends before it starts
        {"03/01/01", "03/01/01", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        // Insurer 7 is never added to organs_m, yet the accepted cases are still expected to
        // succeed.
        auto row = store().addPeriod(7, period(c.from, c.to));
        if (!c.storedFrom) {
            EXPECT_FALSE(row);
            continue;
        }
        ASSERT_TRUE(row) << row.message().toStdString();
        // Reads organs_s directly to see the date text exactly as stored.
        auto rows = db().query(QStringLiteral("SELECT from_d, to_d FROM organs_s WHERE row = ?"), {*row});
        ASSERT_TRUE(rows && rows->size() == 1);
        EXPECT_EQ(rows->value(0, "from_d").toString(), QString::fromLatin1(c.storedFrom));
        EXPECT_EQ(rows->value(0, "to_d").toString(), QString::fromLatin1(c.storedTo));
    }
    auto periods = store().periods(7);
    ASSERT_TRUE(periods);
    // Only the two accepted cases made rows; refused periods wrote nothing.
    EXPECT_EQ(periods->size(), 2u);
    // periodProblems needs no store. A bad start date against a blank end gives just the one
    // wrong-date problem.
    EXPECT_EQ(InsurerStore::periodProblems(period("00/05/07", "  /  /  ")),
              QStringList{InsurerStore::wrongDateProblem()});
}

TEST_P(InsurerStoreTest, PeriodPercentagesAndUpdates)
{
    // Persian digits with a decimal point are read as 70.5, and an empty subsidy is accepted.
    auto row = store().addPeriod(3, period("02/01/01", "03/01/01", "۷۰.۵", ""));
    ASSERT_TRUE(row) << row.message().toStdString();
    auto periods = store().periods(3);
    ASSERT_TRUE(periods && periods->size() == 1);
    EXPECT_EQ(periods->front().deduct, 70.5);
    EXPECT_EQ(periods->front().deductSalamat, 0);  // an empty subsidy box stores 0

    // Each pair must be refused: a letter O in place of the zero, a negative subsidy, and trailing
    // letters.
    for (const auto& [deduct, subsidy] : {std::pair{"7O", "0"}, {"70", "-5"}, {"70", "1x"}})
        EXPECT_FALSE(store().updatePeriod(*row, period("02/01/01", "03/01/01", deduct, subsidy))) << deduct << subsidy;

    // A valid update changes the dates and both percentages but keeps the row number, so
    // updatePeriod edits in place.
    ASSERT_TRUE(store().updatePeriod(*row, period("03/01/01", "04/01/01", "90", "10")));
    periods = store().periods(3);
    ASSERT_TRUE(periods && periods->size() == 1);
    EXPECT_EQ(periods->front().row, *row);
    EXPECT_EQ(periods->front().deduct, 90);
    EXPECT_EQ(periods->front().deductSalamat, 10);
    EXPECT_EQ(periods->front().fromD, QStringLiteral("03/01/01"));
}

TEST_P(InsurerStoreTest, ThePeriodInForceIncludesItsFirstDayNotItsLast)
{
    // Insurer 5 gets three periods, and the third overlaps both of the others. Insurer 6's wide
    // period must not show up in insurer 5's lookups.
    ASSERT_TRUE(store().addPeriod(5, period("02/01/01", "02/07/01", "70")));
    ASSERT_TRUE(store().addPeriod(5, period("02/07/01", "03/01/01", "90")));
    ASSERT_TRUE(store().addPeriod(5, period("02/06/01", "02/09/01", "50")));  // overlapping: entered later
    ASSERT_TRUE(store().addPeriod(6, period("01/01/01", "09/01/01", "10")));
    // Each case gives the expected deduct for a date, or nullopt when no period covers it.
    // 02/06/31 lies in the first and third periods, and 70 is expected. 02/07/01 lies in the
    // second and third, and 90 is expected. So in both overlaps the period entered first wins.
    // 02/07/01 also ends the 70 period, and 03/01/01 ends the 90 one, so a period's end date is
    // outside it.
    struct Case {
        const char* date;
        std::optional<double> deduct;
    } cases[] = {{"02/01/01", 70}, {"02/06/31", 70}, {"02/07/01", 90}, {"02/12/29", 90},
                 {"03/01/01", std::nullopt}, {"01/12/29", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        auto found = store().periodOn(5, QString::fromLatin1(c.date));
        // found is the query's status; the inner optional says whether any period was in force.
        ASSERT_TRUE(found);
        ASSERT_EQ(found->has_value(), c.deduct.has_value());
        if (c.deduct) {
            EXPECT_EQ((*found)->deduct, c.deduct);
        }
    }
}

// Every test runs once on SQLite and once on PostgreSQL, and engineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, InsurerStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
