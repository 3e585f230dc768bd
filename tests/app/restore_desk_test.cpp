/*
 * Drives the desk's restore from the main menu end to end and checks that the desk then holds the
 * backed-up data and has logged the user out. SetUp seeds the database and adds user 1. The test
 * writes a backup, then changes the data and adds user 2, so user 2 exists only in the live data
 * and user 1 only in the backup. The form logs in as 2 on its own connection, and a ModalWatch
 * callback answers each dialog the menu command opens. After the restore, user 2 must be refused
 * and user 1 accepted.
 */
#include "app/login_form.h"
#include "app/main_menu.h"
#include "basedata/user_store.h"
#include "database/backup.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "support/backup_data.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace backup_data;

namespace {

// The desk's own restore, from the menu: the user who ran it only exists in the data it replaced.
class RestoreDeskTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        seed(db());
        // User 1 is written before the backup, so it is the login the restored data accepts, while
        // user 2 added later is lost.
        ASSERT_TRUE(UserStore(db()).add(User{1, "مدير", UserRights::all()}, "old-pass").ok());
    }
    // Fills the form's line edits found by object name and presses OK; callers wrap it in a
    // ModalWatch so any message the login raises is dealt with.
    void logIn(Tdemo& form, const QString& code, const QString& pass)
    {
        form.findChild<QLineEdit*>("code")->setText(code);
        form.findChild<QLineEdit*>("pass")->setText(pass);
        form.btnOKClick();
    }
    QTemporaryDir folder;
};

TEST_P(RestoreDeskTest, TheDeskWorksOnTheRestoredDataAndAsksForALogInAgain)
{
    const auto before = snapshot(db());
    auto written = backup::write(db(), QDir(folder.path()).filePath("monday.bak"));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    change(db());
    ASSERT_TRUE(UserStore(db()).add(User{2, "تازه", UserRights::all()}, "new-pass").ok());
    // The desk is the only program on the database.
    db().close();

    Tdemo form;
    form.show();
    // The form opens its own connection from the test database's configuration path, because the
    // fixture's connection was closed above.
    ASSERT_TRUE(form.connectDatabase(t->configPath()));
    {
        ModalWatch quiet;
        logIn(form, "2", "new-pass");
    }
    Tmenue* menu = form.mainMenu();
    ASSERT_TRUE(menu->isVisible());

    QStringList told;
    {
        // Dialogs already answered are kept as QPointers so a widget reported twice is answered
        // once; the shared_ptr keeps the list alive inside the lambda's copy.
        auto handled = std::make_shared<std::vector<QPointer<QWidget>>>();
        ModalWatch watch([&, handled](QWidget* w) {
            // Progress dialogs are left to run to their end untouched.
            if (qobject_cast<QProgressDialog*>(w))
                return;
            for (const QPointer<QWidget>& done : *handled)
                if (done == w)
                    return;
            handled->push_back(w);
            if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
                chooser->reject();  // no backup first; the restore goes on
            } else if (w->objectName() == "Tmessagef") {
                w->findChild<QLineEdit*>("me_path")->setText(written->path);
                // The click is queued so it is delivered from the event loop after the callback
                // returns, not from inside it.
                QMetaObject::invokeMethod(w->findChild<QPushButton*>("RestoreButton"), "click", Qt::QueuedConnection);
            } else if (auto* strip = qobject_cast<MessageStrip*>(w)) {
                told << strip->message();
                strip->done(QDialog::Rejected);
            }
        });
        // Runs the menu item whose chain of dialogs (file chooser, restore form, message strip)
        // the callback above answers.
        menu->run("N2");
    }
    EXPECT_EQ(told, QStringList{backup_text::restored});
    // Logged out: the restored data has its own users.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.session()->LoggedIn);
    // The data must equal the snapshot taken before the backup, so both change() and user 2 are
    // gone.
    EXPECT_EQ(snapshot(form.session()->db()), before);

    {
        ModalWatch watch;
        logIn(form, "2", "new-pass");
        // User 2 no longer exists, so the only modal shown is the wrong-code-or-password message.
        EXPECT_EQ(watch.texts(), QStringList{"کد يا رمز ورودي اشتباه مي باشند"});
    }
    {
        ModalWatch quiet;
        logIn(form, "1", "old-pass");
    }
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(form.session()->CurrentUserName, "مدير");
    menu->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, RestoreDeskTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
