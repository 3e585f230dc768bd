/*
 * Tests the pricing helpers that turn tariff units into a line's price. RoundTo500 and
 * roundHalfEven give the rounding rules. ComputeRvuShares splits a tariff between insurer and
 * patient and rounds the patient's amount. applyDiscount reduces that amount. insurerPercent reads
 * the coverage percent for an insurer on a date.
 */
#include "reception/pricing.h"
#include "shell/database.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace Pricing;

TEST(RoundTo500, LastThreeDigits)
{
    // Only the last three digits move. Below 250 they drop to 000, and 250 stays as is. From 251
    // to 749 they become 500, and 750 stays. Above 750 the value rises to the next thousand, so
    // 999 999 becomes 1 000 000.
    const std::pair<qint64, qint64> cases[] = {
        {123100, 123000}, {123400, 123500}, {123760, 124000}, {123250, 123250}, {123750, 123750},
        {300, 500},       {800, 1000},      {100, 0},         {0, 0},           {249, 0},
        {251, 500},       {749, 500},       {751, 1000},      {1000, 1000},     {999999, 1000000},
    };
    for (auto [in, expected] : cases)
        EXPECT_EQ(RoundTo500(in), expected) << in;
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(775800.4), 775800);
    // At this size a double still tells the fraction apart, so the result is 100 000 000 001, not
    // 100 000 000 000.
    EXPECT_EQ(roundHalfEven(1e11 + 0.6), qint64(100000000001));
}

TEST(ComputeRvuShares, SplitsBetweenInsurerAndPatient)
{
    // In these cases the tariff matches units × coefficients: 2 × 135 900 + 3 × 168 000 = 775 800.
    const Coefficients k{135900, 168000, 40800};
    struct Case {
        const char* what;
        TariffUnits units;
        Coefficients k;
        int percent;
        double patient, insurer;
        qint64 tariff, rounded;
    } cases[] = {
        {"70 % cover", {2, 3, false}, k, 70, 232800, 543000, 775800, 233000},
        {"starred service", {2, 3, true}, k, 70, 775800, 0, 775800, 776000},
        {"no coverage period", {2, 3, false}, k, 0, 775800, 0, 775800, 776000},
        {"full cover", {2, 3, false}, k, 100, 0, 775800, 775800, 0},
        {"no tariff-book entry", {0, 0, false}, k, 70, 0, 0, 0, 0},
        // 0.5 x 1001 = 500.5: the tariff and the patient's amount round half to even (500), the
        // shares stay fractional.
        {"fractional units", {0.5, 0, false}, {1001, 0, 1001}, 30, 500.5, 0, 500, 500},
        {"fractional, to the next 500", {1.5, 0, false}, {1001, 0, 1001}, 30, 1501.5, 0, 1502, 1500},
    };
    for (const Case& c : cases) {
        const LinePrice p = ComputeRvuShares(c.units, c.k, c.percent);
        EXPECT_DOUBLE_EQ(p.patientShare, c.patient) << c.what;
        EXPECT_DOUBLE_EQ(p.insurerShare, c.insurer) << c.what;
        EXPECT_EQ(p.lineTariff, c.tariff) << c.what;
        EXPECT_EQ(p.roundedPatient, c.rounded) << c.what;
    }
}

TEST(ApplyDiscount, AmountOrPercentage)
{
    const std::optional<qint64> none;
    const struct {
        const char* what;
        qint64 patient;
        DiscountRequest request;
        // Percent and payable follow from the amount, or the amount from the percent. 10 % of 233
        // 000 is 23 300, leaving 209 700 to pay. A 10 000 discount is reported as 4 %.
        qint64 amount, percent, payable;
    } given[] = {
        {"an amount", 233000, {10000, none}, 10000, 4, 223000},  // 4.29 %
        {"a percentage", 233000, {none, 10}, 23300, 10, 209700},
        {"an amount of 0", 233000, {0, none}, 0, 0, 233000},
        {"nothing to pay", 0, {0, none}, 0, 0, 0},
        {"no discount", 233000, {}, 0, 0, 233000},
        {"the whole share", 233000, {233000, none}, 233000, 100, 0},
        {"100 %", 233000, {none, 100}, 233000, 100, 0},
    };
    for (const auto& c : given) {
        const auto d = applyDiscount(c.patient, c.request);
        ASSERT_TRUE(d) << c.what;
        EXPECT_EQ(d->amount, c.amount) << c.what;
        EXPECT_EQ(d->percent, c.percent) << c.what;
        EXPECT_EQ(d->payable, c.payable) << c.what;
    }

    // A percentage above 100 is told as such, not as an amount beyond the patient's share.
    const struct {
        // Each refusal names the field the form should focus: m_takhfif for an amount, d_takhfif
        // for a percent.
        DiscountRequest request;
        const char* message;
        const char* field;
    } refused[] = {
        {{233001, none}, "مبلغ تخفيف از مبلغ پرداختي بيمار بيشتر مي باشد", "m_takhfif"},
        {{none, 101}, "درصد تخفيف نمي تواند بيشتر از 100 باشد", "d_takhfif"},
        {{none, 1000}, "درصد تخفيف نمي تواند بيشتر از 100 باشد", "d_takhfif"},
    };
    for (const auto& c : refused) {
        const auto d = applyDiscount(233000, c.request);
        ASSERT_FALSE(d) << c.message;
        EXPECT_EQ(d.status().message(), QString::fromUtf8(c.message));
        EXPECT_EQ(d.status().field(), QString::fromUtf8(c.field));
    }
}

class CoverageTest : public EngineTest {};

TEST_P(CoverageTest, PeriodStartIsIncludedAndItsEndIsNot)
{
    // The two periods for insurer 7 meet on 03/01/01.
    ASSERT_TRUE(db().exec("INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (7, 70, '02/01/01', '03/01/01')"));
    ASSERT_TRUE(db().exec("INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (7, 90, '03/01/01', '04/01/01')"));
    // 03/01/01 ends the first period and starts the second, so it gets 90. 04/01/01 ends the
    // second period, so it gets 0.
    const std::pair<const char*, int> cases[] = {
        {"01/12/29", 0}, {"02/01/01", 70}, {"02/12/29", 70}, {"03/01/01", 90}, {"04/01/01", 0},
    };
    for (auto [date, expected] : cases)
        EXPECT_EQ(*insurerPercent(db(), 7, QString::fromLatin1(date)), expected) << date;
    // An insurer with no period, or no insurer at all, gives 0 rather than an error.
    EXPECT_EQ(*insurerPercent(db(), 8, QStringLiteral("02/06/01")), 0);
    EXPECT_EQ(*insurerPercent(db(), std::nullopt, QStringLiteral("02/06/01")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CoverageTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
