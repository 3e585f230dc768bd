/*
 * Tests the payments form and the discount-ledger form by driving their widgets on a SQLite
 * database seeded with file 10, prescription 500 and bank 3. The payments form is opened with
 * prepare() for a file and a prescription, fills the account boxes and a suggested cash amount,
 * and F2 writes a row to d_pardakht, which payments() reads back. ModalWatch catches the modal
 * windows the form raises, such as messages, the cheque form, the line list and the ledger, and
 * either records them or hands them to a callback. The ledger fixture extends the payments fixture
 * with two discount givers and one stored discount.
 */
#include "reception/ui/payments_form.h"

#include "database/schema_installer.h"
#include "reception/cashier_seed.h"
#include "reception/ui/cheque_form.h"
#include "reception/ui/discount_ledger_form.h"
#include "shell/session.h"
#include "shell/ui/line_list.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/message_strip.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace seed = cashier_seed;
namespace text = payment_text;

class PaymentsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        session_ = std::make_unique<Session>(db());
        // Every saved payment records this user code in opr.
        session_->CurrentUserCode = 3;
        seed::patient(db(), 10, QStringLiteral("مريم"), QStringLiteral("احمدي"));
        seed::service(db(), 101, QStringLiteral("گرافي قفسه سينه"));
        // 120 300 owed, shown as a debt of 120 500.
        seed::line(db(), {10, 500, 101, 2, 100000, 40000, 50000});
        // Patient shares: 2 × 50000 + 20300 = 120300 owed in all.
        seed::line(db(), {10, 500, 101, 1, 40000, 19700, 20300});
        seed::bank(db(), 3, QStringLiteral("ملي"));
        form_ = std::make_unique<Tpar_kol>(*session_);
    }

    Database& db() { return test_.db(); }
    Tpar_kol* form() { return form_.get(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(form(), name); }
    QString shown(const char* name) { return box(name)->text(); }

    // Replaces a box's text from the keyboard.
    void retype(const char* name, const char* digits)
    {
        QLineEdit* b = box(name);
        b->setFocus(Qt::OtherFocusReason);
        b->selectAll();
        QTest::keyClicks(b, QString::fromLatin1(digits));
    }

    void open(const char* file, const char* prescription)
    {
        // prepare loads the file and prescription before the form is shown; empty values leave
        // those boxes for the user to fill.
        form()->prepare(reception::ServiceGroup::Radiology, QString::fromLatin1(file), QString::fromLatin1(prescription));
        showActive(form());
    }

    Rows payments()
    {
        auto rows = db().query(QStringLiteral("SELECT radif, opr, mab_naghd, mab_check, par_shodeh, barghasht, bedehi, "
                                              "checkno, bank, check_pas FROM d_pardakht"));
        // A failed query is reported as a test failure and read as no payments.
        EXPECT_TRUE(rows) << rows.message().toStdString();
        return rows ? *rows : Rows{};
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tpar_kol> form_;
};

TEST_F(PaymentsFormTest, ItOpensReadyToSettleTheDebtAndF2RecordsIt)
{
    open("10", "500");
    EXPECT_EQ(shown("name"), QStringLiteral("مريم احمدي"));
    // The account boxes group amounts as the prints do; the typed amounts stay plain digits.
    EXPECT_EQ(shown("hazineh_kol"), QStringLiteral("120,300"));
    EXPECT_EQ(shown("bedehi_kol"), QStringLiteral("120,500"));
    // The suggested cash is the shown debt of 120500, so F2 alone settles it from the focused cash
    // box.
    EXPECT_EQ(shown("mab_naghd"), QStringLiteral("120500"));
    EXPECT_EQ(shown("barghast"), QStringLiteral("0"));
    EXPECT_EQ(focusName(form()), QStringLiteral("mab_naghd"));
    EXPECT_TRUE(child<QLabel>(form(), "statusDate")->text().startsWith(QStringLiteral("تاريخ جاري: ")));

    ModalWatch messages;
    press(form(), Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{text::saved});
    const Rows rows = payments();
    ASSERT_EQ(rows.size(), 1);
    // par_shodeh is the 120500 paid, and bedehi keeps the debt as it stood before this payment.
    EXPECT_EQ(rows.value(0, QStringLiteral("par_shodeh")).toLongLong(), 120500);
    EXPECT_EQ(rows.value(0, QStringLiteral("bedehi")).toLongLong(), 120500);
    EXPECT_EQ(rows.value(0, QStringLiteral("opr")).toInt(), 3);

    // Cleared for the next payment, with the account read again: 200 paid over.
    EXPECT_EQ(shown("mab_naghd"), QStringLiteral("0"));
    EXPECT_EQ(shown("bedehi_kol"), QStringLiteral("0"));
    // 120500 paid − 120300 owed = 200 credit.
    EXPECT_EQ(shown("talab_kol"), QStringLiteral("200"));
    const QAbstractItemModel* grid = child<QTableView>(form(), "DBGrid1")->model();
    ASSERT_EQ(grid->rowCount(), 1);
    // The amounts paid are grouped by thousands, as the totals above them.
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->index(0, c).data().toString();
    EXPECT_TRUE(cells.contains(QStringLiteral("120,500"))) << cells.join(u'|').toStdString();
    // closed() reports the account as it stands after the last save.
    EXPECT_EQ(form()->closed().debt, 0);
    EXPECT_EQ(form()->closed().credit, 200);
}

TEST_F(PaymentsFormTest, ARefundAboveWhatWasPaidIsRefusedAndReturnsToZero)
{
    // The 1000 paid earlier is the most that may be refunded.
    seed::payment(db(), {10, 500, 1, 1000});
    open("10", "500");

    retype("barghast", "5000");
    EXPECT_EQ(shown("mab_naghd"), QStringLiteral("0"));  // a refund zeroes what is received
    ModalWatch messages;
    press(form(), Qt::Key_F2);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("QMessageBox"));
    // The refusal comes as a QMessageBox with the refundAboveReceived text, and no row is added
    // beside the seeded one.
    EXPECT_EQ(messages.messages()[0].text, text::refundAboveReceived);
    EXPECT_EQ(shown("barghast"), QStringLiteral("0"));
    EXPECT_EQ(payments().size(), 1);

    // Typing cash after a refund clears the refund.
    retype("barghast", "700");
    retype("mab_naghd", "1");
    EXPECT_EQ(shown("barghast"), QStringLiteral("0"));
    EXPECT_EQ(shown("mab_naghd"), QStringLiteral("1"));
}

TEST_F(PaymentsFormTest, AChequeAmountAsksForTheChequeAndIsWrittenWithIt)
{
    open("10", "500");
    // Cash of 100000 leaves 20500 of the 120500 debt for the cheque.
    retype("mab_naghd", "100000");

    // The first time the cheque form is left without saving; the second time it is filled in and
    // its amount corrected.
    int asked = 0;
    QStringList said;
    // The callback runs for each modal window: the cheque form is worked by the script below, and
    // any other message has its text recorded and is closed.
    ModalWatch watch([&](QWidget* w) {
        if (auto* cheque = qobject_cast<Tchek*>(w)) {
            ++asked;
            // The cheque form opens with the amount typed in mab_ch and with focus in the serial
            // box.
            EXPECT_EQ(cheque->amount(), QStringLiteral("20500"));
            EXPECT_EQ(cheque->focusWidget()->objectName(), QStringLiteral("sereial"));
            // Shown grouped, typed plain.
            auto* amount = child<QLineEdit>(cheque, "mab_chek");
            EXPECT_EQ(amount->text(), QStringLiteral("20,500"));
            amount->setFocus();
            // Focusing the amount box shows plain digits for typing.
            EXPECT_EQ(amount->text(), QStringLiteral("20500"));
            cheque->focusWidget()->clearFocus();
            child<QLineEdit>(cheque, "sereial")->setFocus();
            if (asked == 1) {
                // First pass: cancel, so the cheque amount has no details behind it.
                child<QPushButton>(cheque, "btnCancel")->click();
                return;
            }
            child<QLineEdit>(cheque, "sereial")->setText(QStringLiteral("123456"));
            child<QLineEdit>(cheque, "sh_hesab")->setText(QStringLiteral("77-1"));
            // Lowering the amount to 20000 here is copied back into mab_ch once the cheque is
            // saved.
            child<QLineEdit>(cheque, "mab_chek")->setText(QStringLiteral("20000"));
            child<QLineEdit>(cheque, "c_bank")->setText(QStringLiteral("3"));
            EXPECT_EQ(child<QLineEdit>(cheque, "n_bank")->text(), QStringLiteral("ملي"));
            child<QLineEdit>(cheque, "shobeh")->setText(QStringLiteral("مركزي"));
            child<QLineEdit>(cheque, "vajh")->setText(QStringLiteral("مركز"));
            child<QLineEdit>(cheque, "hesab")->setText(QStringLiteral("احمدي"));
            child<QPushButton>(cheque, "btnSave")->click();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w))
            said << box->windowTitle() + QLatin1Char('|') + box->text();
        else if (auto* strip = qobject_cast<MessageStrip*>(w))
            said << strip->message();
        // Any other window is closed at once so that the test can carry on.
        static_cast<QDialog*>(w)->done(0);
    });

    retype("mab_ch", "20500");
    press(form(), Qt::Key_Tab);
    // waitFor keeps processing events until the callback has seen the cheque form.
    ASSERT_TRUE(waitFor([&] { return asked == 1; }));
    press(form(), Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return said.size() == 1; }));
    // A cheque amount without saved cheque details is refused with badValue under errorTitle;
    // focus returns to the cash box and nothing is written.
    EXPECT_EQ(said[0], text::errorTitle + QLatin1Char('|') + text::badValue);
    EXPECT_EQ(focusName(form()), QStringLiteral("mab_naghd"));
    EXPECT_TRUE(payments().empty());

    // Tabbing out of mab_ch again opens the cheque form a second time.
    box("mab_ch")->setFocus(Qt::OtherFocusReason);
    press(form(), Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return asked == 2; }));
    EXPECT_EQ(shown("mab_ch"), QStringLiteral("20000"));  // as the cheque was confirmed
    press(form(), Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return said.size() == 2; }));
    EXPECT_EQ(said[1], text::saved);

    const Rows rows = payments();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("mab_naghd")).toLongLong(), 100000);
    EXPECT_EQ(rows.value(0, QStringLiteral("mab_check")).toLongLong(), 20000);
    // par_shodeh adds cash and cheque: 100000 + 20000 = 120000.
    EXPECT_EQ(rows.value(0, QStringLiteral("par_shodeh")).toLongLong(), 120000);
    EXPECT_EQ(rows.value(0, QStringLiteral("checkno")).toLongLong(), 123456);
    EXPECT_EQ(rows.value(0, QStringLiteral("bank")).toInt(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("check_pas")).toInt(), 2);
    // The details went with that payment.
    EXPECT_FALSE(form()->chequeForm()->kept());
}

TEST_F(PaymentsFormTest, TheFileNumberIsCheckedAndTheDiscountsNeedOne)
{
    open("", "");
    // With no file given, focus starts in the file box.
    EXPECT_EQ(focusName(form()), QStringLiteral("sh_p"));
    ModalWatch messages;
    press(form(), Qt::Key_F4);
    // F4 opens the discounts ledger only once a file is entered.
    EXPECT_EQ(messages.texts(), QStringList{text::noFileForDiscounts});
    EXPECT_EQ(focusName(form()), QStringLiteral("sh_p"));

    messages.clear();
    QTest::keyClicks(box("sh_p"), QStringLiteral("99"));
    // Leaving the file box checks the number; 99 is no patient, so focus stays in the box.
    press(form(), Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{text::unknownPatient});
    EXPECT_EQ(focusName(form()), QStringLiteral("sh_p"));

    messages.clear();
    retype("sh_p", "10");
    press(form(), Qt::Key_Tab);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(shown("name"), QStringLiteral("مريم احمدي"));
    EXPECT_EQ(shown("bedehi_kol"), QStringLiteral("120,500"));

    press(form(), Qt::Key_F4);
    ASSERT_EQ(messages.messages().size(), 1u);
    // kind names the class of the modal window: F4 opened the discounts ledger.
    EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("Ttakhfif_par"));
}

TEST_F(PaymentsFormTest, PageDownInThePrescriptionTakesItFromTheFileLines)
{
    open("10", "");
    for (bool pick : {true, false}) {
        // Each pass sets up its own watch: the first picks the current line from the list, the
        // second closes the list without one.
        ModalWatch watch([&](QWidget* w) {
            auto* list = qobject_cast<Tbimeh*>(w);
            ASSERT_NE(list, nullptr);
            if (pick)
                list->pickCurrent();
            else
                list->reject();
        });
        box("radif")->setFocus(Qt::OtherFocusReason);
        // PageDown in the prescription box opens the file's lines as a list.
        press(form(), Qt::Key_PageDown);
        // A list left without a line empties the box.
        EXPECT_EQ(shown("radif"), pick ? QStringLiteral("500") : QString());
    }
}

class DiscountLedgerFormTest : public PaymentsFormTest {
protected:
    void SetUp() override
    {
        PaymentsFormTest::SetUp();
        seed::giver(db(), 1, QStringLiteral("مديريت"));
        seed::giver(db(), 2, QStringLiteral("كاركنان"));
        // One stored discount of 20000 from giver 1 on file 10.
        seed::exec(db(), QStringLiteral("INSERT INTO takhfifb (rid, manba, mablagh, tdate) VALUES (10, 1, 20000, '03/05/01')"));
        ledger_ = std::make_unique<Ttakhfif_par>(*session_);
        // prepare(10) loads file 10's discounts and shows the first entry in the edit boxes.
        ledger_->prepare(10);
        showActive(ledger_.get());
    }
    QString shown(const char* name) { return child<QLineEdit>(ledger_.get(), name)->text(); }
    void click(const char* name) { child<QPushButton>(ledger_.get(), name)->click(); }
    int rows() { return child<QTableView>(ledger_.get(), "DBGrid1")->model()->rowCount(); }

    std::unique_ptr<Ttakhfif_par> ledger_;
};

TEST_F(DiscountLedgerFormTest, ANewEntryIsAddedOnceAndAZeroAmountDeletesIt)
{
    Ttakhfif_par* f = ledger_.get();
    // Edit1 totals the file's discounts, grouped by thousands.
    EXPECT_EQ(shown("Edit1"), QStringLiteral("20,000"));
    EXPECT_EQ(shown("Edit100"), QStringLiteral("1"));
    EXPECT_EQ(shown("Edit101"), QStringLiteral("مديريت"));

    // btnNew starts an entry with the giver box focused, the amount at 0 and the date set to
    // today.
    click("btnNew");
    EXPECT_TRUE(f->isNewEntry());
    EXPECT_EQ(focusName(f), QStringLiteral("Edit100"));
    EXPECT_EQ(shown("Edit103"), QStringLiteral("0"));
    EXPECT_EQ(child<MaskEdit>(f, "edit102")->text(), *session_->ServerDate());
    child<QLineEdit>(f, "Edit100")->selectAll();
    QTest::keyClicks(child<QLineEdit>(f, "Edit100"), QStringLiteral("2"));
    // Typing a giver code looks up the giver's name.
    EXPECT_EQ(shown("Edit101"), QStringLiteral("كاركنان"));
    // Return and Down walk the entry boxes in order: giver, date, amount, then Save.
    press(f, Qt::Key_Return);
    EXPECT_EQ(focusName(f), QStringLiteral("edit102"));
    press(f, Qt::Key_Down);
    ASSERT_EQ(focusName(f), QStringLiteral("Edit103"));
    child<QLineEdit>(f, "Edit103")->selectAll();
    QTest::keyClicks(child<QLineEdit>(f, "Edit103"), QStringLiteral("3000"));
    press(f, Qt::Key_Return);
    ASSERT_EQ(focusName(f), QStringLiteral("btnSave"));
    press(f, Qt::Key_Return);

    EXPECT_FALSE(f->isNewEntry());
    EXPECT_EQ(rows(), 2);
    // 20000 + 3000 = 23000 in all after the new entry.
    EXPECT_EQ(shown("Edit1"), QStringLiteral("23,000"));
    EXPECT_EQ(focusName(f), QStringLiteral("DBGrid1"));
    // Saving again changes the entry shown rather than adding another.
    click("btnSave");
    EXPECT_EQ(rows(), 2);

    // A zero amount on save deletes the entry shown, leaving one row and the 20 000 total.
    child<QLineEdit>(f, "Edit103")->setText(QStringLiteral("0"));
    click("btnSave");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(shown("Edit1"), QStringLiteral("20,000"));
    EXPECT_EQ(focusName(f), QStringLiteral("btnNew"));

    // "انصراف" leaves "new" too.
    click("btnNew");
    click("btnCancel");
    EXPECT_FALSE(f->isNewEntry());
    // Cancelling shows the stored entry again, with giver 1.
    EXPECT_EQ(shown("Edit100"), QStringLiteral("1"));
}

}  // namespace
