/*
 * Drives the cash-box report dialog Tp_karkerd_sandogh through its named boxes on an SQLite
 * database holding two cashiers and three payments. SetUp installs the schema, fills the data,
 * gives the session every right and shows the dialog. Tests type into the boxes and leave them
 * with Enter through leave. They read what showReport returns: the title first, then the cells of
 * the listed lines. The checks cover the opening state, date and time validation, the time window,
 * the cashier filter, the totals-only mode and the rights check.
 */
#include "reports/ui/cash_box_dialog.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/report_dialog_run.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Cashier 5 took 200 for radiology on 03/05/10 at 18:00; cashier 6 took 10 for sonography the
// same day at 19:00 and 30 on 03/05/11 at 09:00.
class CashBoxDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        ASSERT_TRUE(db().exec("INSERT INTO t_user (code, name, pass) VALUES (5, 'Sara', 'x'), (6, 'Reza', 'y')"));
        ASSERT_TRUE(db().exec("INSERT INTO d_pardakht (rid, radif, tservice, opr, pardate, par_time, mab_naghd, "
                              "mab_check, mab_bon, barghasht) VALUES (70, 1, 1, 5, '03/05/10', '18:00', 200, 0, 0, 0), "
                              "(71, 2, 2, 6, '03/05/10', '19:00', 10, 0, 0, 0), "
                              "(72, 3, 2, 6, '03/05/11', '09:00', 30, 0, 0, 0)"));
        // The dialog takes the session by reference. Members are destroyed in reverse order, so
        // dialog_ goes before session_, and test_'s database outlives both.
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
        dialog_ = std::make_unique<Tp_karkerd_sandogh>(*session_);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }
    // The prescription numbers (the sixth of eleven cells) of the lines shown.
    static QStringList prescriptions(const QStringList& shown)
    {
        QStringList out;
        // Entry 0 is the title, so the first line's sixth cell is at 1+5 = 6, and each later
        // line's is 11 entries on.
        for (int i = 1 + 5; i < shown.size(); i += 11)
            out << shown.at(i);
        return out;
    }
    // Leaves the focused box with Enter, and tells what the error strip said.
    QStringList leave()
    {
        QStringList said;
        // The watch records an error strip's text and rejects any dialog that opens, so nothing
        // modal blocks the test. It lives until return, so it covers the qWait that lets the key
        // and its effects be handled.
        ModalWatch watch([&said](QWidget* w) {
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                said << strip->message();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
        press(dialog_.get(), Qt::Key_Return);
        QTest::qWait(30);
        return said;
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tp_karkerd_sandogh> dialog_;
};

}  // namespace

TEST_F(CashBoxDialogTest, OpensOnTodayWithTheFullListAndRefusesABlankDate)
{
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("كاركرد صندوق"));
    const auto today = session_->ServerDate();
    ASSERT_TRUE(today);
    // Both dates start at the server date read through the session, and both time boxes start
    // blank.
    EXPECT_EQ(box("MEdit1")->text(), *today);
    EXPECT_EQ(box("MEdit2")->text(), *today);
    EXPECT_EQ(box("MaskEdit1")->text(), QStringLiteral("  :  "));
    EXPECT_EQ(box("MaskEdit2")->text(), QStringLiteral("  :  "));
    EXPECT_TRUE(child<QRadioButton>(dialog_.get(), "R_kamel")->isChecked());
    EXPECT_EQ(focusName(dialog_.get()), "MEdit1");

    // Enter goes from a date to its time.
    EXPECT_TRUE(leave().isEmpty());
    EXPECT_EQ(focusName(dialog_.get()), "MaskEdit1");

    box("MEdit2")->setText("  /  /  ");
    // A blank end date is refused with focus put on MEdit1, not on the blank box.
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("اطلاعات ناقص مي باشند")});
    EXPECT_EQ(focusName(dialog_.get()), "MEdit1");
}

TEST_F(CashBoxDialogTest, ListsThePaymentsBetweenTheTimesAndOfTheCashierChosen)
{
    box("MEdit1")->setText("03/05/10");
    box("MEdit2")->setText("03/05/11");
    box("MaskEdit1")->setText("18:30");
    box("MaskEdit2")->setText("09:00");
    // The start time binds to the start date and the end time to the end date. Payment 1 at 18:00
    // on 03/05/10 falls before 18:30, payment 2 at 19:00 is in, and payment 3 at exactly 09:00 on
    // 03/05/11 is still in. That leaves prescriptions 2 and 3.
    QStringList shown = showReport(dialog_.get());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("كاركرد صندوق از تاريخ :  03/05/10 ساعت 18:30  لغايت تاريخ :   "
                                            "03/05/11 ساعت 09:00"));
    EXPECT_EQ(prescriptions(shown), (QStringList{"2", "3"}));

    // A time the clock does not have is refused at its box.
    box("MaskEdit2")->setText("25:00");
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("ساعت وارد شده نادرست مي باشد")});
    EXPECT_EQ(focusName(dialog_.get()), "MaskEdit2");

    // One time alone: whole days, and the other box is cleared.
    box("MaskEdit2")->clear();
    box("c_opr")->setFocus();
    type(box("c_opr"), "6");
    EXPECT_TRUE(leave().isEmpty());
    EXPECT_EQ(box("n_opr")->text(), "Reza");
    // MaskEdit1 still holds 18:30 while MaskEdit2 is blank, so the report drops the times and
    // clears MaskEdit1. Cashier 6 alone leaves payments 2 and 3, and the cashier's name is added
    // to the title.
    shown = showReport(dialog_.get());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("كاركرد صندوق از تاريخ :  03/05/10  لغايت تاريخ :   03/05/11"
                                            "    صندوقدار :  Reza"));
    EXPECT_EQ(prescriptions(shown), (QStringList{"2", "3"}));
    EXPECT_EQ(box("MaskEdit1")->text(), QStringLiteral("  :  "));

    // The totals only: no line, but the sums of all of them.
    child<QRadioButton>(dialog_.get(), "R_sarjam")->setChecked(true);
    // In totals mode, showReport returns only the title. The summary adds cashier 6's sonography
    // payments, 10 + 30 = 40.
    EXPECT_EQ(showReport(dialog_.get()).size(), 1);
    const QStringList summary = showReport(dialog_.get(), report::BandKind::Summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("مجموع سونو:")));
    EXPECT_TRUE(summary.contains(QStringLiteral("40")));

    // An unknown cashier is refused as the box is left.
    box("c_opr")->setFocus();
    box("c_opr")->setText("99");
    EXPECT_EQ(leave(), QStringList{QStringLiteral(". اين كد موجود نمي باشد")});
    EXPECT_EQ(box("n_opr")->text(), QString());

    // An empty UserRights holds no right, so the same report is now refused.
    session_->CurrentRights = UserRights{};
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}
