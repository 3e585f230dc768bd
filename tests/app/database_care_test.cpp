/*
 * Runs the system menu's structure-repair commands, N4 and the hidden mnuChTable, against a
 * freshly installed SQLite database. The fixture builds a Tmenue over a logged-in session, and
 * `runAnswering` watches for message boxes while the command runs. Each test breaks the database
 * first, so that the No and Yes answers can be told apart.
 */
#include "app/main_menu.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The system menu's structure commands, answered No and then Yes: No changes nothing, Yes does the
// work and says so; every question and message is recorded as "caption|text".
class DatabaseCareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(Engine::Sqlite);
        ASSERT_TRUE(t->ready());
        ASSERT_TRUE(SchemaInstaller::install(t->db()).ok());
        session = std::make_unique<Session>(t->db());
        session->LoggedIn = true;
        session->CurrentRights = UserRights();  // no right is needed for these commands
        menu = std::make_unique<Tmenue>(*session);
    }
    QStringList runAnswering(const QString& command, QMessageBox::StandardButton answer)
    {
        QStringList told;
        ModalWatch watch([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            told << box->windowTitle() + u'|' + box->text();
            // `button` gives null when the box lacks the wanted button, as with a plain message;
            // accepting closes it instead.
            if (QAbstractButton* b = box->button(answer))
                b->click();
            else
                box->accept();
        });
        menu->run(command);
        return told;
    }
    // Dereferences the result directly, so the query must succeed.
    QVariant value(const char* sql) { return *t->db().scalar(QString::fromLatin1(sql)); }

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Session> session;
    std::unique_ptr<Tmenue> menu;
};

TEST_F(DatabaseCareTest, TheUpgradeAsksAndNoChangesNothing)
{
    // With the coefficients emptied, the upgrade has something to restore.
    ASSERT_TRUE(t->db().exec("UPDATE ts_s SET pro_k = NULL, tech_k = NULL").ok());
    // `rvucode` '-1' beside `num` 5; after Yes the check below finds rvucode set to 5.
    ASSERT_TRUE(t->db().exec("INSERT INTO services (code, name, num, rvucode) VALUES (1001, 'x', 5, '-1')").ok());
    ASSERT_TRUE(menu->action("N4")->isEnabled());

    const QString question = "بازيابي ساختار جدول|آيا از بازيابي ساختار جداول اطمينان داريد؟";
    EXPECT_EQ(runAnswering("N4", QMessageBox::No), QStringList{question});
    EXPECT_TRUE(value("SELECT pro_k FROM ts_s").isNull());
    EXPECT_EQ(value("SELECT rvucode FROM services").toString(), "-1");
    // No leaves the session's coefficient at 0 too.
    EXPECT_EQ(session->ProK, 0);

    EXPECT_EQ(runAnswering("N4", QMessageBox::Yes),
              (QStringList{question, "بازيابي ساختار جداول|بازيابي ساختار جداول انجام شد."}));
    EXPECT_EQ(value("SELECT pro_k FROM ts_s").toInt(), 135900);
    EXPECT_EQ(value("SELECT rvucode FROM services").toString(), "5");
    // The desk prices with the new coefficients at once.
    EXPECT_EQ(session->ProK, 135900);
    EXPECT_EQ(session->TechK, 168000);
    EXPECT_EQ(session->PatientProK, 40800);
    EXPECT_EQ(session->InsurerProK, 95100);
}

TEST_F(DatabaseCareTest, TheHiddenCommandAddsTheTariffMarkers)
{
    QAction* hidden = menu->action("mnuChTable");
    ASSERT_NE(hidden, nullptr);
    // The command stays reachable by its shortcut, while being left out of the system menu.
    EXPECT_EQ(hidden->shortcut(), QKeySequence("Ctrl+Alt+S"));
    EXPECT_FALSE(menu->menu("mnuSystem")->actions().contains(hidden));
    EXPECT_TRUE(menu->menu("mnuSystem")->actions().contains(menu->action("N4")));

    // Dropping the column gives the repair something to add back.
    ASSERT_TRUE(t->db().exec("ALTER TABLE ts DROP COLUMN sono_tarefe").ok());
    const QString question = "بازيابي ساختار جداول|آيا از انجام بازيابي ساختار جداول اطمينان داريد؟";
    EXPECT_EQ(runAnswering("mnuChTable", QMessageBox::No), QStringList{question});
    EXPECT_FALSE(t->db().columns("ts")->contains("sono_tarefe"));

    EXPECT_EQ(runAnswering("mnuChTable", QMessageBox::Yes),
              (QStringList{question, "بازيابي ساختار جداول|بازيابي ساختار جداول انجام شد"}));
    EXPECT_TRUE(t->db().columns("ts")->contains("sono_tarefe"));
}

}  // namespace
