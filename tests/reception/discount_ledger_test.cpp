/*
 * Tests DiscountLedger, which lists, adds, changes and deletes one file's discount entries from
 * typed giver, date and amount boxes. The fixture seeds two active givers and one inactive one.
 * Its save helper always works on file 10, building a DiscountLedgerSave from Latin-1 text. Each
 * test runs on SQLite and PostgreSQL, and entries is read back after saves to see what actually
 * changed in the table.
 */
#include "reception/discount_ledger.h"

#include "reception/cashier_seed.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

namespace seed = cashier_seed;
using Outcome = DiscountLedger::Outcome;

class DiscountLedgerTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Seeding is skipped when the database did not open.
        if (!openDatabase())
            return;
        seed::giver(db(), 1, QStringLiteral("مديريت"));
        seed::giver(db(), 2, QStringLiteral("كاركنان"));
        seed::giver(db(), 3, QStringLiteral("قديمي"), false);
    }

    DiscountLedger ledger() { return DiscountLedger(db()); }

    std::vector<DiscountEntry> entries(qint64 file = 10)
    {
        auto e = ledger().entries(file);
        EXPECT_TRUE(e) << e.message().toStdString();
        // A failed read is recorded and turned into an empty list, so size checks fail instead of
        // indexing into nothing.
        return e ? *e : std::vector<DiscountEntry>{};
    }

    Result<Outcome> save(const char* giver, const char* date, const char* amount, bool newEntry,
                         std::optional<qint64> shown = std::nullopt)
    {
        DiscountLedgerSave b;
        b.giver = QString::fromLatin1(giver);
        b.date = QString::fromLatin1(date);
        b.amount = QString::fromLatin1(amount);
        b.newEntry = newEntry;
        b.shownRow = shown;
        return ledger().save(10, b, 14);
    }
};

TEST_P(DiscountLedgerTest, EntriesAreAddedChangedAndDeletedByAnAmountOfZero)
{
    ASSERT_EQ(*save("1", "03/05/01", "20000", true), Outcome::Saved);
    ASSERT_EQ(*save("2", "03/05/02", "5000", true), Outcome::Saved);
    // A row under file 11, written straight to takhfifb, stays out of file 10's list and serves
    // the later check that another file is never touched.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO takhfifb (rid, manba, mablagh, tdate) VALUES (11, 1, 7, '03/05/01')")));

    std::vector<DiscountEntry> shown = entries();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].giverName, QStringLiteral("مديريت"));
    EXPECT_EQ(shown[1].date, QStringLiteral("03/05/02"));
    // The total sums the listed amounts: 20000 + 5000 = 25000.
    EXPECT_EQ(DiscountLedger::total(shown), 25000);

    // Changing the entry shown changes it in place: never a second copy.
    ASSERT_EQ(*save("2", "03/05/03", "6000", false, shown[1].row), Outcome::Saved);
    shown = entries();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].amount, 6000);
    EXPECT_EQ(shown[1].date, QStringLiteral("03/05/03"));

    // An amount of 0 deletes the entry shown, but not while a new one is being made.
    EXPECT_EQ(*save("1", "03/05/01", "0", true, shown[0].row), Outcome::Deleted);
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(*save("1", "03/05/01", "", false, shown[0].row), Outcome::Deleted);
    shown = entries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(DiscountLedger::total(shown), 6000);
    // Another file's entries are never touched.
    EXPECT_EQ(entries(11).size(), 1u);
    // File 11's row, passed as the shown row while saving for file 10, reports Deleted, yet file
    // 11 keeps its entry.
    EXPECT_EQ(*save("1", "03/05/01", "0", false, entries(11)[0].row), Outcome::Deleted);
    EXPECT_EQ(entries(11).size(), 1u);
}

TEST_P(DiscountLedgerTest, WithoutAnActiveGiverNothingIsSavedAndBadBoxesAreRefused)
{
    // Empty, zero, inactive, unknown and non-number giver codes all end as NothingSaved, not as an
    // error.
    for (const char* giver : {"", "0", "3", "99", "x"})
        EXPECT_EQ(*save(giver, "03/05/01", "1000", true), Outcome::NothingSaved) << giver;

    // Month 13 is refused with focus on edit102, while a bad amount focuses Edit103.
    auto badDate = save("1", "03/13/01", "1000", true);
    EXPECT_EQ(badDate.message(), discount_text::badDate);
    EXPECT_EQ(badDate.status().field(), QStringLiteral("edit102"));
    EXPECT_EQ(save("1", "  /  /  ", "1000", true).message(), discount_text::badDate);
    auto badAmount = save("1", "03/05/01", "10x", true);
    EXPECT_EQ(badAmount.message(), discount_text::badAmount);
    EXPECT_EQ(badAmount.status().field(), QStringLiteral("Edit103"));
    EXPECT_TRUE(entries().empty());

    // A date typed in part has its blanks filled with zeros.
    ASSERT_EQ(*save("1", "03/ 5/ 1", "1000", true), Outcome::Saved);
    EXPECT_EQ(entries()[0].date, QStringLiteral("03/05/01"));
}

TEST_P(DiscountLedgerTest, TheGiversOfferedAreTheActiveOnes)
{
    auto givers = ledger().activeGivers();
    ASSERT_TRUE(givers);
    ASSERT_EQ(givers->size(), 2u);
    EXPECT_EQ(*ledger().activeGiverName(QStringLiteral("2")), QStringLiteral("كاركنان"));
    EXPECT_EQ(*ledger().activeGiverName(QStringLiteral("3")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Engines, DiscountLedgerTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
