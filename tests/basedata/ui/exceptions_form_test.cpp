/*
 * Checks the TFmRaftar form, which pairs a service chosen in one grid with an insurer chosen in
 * another and keeps one raftar row per pair, edited through four numbered boxes. SetUp seeds three
 * services and three insurers, one of them inactive, and then shows the form. The tests type into
 * the grids to narrow them, move with Return from the service grid to the insurer grid and on to
 * the first box, and write with F4. The boxes reload from the raftar row of the pair under the two
 * grid cursors.
 */
#include "basedata/ui/exceptions_form.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class ExceptionsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO services (code, name, tcode, tarefeh, mazad, active) VALUES "
            "(1001, 'گرافي دست', 1, 100, 0, 1), (1002, 'گرافي پا', 1, 200, 5, 1), (2001, 'سونو كليه', 2, 400, 0, 1)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO organs_m (code, name, active) VALUES "
                                             "(1, 'آزاد', 1), (2, 'تامين', 1), (3, 'منحل', 0)")));
        session_.CurrentRights = UserRights::all();
        form_ = std::make_unique<TFmRaftar>(session_);
        showActive(form_.get());
    }

    Database& db() { return test_.db(); }
    TFmRaftar* form() { return form_.get(); }
    QTableView* services() { return child<QTableView>(form(), "DBGrid2"); }
    QTableView* insurers() { return child<QTableView>(form(), "DBGrid1"); }
    // Edit1 to Edit4 are found by building the object name from n; findChild returns null if no
    // such box exists.
    QLineEdit* box(int n) { return form()->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
    // Lists column 0 of every row in the grid's current model, which holds the codes in both
    // grids, so narrowing shows up as a shorter list.
    QStringList column(QTableView* grid)
    {
        QStringList c;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            c << grid->model()->index(r, 0).data().toString();
        return c;
    }
    // Total number of raftar rows, used to tell an update of a pair's row apart from a second
    // insert.
    qint64 rows() { return db().scalar(QStringLiteral("SELECT count(*) FROM raftar"))->toLongLong(); }

    TestDatabase test_{Engine::Sqlite};
    Session session_{test_.db()};
    std::unique_ptr<TFmRaftar> form_;
};

TEST_F(ExceptionsFormTest, TypingNarrowsAndEnterLeadsToTheBoxes)
{
    EXPECT_EQ(focusName(form()), QStringLiteral("DBGrid2"));
    EXPECT_EQ(column(insurers()), (QStringList{"1", "2", "3"}));  // the inactive one too, at first

    // Typed digits narrow the services by code, so 100 keeps 1001 and 1002; three backspaces
    // remove the three digits and bring every service back.
    QTest::keyClicks(services(), QStringLiteral("100"));
    EXPECT_EQ(column(services()), (QStringList{"1001", "1002"}));
    press(form(), Qt::Key_Backspace);
    press(form(), Qt::Key_Backspace);
    press(form(), Qt::Key_Backspace);
    EXPECT_EQ(column(services()), (QStringList{"1001", "1002", "2001"}));
    type(services(), QStringLiteral("سونو ک"));  // Persian kaf finds the Arabic one
    EXPECT_EQ(column(services()), (QStringList{"2001"}));

    // Return in the narrowed service grid moves to the insurer grid; a second Return there moves
    // on to Edit1.
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("DBGrid1"));
    // Before any typing the insurer grid listed all three; with this letter typed, no active
    // insurer is left in it.
    type(insurers(), QStringLiteral("م"));
    EXPECT_TRUE(column(insurers()).isEmpty());
    press(form(), Qt::Key_Backspace);
    EXPECT_EQ(column(insurers()), (QStringList{"1", "2"}));  // narrowed once, only active ones
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("Edit1"));
}

TEST_F(ExceptionsFormTest, F4WritesOneRowPerPairAndTheBoxesFollowTheCursor)
{
    ModalWatch modals;
    services()->setCurrentIndex(services()->model()->index(1, 0));  // 1002
    insurers()->setCurrentIndex(insurers()->model()->index(1, 0));  // 2
    box(1)->setText(QStringLiteral("15000"));
    box(3)->setText(QStringLiteral("12.5"));
    // F4 writes the pair's row from the four boxes; box 2 was left empty, and it is written and
    // shown as 0.
    press(form(), Qt::Key_F4);
    EXPECT_EQ(box(2)->text(), QStringLiteral("0"));  // empty boxes become 0
    box(1)->setText(QStringLiteral("16000"));
    // The second F4 for the same pair overwrites its row instead of adding another, so the count
    // stays 1 and tarefeh holds the later 16000.
    press(form(), Qt::Key_F4);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT tarefeh FROM raftar WHERE bimehcode = 2 AND sercode = 1002"))->toInt(),
              16000);

    // Moving the insurer cursor to insurer 1, which has no row with service 1002, empties the
    // boxes; moving back loads the stored values again.
    insurers()->setCurrentIndex(insurers()->model()->index(0, 0));
    EXPECT_EQ(box(1)->text(), QString());
    insurers()->setCurrentIndex(insurers()->model()->index(1, 0));
    EXPECT_EQ(box(1)->text(), QStringLiteral("16000"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("12.5"));

    // Text that is not a number is refused and nothing changes.
    box(4)->setText(QStringLiteral("abc"));
    // The refusal appears after press returns, so the test waits for it; the stored bimar value is
    // still 0, and the focus goes back to the refused box.
    press(form(), Qt::Key_F4);
    ASSERT_TRUE(waitFor([&] { return !modals.texts().isEmpty(); }));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bimar FROM raftar"))->toInt(), 0);
    EXPECT_EQ(modals.texts(), QStringList{QStringLiteral("مقدار وارد شده بايد عدد صحيح باشد")});
    EXPECT_EQ(focusName(form()), QStringLiteral("Edit4"));
}

}  // namespace
