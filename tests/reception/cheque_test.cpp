/*
 * Tests cheque entry checks: Cheque::check turns a ChequeEntry of typed text into cheque details,
 * or refuses it with a message and the name of the box to focus. Each failing case starts from the
 * complete entry, breaks one box and expects that box's message and focus. The last case breaks
 * two boxes and expects the earlier one to be reported. A parameterized test runs activeBankName
 * on SQLite and PostgreSQL with one active and one inactive bank.
 */
#include "reception/cheque.h"

#include "reception/cashier_seed.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Passes every check, so each case below changes only the box it tests.
ChequeEntry complete()
{
    ChequeEntry e;
    e.serial = QStringLiteral("445566");
    e.date = QStringLiteral("1403/06/15");
    e.account = QStringLiteral("0101-22");
    e.amount = QStringLiteral("250000");
    e.bank = QStringLiteral("3");
    e.branch = QStringLiteral("مركزي");
    e.payee = QStringLiteral("مركز تصويربرداري");
    e.holder = QStringLiteral("علي احمدي");
    return e;
}

TEST(Cheque, TheEightChecksRefuseInTheirOrder)
{
    namespace text = cheque_text;
    const struct {
        const char* what;
        std::function<void(ChequeEntry&)> change;
        QString message;
        const char* focus;
    } cases[] = {
        {"no serial", [](ChequeEntry& e) { e.serial.clear(); }, text::noSerial, "sereial"},
        {"a serial that is not a number", [](ChequeEntry& e) { e.serial = QStringLiteral("44a"); }, text::noSerial,
         "sereial"},
        {"a blank date", [](ChequeEntry& e) { e.date = QStringLiteral("    /  /  "); }, text::noDate, "date"},
        {"a half-typed date", [](ChequeEntry& e) { e.date = QStringLiteral("1403/06/  "); }, text::noDate, "date"},
        {"a date that does not exist", [](ChequeEntry& e) { e.date = QStringLiteral("1403/07/31"); }, text::noDate,
         "date"},
        {"no account", [](ChequeEntry& e) { e.account = QStringLiteral("  "); }, text::noAccount, "sh_hesab"},
        {"an amount of 0", [](ChequeEntry& e) { e.amount = QStringLiteral("0"); }, text::noAmount, "mab_chek"},
        {"no amount", [](ChequeEntry& e) { e.amount.clear(); }, text::noAmount, "mab_chek"},
        {"no bank", [](ChequeEntry& e) { e.bank.clear(); }, text::noBank, "c_bank"},
        {"no branch", [](ChequeEntry& e) { e.branch.clear(); }, text::noBranch, "shobeh"},
        {"no payee", [](ChequeEntry& e) { e.payee.clear(); }, text::noPayee, "vajh"},
        {"no holder", [](ChequeEntry& e) { e.holder.clear(); }, text::noHolder, "hesab"},
        {"the first missing box is the one reported",
         [](ChequeEntry& e) {
             e.account.clear();
             e.holder.clear();
         },
         text::noAccount, "sh_hesab"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so one case's change never leaks into the next.
        ChequeEntry e = complete();
        c.change(e);
        auto checked = Cheque::check(e);
        EXPECT_FALSE(checked) << c.what;
        EXPECT_EQ(checked.message(), c.message) << c.what;
        // Focus names are compared exactly as written, sereial included.
        EXPECT_EQ(checked.status().field(), QString::fromLatin1(c.focus)) << c.what;
    }
}

TEST(Cheque, ACompleteChequeKeepsItsDetailsWithATwoDigitYear)
{
    ChequeEntry e = complete();
    // A serial typed in Persian digits still parses, as the assertion below shows, to the number
    // 445566.
    e.serial = QStringLiteral("۴۴۵۵۶۶");
    auto d = Cheque::check(e);
    ASSERT_TRUE(d) << d.message().toStdString();
    EXPECT_EQ(d->serial, 445566);
    // The four-digit year 1403 is kept as 03 in the stored date.
    EXPECT_EQ(d->date, QStringLiteral("03/06/15"));
    EXPECT_EQ(d->account, QStringLiteral("0101-22"));
    EXPECT_EQ(d->amount, 250000);
    EXPECT_EQ(d->bank, 3);
    EXPECT_EQ(d->holder, QStringLiteral("علي احمدي"));
}

class ChequeBankTest : public EngineTest {};

TEST_P(ChequeBankTest, OnlyActiveBanksAreNamed)
{
    cashier_seed::bank(db(), 3, QStringLiteral("ملي"));
    cashier_seed::bank(db(), 4, QStringLiteral("بسته شده"), false);
    // Padding around the code is ignored. An inactive bank, an unknown code and a non-number all
    // give no name rather than an error.
    EXPECT_EQ(*Cheque::activeBankName(db(), QStringLiteral(" 3 ")), QStringLiteral("ملي"));
    EXPECT_EQ(*Cheque::activeBankName(db(), QStringLiteral("4")), std::nullopt);
    EXPECT_EQ(*Cheque::activeBankName(db(), QStringLiteral("9")), std::nullopt);
    EXPECT_EQ(*Cheque::activeBankName(db(), QStringLiteral("x")), std::nullopt);
}

// Every test in the suite runs once per engine, each run named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ChequeBankTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
