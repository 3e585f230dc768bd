/*
 * Tests the cashier's payment rules and PaymentStore. The pure helpers (parseAmount,
 * receivedEdited, refundEdited, settle) are checked first without a database. The store is then
 * checked on each engine, reading accounts, refusing saves and writing rows of d_pardakht. The
 * fixture seeds one patient with two radiology lines under file 10, prescription 500. The helpers
 * fields and entry build expected values through the same parsing the form uses, so each
 * comparison covers every box and the derived received and refunded amounts.
 */
#include "reception/payment_store.h"

#include "reception/cashier_seed.h"
#include "shell/session.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace PaymentRules;
namespace seed = cashier_seed;

TEST(PaymentRules, AmountBoxesAreReadAsWholeRialsOrRefused)
{
    // Each case pairs a box's text with the amount read from it; nullopt means the text is
    // refused. Blank and whitespace read as 0, surrounding spaces are trimmed and Persian digits
    // count as digits. A sign, an exponent, a thousands separator and a 19-digit number are all
    // refused.
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"", 0},
        {"  ", 0},
        {"0", 0},
        {" 120500 ", 120500},
        {"99999999999", 99'999'999'999},
        {"۱۲۰۵۰۰", 120500},  // typed on a Persian layout
        {"12a", std::nullopt},
        {"-5", std::nullopt},
        {"1e3", std::nullopt},
        {"12,000", std::nullopt},
        {"1234567890123456789", std::nullopt},
    };
    // The streamed text names the failing case, since the loop runs every row in one test.
    for (const auto& c : cases)
        EXPECT_EQ(parseAmount(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Builds the state a form reaches after its boxes hold these texts. receivedLeft fills the derived
// received amount, and refunded is parsed from the refund box. Expected and actual values
// therefore pass through the same rules before EXPECT_EQ compares them.
AmountFields fields(const char* cash, const char* voucher, const char* cheque, const char* refund)
{
    AmountFields f;
    f.cash = QString::fromUtf8(cash);
    f.voucher = QString::fromUtf8(voucher);
    f.cheque = QString::fromUtf8(cheque);
    f.refund = QString::fromUtf8(refund);
    f = receivedLeft(f);
    f.refunded = parseAmount(f.refund);
    return f;
}

TEST(PaymentRules, EachEditMovesTheOtherBoxesAsTheCashierExpects)
{
    using Edit = std::function<AmountFields(AmountFields)>;
    // Each case starts from one state, applies one edit and expects the whole AmountFields
    // afterwards. Cash, voucher and cheque are added into received. A non-zero refund empties what
    // is received, and typing a received amount zeroes the refund. An emptied box is stored as
    // "0". Text that cannot be read is kept as typed.
    const struct {
        const char* what;
        AmountFields before;
        Edit edit;
        AmountFields after;
    } cases[] = {
        {"cash typed counts with voucher and cheque", fields("0", "2000", "3000", "0"),
         [](AmountFields f) { return receivedEdited(f, ReceivedField::Cash, QStringLiteral("5000")); },
         fields("5000", "2000", "3000", "0")},
        {"typing cash after a refund clears the refund", fields("0", "0", "0", "700"),
         [](AmountFields f) { return receivedEdited(f, ReceivedField::Cash, QStringLiteral("1")); },
         fields("1", "0", "0", "0")},
        {"an emptied voucher box becomes 0 and keeps the refund", fields("0", "500", "0", "0"),
         [](AmountFields f) { return receivedEdited(f, ReceivedField::Voucher, QString()); },
         fields("0", "0", "0", "0")},
        {"a refund zeroes what is received", fields("5000", "2000", "3000", "0"),
         [](AmountFields f) { return refundEdited(f, QStringLiteral("700")); }, fields("0", "0", "0", "700")},
        {"a refund of 0 leaves what is received", fields("5000", "0", "0", "0"),
         [](AmountFields f) { return refundEdited(f, QStringLiteral("0")); }, fields("5000", "0", "0", "0")},
        {"an emptied refund becomes 0", fields("0", "0", "0", "700"),
         [](AmountFields f) { return refundEdited(f, QString()); }, fields("0", "0", "0", "0")},
        {"text in the cheque box leaves nothing counted", fields("5000", "0", "0", "0"),
         [](AmountFields f) { return receivedEdited(f, ReceivedField::Cheque, QStringLiteral("x")); },
         fields("5000", "0", "x", "0")},
    };
    for (const auto& c : cases) {
        const AmountFields got = c.edit(c.before);
        EXPECT_EQ(got, c.after) << c.what;
    }
    // Received is left empty when any box cannot be read, and otherwise it is the plain sum: 1 + 2
    // + 3 = 6.
    EXPECT_EQ(fields("5000", "0", "x", "0").received, std::nullopt);
    EXPECT_EQ(fields("1", "2", "3", "0").received, 6);
}

// settle puts a debt in the cash box and a credit in the refund box. With neither, every box holds
// 0.
TEST(PaymentRules, TheFormOpensReadyToSettleTheAccount)
{
    EXPECT_EQ(settle(120500, 0), fields("120500", "0", "0", "0"));
    EXPECT_EQ(settle(0, 50000), fields("0", "0", "0", "50000"));
    EXPECT_EQ(settle(0, 0), fields("0", "0", "0", "0"));
}

class PaymentStoreTest : public EngineTest {
protected:
    // When openDatabase fails, nothing is seeded and no session is made.
    void SetUp() override
    {
        if (!openDatabase())
            return;
        session_ = std::make_unique<Session>(db());
        // Every saved row is expected to carry this user code in opr.
        session_->CurrentUserCode = 7;
        seed::patient(db(), 10, QStringLiteral("مريم"), QStringLiteral("احمدي"));
        seed::service(db(), 101, QStringLiteral("گرافي قفسه سينه"));
        // Two lines: 120 300 owed in all (a count of 2 doubles the first).
        seed::line(db(), {10, 500, 101, 2, 100000, 40000, 50000});
        // 2 × 50 000 + 20 300 = 120 300. The line with a null count is counted once.
        seed::line(db(), {10, 500, 101, QVariant(), 40000, 19700, 20300});
    }

    PaymentStore store() { return PaymentStore(*session_); }

    // A payment as the form holds it after loading file 10 with prescription 500.
    PaymentEntry entry(const char* cash, const char* voucher, const char* cheque, const char* refund)
    {
        PaymentEntry e;
        e.group = reception::ServiceGroup::Radiology;
        e.fileNumber = QStringLiteral("10");
        e.prescription = QStringLiteral("500");
        e.patientLoaded = true;
        e.amounts = fields(cash, voucher, cheque, refund);
        return e;
    }

    ChequeDetails cheque(qint64 amount)
    {
        ChequeDetails c;
        c.serial = 778899;
        c.date = QStringLiteral("03/06/15");
        c.account = QStringLiteral("0101-22");
        c.amount = amount;
        c.bank = 3;
        c.branch = QStringLiteral("مركزي");
        c.payee = QStringLiteral("مركز");
        c.holder = QStringLiteral("احمدي");
        return c;
    }

    // The rows are ordered by par_shodeh, then barghasht, both descending, so the largest receipt
    // comes first. A failed query fails the test and returns no rows.
    Rows paymentRows()
    {
        auto rows = db().query(QStringLiteral("SELECT rid, radif, tservice, opr, mab_naghd, mab_bon, mab_check, "
                                              "par_shodeh, barghasht, bedehi, talab, checkno, checkdate, sh_hesab, "
                                              "bank, shobeh, vajh, saheb_hesab, check_pas, pardate, par_time "
                                              "FROM d_pardakht ORDER BY par_shodeh DESC, barghasht DESC"));
        EXPECT_TRUE(rows) << rows.message().toStdString();
        return rows ? *rows : Rows{};
    }

    std::unique_ptr<Session> session_;
};

TEST_P(PaymentStoreTest, TheAccountIsReadForTheFileAndItsPatient)
{
    auto patient = store().loadPatient(QStringLiteral("10"));
    ASSERT_TRUE(patient) << patient.message().toStdString();
    EXPECT_EQ(patient->name, QStringLiteral("مريم احمدي"));

    // The refusal points the form at the sh_p field.
    auto unknown = store().loadPatient(QStringLiteral("11"));
    EXPECT_EQ(unknown.message(), payment_text::unknownPatient);
    EXPECT_EQ(unknown.status().field(), QStringLiteral("sh_p"));

    // 120 300 owed shows as a debt of 120 500, and the cash box opens with it.
    auto account = store().account(reception::ServiceGroup::Radiology, QStringLiteral("10"));
    ASSERT_TRUE(account) << account.message().toStdString();
    EXPECT_EQ(account->cost, 120300);
    // The rounding here moves 120 300 up to 120 500. The cost itself stays unrounded.
    EXPECT_EQ(account->debt, 120500);
    EXPECT_EQ(account->credit, 0);
    EXPECT_EQ(settle(account->debt, account->credit).cash, QStringLiteral("120500"));

    // Paid 150 000: a credit of 29 700, which opens in the refund box.
    seed::payment(db(), {10, 500, 1, 150000});
    account = store().account(reception::ServiceGroup::Radiology, QStringLiteral("10"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->debt, 0);
    // 150 000 paid against 120 300 owed leaves 29 700. Unlike the debt, the credit is not rounded.
    EXPECT_EQ(account->credit, 29700);
    EXPECT_EQ(settle(account->debt, account->credit), fields("0", "0", "0", "29700"));
    // Sonography payments are another account.
    EXPECT_EQ(store().account(reception::ServiceGroup::Sonography, QStringLiteral("10"))->credit, 0);
}

TEST_P(PaymentStoreTest, EachSaveCheckRefusesInItsOrderAndWritesNothing)
{
    // This seeded payment of 1 000 is the ceiling for refunds in these cases, and it is the only
    // row the refusals may leave.
    seed::payment(db(), {10, 500, 1, 1000});
    // Each case breaks one part of an otherwise valid entry. The message and the focus field show
    // which check caught it. None may be reported as a system failure.
    const struct {
        const char* what;
        std::function<void(PaymentEntry&)> change;
        QString message;
        const char* focus;
    } cases[] = {
        {"nothing to record", [](PaymentEntry& e) { e.amounts = fields("0", "", "0", "0"); }, payment_text::notEnough,
         "sh_p"},
        {"no file", [](PaymentEntry& e) { e.fileNumber.clear(); }, payment_text::notEnough, "sh_p"},
        {"no patient loaded", [](PaymentEntry& e) { e.patientLoaded = false; }, payment_text::notEnough, "sh_p"},
        {"no prescription", [](PaymentEntry& e) { e.prescription = QStringLiteral(" "); }, payment_text::notEnough,
         "sh_p"},
        {"received above the largest amount",
         [](PaymentEntry& e) { e.amounts = fields("99999999999", "1", "0", "0"); }, payment_text::badReceived,
         "mab_naghd"},
        {"text in the cash box", [](PaymentEntry& e) { e.amounts = fields("12a", "0", "0", "0"); },
         payment_text::badReceived, "mab_naghd"},
        {"text in the refund box", [](PaymentEntry& e) { e.amounts = fields("0", "0", "0", "5x"); },
         payment_text::badRefund, "barghast"},
        {"a refund above the largest amount",
         [](PaymentEntry& e) { e.amounts = fields("0", "0", "0", "100000000000"); }, payment_text::badRefund,
         "barghast"},
        {"a refund above what was paid", [](PaymentEntry& e) { e.amounts = fields("0", "0", "0", "1001"); },
         payment_text::refundAboveReceived, "barghast"},
        {"a cheque amount without its details", [](PaymentEntry& e) { e.amounts = fields("0", "0", "5000", "0"); },
         payment_text::badValue, "mab_naghd"},
    };
    // A fresh entry with 100 in cash is made for every case, so no change leaks into the next one.
    for (const auto& c : cases) {
        PaymentEntry e = entry("100", "0", "0", "0");
        c.change(e);
        const Status s = store().save(e);
        EXPECT_EQ(s.message(), c.message) << c.what;
        EXPECT_EQ(s.field(), QString::fromLatin1(c.focus)) << c.what;
        EXPECT_FALSE(s.isSystemFailure()) << c.what;
    }
    // Still one row: every refused save wrote nothing.
    EXPECT_EQ(seed::count(db(), QStringLiteral("d_pardakht")), 1);
    // Only some refusals are raised in a message box. This one is, while notEnough is not.
    EXPECT_TRUE(PaymentStore::shownInMessageBox(Status::failure(payment_text::refundAboveReceived)));
    EXPECT_FALSE(PaymentStore::shownInMessageBox(Status::failure(payment_text::notEnough)));

    // Exactly what was paid can be paid back.
    ASSERT_TRUE(store().save(entry("0", "0", "0", "1000")));
    EXPECT_EQ(seed::count(db(), QStringLiteral("d_pardakht")), 2);
}

// The radiology entry writes every column it carries. The sonography entry checks which columns
// stay empty when there is no cheque.
TEST_P(PaymentStoreTest, OnePaymentIsOneRowWithTheChequeItCarries)
{
    PaymentEntry e = entry("100000", "20000", "5000", "0");
    e.debt = 120500;
    // The row takes its cheque amount from the box: 5 000, not 4 000.
    e.cheque = cheque(4000);  // the cheque form's amount differs: what is counted is written
    const Status s = store().save(e);
    ASSERT_TRUE(s) << s.message().toStdString();

    // A cash payment of a sonography line carries no cheque columns.
    PaymentEntry sono = entry("3000", "0", "0", "0");
    sono.group = reception::ServiceGroup::Sonography;
    sono.credit = 50;
    sono.cheque = cheque(9);  // details kept from an earlier cheque are not written without an amount
    ASSERT_TRUE(store().save(sono));

    const Rows rows = paymentRows();
    ASSERT_EQ(rows.size(), 2);
    auto at = [&](int row, const char* column) { return rows.value(row, QString::fromLatin1(column)); };
    EXPECT_EQ(at(0, "rid").toLongLong(), 10);
    EXPECT_EQ(at(0, "radif").toLongLong(), 500);
    EXPECT_EQ(at(0, "tservice").toInt(), 1);
    EXPECT_EQ(at(0, "opr").toInt(), 7);
    EXPECT_EQ(at(0, "mab_naghd").toLongLong(), 100000);
    EXPECT_EQ(at(0, "mab_bon").toLongLong(), 20000);
    EXPECT_EQ(at(0, "mab_check").toLongLong(), 5000);
    // 100 000 + 20 000 + 5 000 = 125 000.
    EXPECT_EQ(at(0, "par_shodeh").toLongLong(), 125000);
    EXPECT_EQ(at(0, "barghasht").toLongLong(), 0);
    EXPECT_EQ(at(0, "bedehi").toLongLong(), 120500);
    EXPECT_EQ(at(0, "checkno").toLongLong(), 778899);
    EXPECT_EQ(at(0, "checkdate").toString(), QStringLiteral("03/06/15"));
    EXPECT_EQ(at(0, "sh_hesab").toString(), QStringLiteral("0101-22"));
    EXPECT_EQ(at(0, "bank").toInt(), 3);
    EXPECT_EQ(at(0, "shobeh").toString(), QStringLiteral("مركزي"));
    EXPECT_EQ(at(0, "vajh").toString(), QStringLiteral("مركز"));
    EXPECT_EQ(at(0, "saheb_hesab").toString(), QStringLiteral("احمدي"));
    // Written when the payment carries a cheque. On the sonography row without one it stays null.
    EXPECT_EQ(at(0, "check_pas").toInt(), 2);
    EXPECT_EQ(at(0, "pardate").toString(), *session_->ServerDate());
    // Only the length of the time text is checked, not its value.
    EXPECT_EQ(at(0, "par_time").toString().size(), 5);

    // Because of the descending sort, row 1 is the 3 000 sonography payment.
    EXPECT_EQ(at(1, "tservice").toInt(), 2);
    EXPECT_EQ(at(1, "mab_check").toLongLong(), 0);
    // The credit set on the entry is written to talab.
    EXPECT_EQ(at(1, "talab").toLongLong(), 50);
    EXPECT_TRUE(at(1, "checkno").isNull());
    EXPECT_TRUE(at(1, "check_pas").isNull());

    // payments lists both rows for the file, whatever their group.
    auto grid = store().payments(QStringLiteral("10"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->size(), 2u);
    EXPECT_EQ((*grid)[0].prescription, QStringLiteral("500"));
    // Only the radiology row counts in the radiology account.
    EXPECT_EQ(store().account(reception::ServiceGroup::Radiology, QStringLiteral("10"))->received, 125000);
}

TEST_P(PaymentStoreTest, APaymentCanBeRecordedWithoutTheForm)
{
    // recordPayment saves from a PaymentRequest without the form's text boxes. 100 000 in cash
    // plus a 20 500 cheque settles the 120 500 debt exactly.
    PaymentRequest r;
    r.fileNumber = 10;
    r.prescription = 500;
    r.cash = 100000;
    r.cheque = cheque(20500);
    ASSERT_TRUE(recordPayment(*session_, r));
    // It stored the debt of the account as it was before the payment.
    EXPECT_EQ(paymentRows().value(0, QStringLiteral("bedehi")).toLongLong(), 120500);
    // With no cheque box in the request, the cheque's own amount is written.
    EXPECT_EQ(paymentRows().value(0, QStringLiteral("mab_check")).toLongLong(), 20500);
    EXPECT_EQ(store().account(reception::ServiceGroup::Radiology, QStringLiteral("10"))->debt, 0);

    PaymentRequest back;
    back.fileNumber = 10;
    back.prescription = 500;
    // 120 501 is one more than the 120 500 received for this file.
    back.refund = 120501;
    EXPECT_EQ(recordPayment(*session_, back).message(), payment_text::refundAboveReceived);
    // The refund is still too large, yet the unknown file is reported. The patient is checked
    // before the refund.
    back.fileNumber = 99;
    EXPECT_EQ(recordPayment(*session_, back).message(), payment_text::unknownPatient);
    // Only the first request was written; both refused requests left no row.
    EXPECT_EQ(seed::count(db(), QStringLiteral("d_pardakht")), 1);
}

TEST_P(PaymentStoreTest, TheFileLinesOfferTheirPrescriptions)
{
    // Prescription 900 is seeded in the sonography lines, so each group lists only its own
    // prescriptions.
    seed::line(db(), {10, 900, 101, 1, 5, 0, 5}, /*sono=*/true);
    auto radiology = store().fileLines(reception::ServiceGroup::Radiology, QStringLiteral("10"));
    ASSERT_TRUE(radiology) << radiology.message().toStdString();
    ASSERT_EQ(radiology->size(), 2u);
    // Both radiology lines come from prescription 500, so each offers the same prescription.
    EXPECT_EQ(radiology->at(0).prescription, 500);
    EXPECT_EQ(radiology->at(0).serviceName, QStringLiteral("گرافي قفسه سينه"));
    auto sono = store().fileLines(reception::ServiceGroup::Sonography, QStringLiteral("10"));
    ASSERT_TRUE(sono);
    ASSERT_EQ(sono->size(), 1u);
    EXPECT_EQ(sono->at(0).prescription, 900);
    // With no file number the result is an empty list, not an error.
    EXPECT_TRUE(store().fileLines(reception::ServiceGroup::Radiology, QString())->empty());
}

// Each TEST_P above runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, PaymentStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
