/*
 * Drives the film-statistics dialog against a fresh SQLite database that holds one film and three
 * uses of it. SetUp installs the schema, seeds the rows, gives the session every right and shows
 * the dialog, so each test starts with it active. The test then walks through the dialog's checks
 * in order: empty dates, a mistyped date, the count for each patient choice, a reversed period, a
 * period with no rows, and last a user without rights.
 */
#include "reports/ui/film_statistics_dialog.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/report_dialog_run.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Film 1 used twice by outpatients and once by an inpatient on 03/05/10.
class FilmStatisticsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        ASSERT_TRUE(db().exec("INSERT INTO film (code, name, activ) VALUES (1, '18x24', 1)"));
        // The three rows differ only in bastary, 0, 0 and 1. That is what makes the count 2 under
        // one patient choice and 3 under the other.
        for (int inpatient : {0, 0, 1})
            ASSERT_TRUE(db().exec("INSERT INTO film_ezafeh_r (radif, code_film, date, bastary) "
                                  "VALUES (1, 1, '03/05/10', ?)",
                                  {inpatient}));
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
        // The dialog is built from the session, so session_ must be filled in first. Because
        // dialog_ is declared after session_, it is destroyed before it.
        dialog_ = std::make_unique<Tp_amar_g>(*session_);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tp_amar_g> dialog_;
};

}  // namespace

TEST_F(FilmStatisticsDialogTest, CountsTheFilmsOfThePatientsChosenAfterCheckingTheDates)
{
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("تعيين محدوده آماري از فيلمهاي مصرفي"));
    EXPECT_EQ(focusName(dialog_.get()), "MEdit1");
    EXPECT_TRUE(child<QRadioButton>(dialog_.get(), "Radio2")->isChecked());
    // With both dates still empty, the report yields a single message line and no title.
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});

    // A date left half typed is completed, and a wrong one is refused as it is left.
    QStringList refused;
    {
        // Any MessageStrip text is recorded, and each dialog that pops up is rejected, so a modal
        // refusal cannot stall the test. The watcher lives only in this block, so later steps run
        // unwatched.
        ModalWatch watch([&refused](QWidget* w) {
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                refused << strip->message();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
        // "03514" fills the mask as 03/51/4 and is completed to 03/51/40. Month 51 is refused as
        // Return leaves the box, and the focus stays on MEdit1.
        type(box("MEdit1"), "03514");
        press(dialog_.get(), Qt::Key_Return);
        QTest::qWait(30);
    }
    EXPECT_EQ(box("MEdit1")->text(), "03/51/40");
    EXPECT_EQ(refused, QStringList{QStringLiteral("تاريخ وارد شده نادرست مي باشد")});
    EXPECT_EQ(focusName(dialog_.get()), "MEdit1");

    box("MEdit1")->setText("03/05/01");
    box("MEdit2")->setText("03/05/31");
    const QString title = QStringLiteral("آماري از فيلمهاي مصرفي بيماران سرپايي از تاريخ:    03/05/01   لغايت  :  03/05/31");
    // Radio2 is checked by default and counts 2, the two rows with bastary 0. The Radio1 check
    // below counts all three rows.
    EXPECT_EQ(showReport(dialog_.get()), QStringList{title} + printed({"1", "18x24", "2"}));
    child<QRadioButton>(dialog_.get(), "Radio1")->setChecked(true);
    // mid(1) drops the title line, whose wording changes with the patient choice, so only the
    // printed row is compared.
    EXPECT_EQ(showReport(dialog_.get()).mid(1), printed({"1", "18x24", "3"}));

    // A period whose start is after its end is refused, not shown as an empty list.
    box("MEdit1")->setText("03/05/31");
    box("MEdit2")->setText("03/05/01");
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("تاريخ شروع بعد از تاريخ پايان مي باشد")});

    box("MEdit1")->setText("03/06/01");
    box("MEdit2")->setText("03/06/31");
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد")});

    // The rights are cleared after the dialog is built and still refuse the report, so
    // CurrentRights is read from the session when the report is asked for.
    session_->CurrentRights = UserRights{};
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}
