/*
 * Tests Repricing, which recomputes the price columns of one insurer's lines in one table and
 * period. The tariff comes from the tariff-book version, and the split between patient and insurer
 * from the insurer's coverage percent. plan checks the request and reports the line count and
 * percent. reprice takes the count the clerk confirmed, writes the new prices and returns how many
 * lines it changed. Every line starts with all amounts at 1, so any line left alone reads as
 * kUntouched. The tests cover the results, rollback on failure, change counting, input checks and
 * the confirmation text.
 */
#include "claims/repricing.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace claims;

namespace {

// Tariff book 3 at 1000 rials per professional unit, 500 per technical unit, the patient paying 300
// per professional unit. Codes: A (2 professional, 10 technical units), S (the same, starred),
// H1 and H2 (0.125 and 0.375 technical units: tariffs of 62.5 and 187.5 rials, halves both ways).
// Insurer 3 covers 70 % through the period, insurer 5 has no coverage period, insurer 6 is
// inactive, insurer 4 is another insurer. Each line is known by its prescription number:
//   1-5  insurer 3, admitted in 03/05 (A with an excess and an exception, S, H1, H2, no code)
//   6    insurer 4, in 03/05          7  insurer 3, admitted 03/06/01
//   8, 9 insurer 5, in 03/05 (A, S)  20 insurer 3, sonography, in 03/05
//   30   insurer 3, echocardiography, in 03/05
class RepricingTest : public EngineTest {
protected:
    // The version passed to Repricing. Only tbl_rvu_total rows with rvuverjen 3 supply units, and
    // repriced lines carry 3 afterwards.
    static constexpr int kVersion = 3;

    void SetUp() override
    {
        if (!openDatabase())
            return;
        // Insurer 3's 70 % row spans 03/01/01 to 04/01/01 and so covers month 03/05; its 90 % row
        // belongs to the year before. Insurer 5 has no organs_s row at all.
        const char* seed[] = {
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (4, 'Other', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (5, 'Uncovered', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (6, 'Closed', 0)",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 70, '03/01/01', '04/01/01')",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 90, '02/01/01', '03/01/01')",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (4, 50, '03/01/01', '04/01/01')",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('A', 2, 10, 0, 3)",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('S', 2, 10, 1, 3)",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('H1', 0, 0.125, 0, 3)",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('H2', 0, 0.375, 0, 3)",
            // An older version of A, which the repricing must not take.
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('A', 1, 1, 0, 2)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        line("eventsradio", 1, 3, "03/05/01", "A");
        ASSERT_TRUE(db().exec("UPDATE eventsradio SET mazad = 100, nmazad = 100, raftari = 1 WHERE radif = 1"));
        line("eventsradio", 2, 3, "03/05/10", "S");
        line("eventsradio", 3, 3, "03/05/10", "H1");
        line("eventsradio", 4, 3, "03/05/20", "H2");
        // A line without a code; the expected prices for it are all 0.
        line("eventsradio", 5, 3, "03/05/31", nullptr);
        line("eventsradio", 6, 4, "03/05/10", "A");
        line("eventsradio", 7, 3, "03/06/01", "A");
        line("eventsradio", 8, 5, "03/05/10", "A");
        line("eventsradio", 9, 5, "03/05/10", "S");
        line("eventssono", 20, 3, "03/05/10", "A");
        line("eventsecho", 30, 3, "03/05/10", "H2");
    }

    // A line priced long ago: every amount 1, version 1.
    void line(const char* table, int radif, int insurer, const char* admitted, const char* rvu)
    {
        // Binds radif, insurer, admission date and the code, or NULL when there is none. Every
        // amount is 1 and the version is 1, which is exactly kUntouched.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, ins_code, sdate, rvucode, tarefeh, ntarefeh, "
                                             "mazad, nmazad, sahmp, sahmins, pardakhtibimeh, pardakhtibimar, darsad, "
                                             "raftari, rvuverjen) VALUES (1, ?, ?, ?, ?, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1)")
                                  .arg(QLatin1String(table)),
                              {radif, insurer, admitted, rvu ? QVariant(QString::fromLatin1(rvu)) : QVariant()}));
    }

    // Unit prices are 1000 per professional unit, 500 per technical unit and 300 for the patient,
    // at version 3. Code A then costs 2·1000 + 10·500 = 7000.
    Repricing repricing() { return Repricing(db(), {1000, 500, 300}, kVersion); }

    static RepriceRequest month(qint64 insurer, RepriceTable table = RepriceTable::Radiology)
    {
        RepriceRequest r;
        r.insurer = insurer;
        r.from = "03/05/01";
        r.to = "03/05/31";
        r.table = table;
        return r;
    }

    // Every price column of a line, in one text, so a line left alone is seen whole.
    QString prices(const char* table, int radif)
    {
        // Reads one line by radif, all eleven price columns in kUntouched's order.
        auto rows = db().query(QStringLiteral("SELECT tarefeh, ntarefeh, mazad, nmazad, sahmp, sahmins, pardakhtibimeh, "
                                              "pardakhtibimar, darsad, raftari, rvuverjen FROM %1 WHERE radif = ?")
                                   .arg(QLatin1String(table)),
                               {radif});
        EXPECT_TRUE(rows) << rows.message().toStdString();
        if (!rows || rows->empty())
            return QStringLiteral("<none>");
        QStringList parts;
        for (const QVariant& v : rows->data[0])
            parts << QString::number(v.toDouble());
        return parts.join(QLatin1Char(' '));
    }
    // A snapshot of all eleven lines in a fixed order, for before and after comparisons.
    QStringList allPrices()
    {
        QStringList all;
        for (int radif : {1, 2, 3, 4, 5, 6, 7, 8, 9})
            all << prices("eventsradio", radif);
        all << prices("eventssono", 20) << prices("eventsecho", 30);
        return all;
    }
};

// tarefeh ntarefeh mazad nmazad sahmp sahmins pardakhtibimeh pardakhtibimar darsad raftari rvuverjen
const QString kUntouched = QStringLiteral("1 1 0 0 1 1 1 1 1 0 1");

TEST_P(RepricingTest, OneInsurersLinesOfThePeriodAreRepricedAndNoOtherLine)
{
    // For A, the patient pays 30 % of 7000, which is 2100, and the insurer 4900. For H1, the
    // patient's 18.75 is taken from the unrounded 62.5, and the insurer gets the rest of the
    // rounded tariff: 62 − 19 = 43. Insurer 5 has no cover, so its percent is 0.
    const struct {
        const char* what;
        RepriceRequest request;
        int lines;
        int percent;
        std::vector<std::pair<int, QString>> expected;  // radiology lines by number; the rest untouched
        const char* sonography;                        // nullptr: untouched
        const char* echo;
    } cases[] = {
        {"the worked case, a starred service, halves to even, a line without a code",
         month(3),
         5,
         70,
         {{1, "7000 7000 0 0 2100 4900 4900 1 70 0 3"},  // the excess and the exception cleared
          {2, "7000 7000 0 0 7000 0 0 1 0 0 3"},         // starred: the patient pays it all
          {3, "62 62 0 0 19 43 43 1 70 0 3"},            // 62.5 -> 62, 18.75 -> 19
          {4, "188 188 0 0 56 132 132 1 70 0 3"},        // 187.5 -> 188, 56.25 -> 56
          {5, "0 0 0 0 0 0 0 1 70 0 3"}},
         nullptr,
         nullptr},
        {"no coverage period: the patient pays the whole tariff",
         month(5),
         2,
         0,
         {{8, "7000 7000 0 0 7000 0 0 1 0 0 3"}, {9, "7000 7000 0 0 7000 0 0 1 0 0 3"}},
         nullptr,
         nullptr},
        {"the sonography lines", month(3, RepriceTable::Sonography), 1, 70, {}, "7000 7000 0 0 2100 4900 4900 1 70 0 3",
         nullptr},
        {"the echocardiography lines", month(3, RepriceTable::Echo), 1, 70, {}, nullptr,
         "188 188 0 0 56 132 132 1 70 0 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the values line() wrote before each case, so every case starts from kUntouched
        // whatever the previous case changed.
        ASSERT_TRUE(db().exec("UPDATE eventsradio SET tarefeh = 1, ntarefeh = 1, mazad = 0, nmazad = 0, sahmp = 1, "
                              "sahmins = 1, pardakhtibimeh = 1, pardakhtibimar = 1, darsad = 1, raftari = 0, "
                              "rvuverjen = 1"));
        for (const char* t : {"eventssono", "eventsecho"})
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE %1 SET tarefeh = 1, ntarefeh = 1, sahmp = 1, sahmins = 1, "
                                                 "pardakhtibimeh = 1, darsad = 1, rvuverjen = 1")
                                      .arg(QLatin1String(t))));
        // A new Repricing per case, running plan and then reprice with plan's count, the same way
        // a confirmed run does.
        Repricing r = repricing();
        auto plan = r.plan(c.request);
        ASSERT_TRUE(plan) << plan.message().toStdString();
        EXPECT_EQ(plan->lines, c.lines);
        EXPECT_EQ(plan->percent, c.percent);
        auto changed = r.reprice(c.request, plan->lines);
        ASSERT_TRUE(changed) << changed.message().toStdString();
        EXPECT_EQ(*changed, c.lines);
        // Any radiology line not listed must read kUntouched: other insurers, other dates and
        // lines outside the chosen table.
        for (int radif : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            QString expected = kUntouched;
            for (const auto& [number, text] : c.expected)
                if (number == radif)
                    expected = text;
            EXPECT_EQ(prices("eventsradio", radif), expected) << "line " << radif;
        }
        EXPECT_EQ(prices("eventssono", 20), c.sonography ? QString::fromLatin1(c.sonography) : kUntouched);
        EXPECT_EQ(prices("eventsecho", 30), c.echo ? QString::fromLatin1(c.echo) : kUntouched);
    }
}

TEST_P(RepricingTest, AFailureHalfWayLeavesEveryLineAsItWas)
{
    // Trigger syntax differs between the engines, so the refusing trigger is written once for
    // each.
    const bool pg = GetParam() == Engine::Postgres;
    const struct {
        const char* what;
        QStringList setup;
        const char* message;  // part of the reason given
    } cases[] = {
        {"the database refuses the fourth line",
         pg ? QStringList{"CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN IF OLD.radif = 4 THEN "
                          "RAISE EXCEPTION 'line refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
                          "CREATE TRIGGER refuse BEFORE UPDATE ON eventsradio FOR EACH ROW EXECUTE FUNCTION refuse_line()"}
            : QStringList{"CREATE TRIGGER refuse BEFORE UPDATE ON eventsradio WHEN OLD.radif = 4 "
                          "BEGIN SELECT RAISE(ABORT, 'line refused'); END"},
         "line refused"},
        {"the tariff book gives the fourth line's code impossible units",
         {"UPDATE tbl_rvu_total SET techunit = 5000000 WHERE rvu_code = 'H2'"},
         "كتاب تعرفه را اصلاح كنيد"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.setup)
            ASSERT_TRUE(db().exec(sql)) << sql.toStdString();
        const QStringList before = allPrices();
        // Asks for all five lines of insurer 3; the fourth fails either in the database or in the
        // tariff calculation.
        auto changed = repricing().reprice(month(3), 5);
        ASSERT_FALSE(changed);
        EXPECT_TRUE(changed.message().contains(QString::fromUtf8(c.message))) << changed.message().toStdString();
        // Every price matches the snapshot, so the lines written before the fourth were undone as
        // well.
        EXPECT_EQ(allPrices(), before);
        // Undo the fault for the next case.
        if (QString::fromUtf8(c.what).contains("database"))
            ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER refuse") + (pg ? QStringLiteral(" ON eventsradio") : "")));
        else
            ASSERT_TRUE(db().exec("UPDATE tbl_rvu_total SET techunit = 0.375 WHERE rvu_code = 'H2'"));
    }
    // With both faults undone, the same request reprices all five lines.
    auto changed = repricing().reprice(month(3), 5);
    ASSERT_TRUE(changed) << changed.message().toStdString();
    EXPECT_EQ(*changed, 5);
}

TEST_P(RepricingTest, ARunCountsOnlyTheLinesWhosePricesItChanged)
{
    // Each step runs on what the step before left; the period holds lines 1-5 throughout.
    const struct {
        const char* what;
        const char* before;  // nullptr: nothing
        int changed;
    } steps[] = {
        {"the first run", nullptr, 5},
        {"the same run again", nullptr, 0},
        {"and once more", nullptr, 0},
        {"one line's patient share edited by hand", "UPDATE eventsradio SET sahmp = 5 WHERE radif = 3", 1},
        {"one line's excess left empty", "UPDATE eventsradio SET mazad = NULL WHERE radif = 4", 1},
        {"a line of another insurer edited", "UPDATE eventsradio SET sahmp = 5 WHERE radif = 6", 0},
        {"the cover raised: every covered line, not the starred one",
         "UPDATE organs_s SET deduct = 80 WHERE code = 3 AND from_d = '03/01/01'", 4},
    };
    // The steps share one database with no reset, so each step counts against the prices the step
    // before wrote.
    for (const auto& c : steps) {
        SCOPED_TRACE(c.what);
        if (c.before) {
            ASSERT_TRUE(db().exec(QString::fromLatin1(c.before)));
        }
        Repricing r = repricing();
        // plan still finds five lines, because the edits change prices, not which lines fall in
        // the period.
        auto plan = r.plan(month(3));
        ASSERT_TRUE(plan) << plan.message().toStdString();
        EXPECT_EQ(plan->lines, 5);
        auto changed = r.reprice(month(3), plan->lines);
        ASSERT_TRUE(changed) << changed.message().toStdString();
        EXPECT_EQ(*changed, c.changed);
    }
    EXPECT_EQ(prices("eventsradio", 1), "7000 7000 0 0 1600 5400 5400 1 80 0 3");
}

TEST_P(RepricingTest, InputsAreCheckedAndACountThatNoLongerHoldsWritesNothing)
{
    // Builds a request from an insurer, which may be absent, and the two dates as given.
    auto with = [](std::optional<qint64> insurer, const char* from, const char* to) {
        RepriceRequest r;
        r.insurer = insurer;
        r.from = from;
        r.to = to;
        return r;
    };
    // field names the input the error belongs to: c_bimeh for the insurer, MEdit1 for the start
    // date and MEdit2 for the end date. A blank mask "  /  /  " counts as missing. Month 13, a
    // non-digit, trailing text and a third digit in the day are all rejected as wrong dates.
    const struct {
        RepriceRequest request;
        const char* message;
        const char* field;
    } cases[] = {
        {with(std::nullopt, "03/05/01", "03/05/31"), "اطلاعات ورودي ناقص است!", "c_bimeh"},
        {with(3, "  /  /  ", "03/05/31"), "اطلاعات ورودي ناقص است!", "MEdit1"},
        {with(3, "03/05/01", ""), "اطلاعات ورودي ناقص است!", "MEdit2"},
        {with(3, "03/13/01", "03/05/31"), "تاريخ وارد شده نادرست مي باشد", "MEdit1"},
        {with(3, "03/05/01", "03/05/3x"), "تاريخ وارد شده نادرست مي باشد", "MEdit2"},
        {with(3, "03/05/01 or 1=1", "03/05/31"), "تاريخ وارد شده نادرست مي باشد", "MEdit1"},
        {with(3, "03/05/01", "03/05/310"), "تاريخ وارد شده نادرست مي باشد", "MEdit2"},
        {with(3, "03/06/01", "03/05/31"), "تاريخ شروع بعد از تاريخ پايان مي باشد", "MEdit1"},
        {with(99, "03/05/01", "03/05/31"), ". اين كد بيمه موجود نمي باشد", "c_bimeh"},
        {with(6, "03/05/01", "03/05/31"), "اين كد در حال حاضر غيرفعال مي باشد", "c_bimeh"},
    };
    const QStringList before = allPrices();
    for (const auto& c : cases) {
        auto plan = repricing().plan(c.request);
        ASSERT_FALSE(plan) << c.message;
        EXPECT_EQ(plan.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(plan.status().field(), QString::fromLatin1(c.field));
        // reprice refuses each of these requests as well.
        EXPECT_FALSE(repricing().reprice(c.request));
    }
    // The clerk confirmed four lines; a desk has admitted a fifth since.
    auto stale = repricing().reprice(month(3), 4);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.message(), reprice_text::changedMeanwhile);
    EXPECT_EQ(allPrices(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, RepricingTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// The insurer's name contains a literal %1 and a trailing space. The text keeps %1 unchanged and
// shows a single space before "(كد 3)".
TEST(RepricingConfirmation, NamesTheInsurerThePeriodAndTheCount)
{
    RepricePlan p;
    p.insurer = 3;
    p.insurerName = QStringLiteral("بيمه %1 نمونه ");
    p.from = "03/05/01";
    p.to = "03/05/31";
    p.lines = 12;
    p.percent = 70;
    EXPECT_EQ(Repricing::confirmation(p),
              QStringLiteral("قيمت 12 سطر بيمه بيمه %1 نمونه (كد 3) از تاريخ 03/05/01 تا 03/05/31 با تعرفه فعلي و 70 "
                             "درصد سهم بيمه دوباره محاسبه و جايگزين مي شود. آيا ادامه مي دهيد؟"));
}

}  // namespace
