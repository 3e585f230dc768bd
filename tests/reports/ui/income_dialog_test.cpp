/*
 * Exercises the income dialog in its four list modes against one patient file that holds a
 * radiology line and a sonography line. SetUp seeds the insurer, patient, tariff item, staff and
 * discount giver, and fixes Today and the ProK/TechK factors on the session. open() then builds
 * and shows a dialog for the chosen List, so one test can open several modes in turn, each in its
 * own block. The tests check each mode's wording and visible controls, the report each mode gives
 * for a chosen person and modality, and the refusals for a bad date and a missing right.
 */
#include "reports/ui/income_dialog.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/report_dialog_run.h"
#include "support/test_database.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;
using List = Tp_daramad::List;

namespace {

// File 1 (Ali Ahmadi, insurer 1 "Tamin"): a radiology line of 03/05/10 by doctor 5, tariff
// 100000 (item 701005: 2 + 3 units), 30000 for the patient after a 5000 discount by giver 3,
// unpaid; and a sonography line of the same day, discounted 2000 by giver 3.
class IncomeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        const char* setup[] = {
            "INSERT INTO organs_m (code, name, active) VALUES (1, 'Tamin', 1)",
            "INSERT INTO register (rid, pid, ins_code) VALUES (1, 101, 1)",
            "INSERT INTO bimar (pid_s, name, family) VALUES (101, 'Ali', 'Ahmadi')",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, rvuverjen) VALUES ('701005', 2, 3, 1)",
            "INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (5, 'Dr Rad', 1, 1)",
            "INSERT INTO g_aks2 (code, name, activ) VALUES (8, 'Dr Sono', 1)",
            "INSERT INTO takhfif (code, name, active) VALUES (3, 'Manager', 1)",
            "INSERT INTO eventsradio (rid, radif, sdate, datep, tozih, tarefeh, pardakhtibimar, pardakhtibimeh, "
            "takhfifmab, takhfifzar, takhfifcode, pezeshk_p, rvucode, rvuverjen, tedadgrafi) "
            "VALUES (1, 10, '03/05/10', '03/05/10', '03/05/11', 100000, 30000, 65000, 5000, 14, 3, 5, '701005', 1, 1)",
            "INSERT INTO eventssono (rid, radif, sdate, datep, tozih, tarefeh, pardakhtibimar, pardakhtibimeh, "
            "takhfifmab, takhfifzar, takhfifcode, pezeshk_p, rvucode, rvuverjen, tedadgrafi) "
            "VALUES (1, 30, '03/05/10', '03/05/10', '03/05/11', 40000, 38000, 0, 2000, 5, 3, 8, '701005', 1, 1)",
        };
        // Streaming sql into the failure names the statement that broke, since every insert shares
        // this one assertion.
        for (const char* sql : setup)
            ASSERT_TRUE(db().exec(sql)) << sql;
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
        // Today is pinned so the dialog sees a fixed date. ProK and TechK are the factors that the
        // unit columns of the radiology row are checked against.
        session_->Today = QStringLiteral("03/07/01");
        session_->ProK = 1000;
        session_->TechK = 100;
    }
    Database& db() { return test_.db(); }

    // Each call makes its own dialog, shown and active, and hands ownership to the caller, so it
    // is destroyed at the end of the caller's block.
    std::unique_ptr<Tp_daramad> open(List list)
    {
        auto dialog = std::make_unique<Tp_daramad>(*session_, list);
        showActive(dialog.get());
        return dialog;
    }
    // The defaults span all of month 03/05, which holds every seeded line.
    static void setPeriod(QWidget* dialog, const char* from = "03/05/01", const char* to = "03/05/31")
    {
        child<QLineEdit>(dialog, "MEdit1")->setText(from);
        child<QLineEdit>(dialog, "MEdit2")->setText(to);
    }
    // Types a code into the person's box and leaves it, as the user would.
    static void choose(QWidget* dialog, const char* code)
    {
        auto* box = child<QLineEdit>(dialog, "c_g_aks");
        // The box needs the focus before typing, and Return must follow so the code is taken as
        // the user would leave it. The later checks expect n_g_aks to be filled by this path, and
        // the wait lets that happen.
        box->setFocus();
        type(box, code);
        press(dialog, Qt::Key_Return);
        QTest::qWait(30);
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
};

}  // namespace

TEST_F(IncomeDialogTest, EachListIsWordedAndOfferedItsOwnChoices)
{
    const struct {
        List list;
        const char* caption;
        const char* personLabel;  // empty: no person is asked for
        bool modality;
    } cases[] = {
        {List::RadiologyIncome, "تعيين محدوده ليست درامد راديولوژي و ماموگرافي", "پزشك :", false},
        {List::SonographyIncome, "تعيين محدوده ليست درامد سونوگرافي", "پزشك :", false},
        {List::Discounts, "تعيين محدوده ليست تخفيفات", "تخفيف دهنده:", true},
        {List::Debtors, "تعيين محدوده ليست بدهكاران", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto dialog = open(c.list);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(focusName(dialog.get()), "MEdit1");
        // An empty personLabel marks a list that asks for no person, so the label and both person
        // boxes must then all be hidden.
        const bool person = *c.personLabel != 0;
        EXPECT_EQ(child<QLabel>(dialog.get(), "Label4")->isVisible(), person);
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "c_g_aks")->isVisible(), person);
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "n_g_aks")->isVisible(), person);
        if (person) {
            EXPECT_EQ(child<QLabel>(dialog.get(), "Label4")->text(), QString::fromUtf8(c.personLabel));
        }
        // Only the discount and debtor lists show the R/S modality choice. R starts checked in
        // every mode, including the modes where it is hidden.
        EXPECT_EQ(child<QRadioButton>(dialog.get(), "R")->isVisible(), c.modality);
        EXPECT_EQ(child<QRadioButton>(dialog.get(), "S")->isVisible(), c.modality);
        EXPECT_TRUE(child<QRadioButton>(dialog.get(), "R")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(dialog.get(), "RadioButton1")->isChecked());
        EXPECT_EQ(child<QRadioButton>(dialog.get(), "RadioButton3")->text(), QStringLiteral("تاريخ پاسخ"));
    }
}

TEST_F(IncomeDialogTest, ShowsTheListChosenWithThePersonAndTheModality)
{
    const QString period = QStringLiteral("03/05/01   لغايت  :  03/05/31");
    {
        // The income list's doctor is looked up among the radiologists, and named in the title.
        auto dialog = open(List::RadiologyIncome);
        setPeriod(dialog.get());
        choose(dialog.get(), "5");
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "n_g_aks")->text(), "Dr Rad");
        // Worked row: "2,000" and "300" match item 701005's 2 professional units times ProK 1000
        // and 3 technical units times TechK 100. 65,000, 30,000 and 5,000 are the line's
        // pardakhtibimeh, pardakhtibimar and takhfifmab.
        EXPECT_EQ(showReport(dialog.get()),
                  (QStringList{QStringLiteral("ليست درامد راديولوژي و ماموگرافي بيماران از تاريخ ") + period +
                                   QStringLiteral("   پزشك : Dr Rad"),
                               "1", isolateLeftToRight("Tamin")} +
                      QStringList{"1", "1", "100,000", "2,000", "300", "65,000", "30,000", "5,000"}));
    }
    {
        // The sonography income's doctors are the sonography staff: a radiologist's code is unknown.
        auto dialog = open(List::SonographyIncome);
        setPeriod(dialog.get());
        child<QLineEdit>(dialog.get(), "c_g_aks")->setText("5");
        // Code 5 exists only in g_aks, so the sonography list refuses it when the report is asked
        // for. Code 8, from g_aks2, is accepted and named in the title.
        EXPECT_EQ(showReport(dialog.get()), QStringList{QStringLiteral(". اين كد موجود نمي باشد")});
        child<QLineEdit>(dialog.get(), "c_g_aks")->setText("8");
        EXPECT_EQ(showReport(dialog.get()).value(0),
                  QStringLiteral("ليست درامد سونوگرافي بيماران از تاريخ ") + period +
                      QStringLiteral("   پزشك : Dr Sono"));
    }
    {
        auto dialog = open(List::Discounts);
        setPeriod(dialog.get());
        choose(dialog.get(), "3");
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "n_g_aks")->text(), "Manager");
        // Choosing S moves the discount list to the sonography line. Its row shows radif 30, the
        // takhfifmab of 2,000 and the takhfifzar of 5.
        child<QRadioButton>(dialog.get(), "S")->setChecked(true);
        EXPECT_EQ(showReport(dialog.get()),
                  (QStringList{QStringLiteral("ليست تخفيفات سونوگرافي بيماران از تاريخ ") + period +
                                   QStringLiteral("   تخفيف دهنده : Manager"),
                               "1", "30", "1", isolateLeftToRight("Ali Ahmadi"), isolateLeftToRight("Manager"),
                               "2,000", "5"}));
    }
    {
        // Read on the answer date, the radiology line of 03/05/11 is outside 03/05/01-03/05/10.
        auto dialog = open(List::Debtors);
        setPeriod(dialog.get());
        // Read on the default date, the period holds the radiology line, whose patient share of
        // 30,000 appears twice with an empty cell between.
        EXPECT_EQ(showReport(dialog.get()),
                  (QStringList{QStringLiteral("ليست بدهكاران راديولوژي و ماموگرافي  از تاريخ ") + period, "1", "10",
                               "1", isolateLeftToRight("Ali Ahmadi"), "30,000", "", "30,000"}));
        setPeriod(dialog.get(), "03/05/01", "03/05/10");
        child<QRadioButton>(dialog.get(), "RadioButton3")->setChecked(true);
        // mid(1) skips the title, so an empty remainder means no row was printed.
        EXPECT_EQ(showReport(dialog.get()).mid(1), QStringList{});
    }
}

TEST_F(IncomeDialogTest, RefusesABadDateAndAUserWithoutTheRight)
{
    auto dialog = open(List::RadiologyIncome);
    EXPECT_EQ(showReport(dialog.get()), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
    // Month 13 makes the end date invalid, and the focus moves to MEdit2, the box at fault.
    setPeriod(dialog.get(), "03/05/01", "03/13/01");
    EXPECT_EQ(showReport(dialog.get()), QStringList{QStringLiteral("تاريخ وارد شده نادرست مي باشد")});
    EXPECT_EQ(focusName(dialog.get()), "MEdit2");

    setPeriod(dialog.get());
    // The rights are cleared only after a valid period is restored, so the refusal seen can come
    // only from the missing right.
    session_->CurrentRights = UserRights{};
    EXPECT_EQ(showReport(dialog.get()), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}
