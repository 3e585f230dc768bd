/*
 * Exercises Tt_user, the form that creates, edits and deletes rows of t_user, against SQLite
 * seeded through UserStore with user 1 holding every right and user 2 holding two rights. Leaving
 * the code entry decides whether the form treats a code as new, enabling only save (F1), or as
 * existing, enabling edit (F2) and delete (F3) and loading that user's ticks. Tests read the
 * stored rights and hashed password back through UserStore and check the grid's columns, the
 * refusals for incomplete or too-wide input, that commands not offered do nothing, Enter
 * navigation, and closing with F10 or Escape.
 */
#include "basedata/ui/users_form.h"

#include "basedata/user_store.h"
#include "database/schema_installer.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// The one error text that every incomplete-entry case expects.
const QString kIncomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");

class UsersFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        auto installed = SchemaInstaller::install(db());
        ASSERT_TRUE(installed) << installed.message().toStdString();
        UserRights reception;
        reception.pazireshR = true;
        reception.tpass = true;
        // add takes the plain password; later tests log in with these to see whether a password
        // was kept or replaced.
        ASSERT_TRUE(store().add(User{1, QStringLiteral("مدير"), UserRights::all()}, QStringLiteral("admin-pw")));
        ASSERT_TRUE(store().add(User{2, QStringLiteral("پذيرش"), reception}, QStringLiteral("desk-pw")));
        // Built only after both users exist, so the grid starts with two rows.
        form_ = std::make_unique<Tt_user>(db());
        showActive(form_.get());
    }

    Database& db() { return test_.db(); }
    UserStore store() { return UserStore(db()); }
    Tt_user* form() { return form_.get(); }
    QLineEdit* entry(const char* name) { return child<QLineEdit>(form(), name); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(form(), name); }
    bool enabled(const char* button) { return child<QPushButton>(form(), button)->isEnabled(); }
    QTableView* grid() { return child<QTableView>(form(), "usersGrid"); }

    // Types a code and leaves the entry, as the user does before filling the rest.
    void enterCode(const char* code)
    {
        entry("code_user")->setFocus();
        entry("code_user")->clear();
        QTest::keyClicks(entry("code_user"), QString::fromLatin1(code));
        // Tab moves the focus out, which is when the form looks the code up.
        press(form(), Qt::Key_Tab);
    }

    void chooseGridRow(qint64 code)
    {
        // Finds the row whose column 0 holds the code and clicks its column 1 cell, so the form
        // reacts to a real click.
        QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toLongLong() == code) {
                const QRect cell = grid()->visualRect(model->index(row, 1));
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        // Reports a failure but lets the test go on.
        ADD_FAILURE() << "no grid row for user " << code;
    }

    // Fails the test when find itself fails, and yields an empty optional both then and when no
    // user has the code.
    std::optional<User> stored(qint64 code)
    {
        auto found = store().find(code);
        EXPECT_TRUE(found);
        return found ? *found : std::nullopt;
    }

    bool logsIn(const char* code, const char* password)
    {
        auto user = store().logIn(QString::fromLatin1(code), QString::fromLatin1(password));
        // The result wraps an optional user: the call must succeed and also match a user.
        return user && user->has_value();
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Tt_user> form_;
};

TEST_F(UsersFormTest, ANewCodeSavedWithF1CreatesTheUserWithTheTickedRightsAndAHashedPassword)
{
    ModalWatch messages;
    enterCode("37");
    // A code not in t_user enables only save.
    EXPECT_TRUE(enabled("saveButton"));
    EXPECT_FALSE(enabled("editButton"));
    EXPECT_FALSE(enabled("deleteButton"));

    entry("name_user")->setText(QStringLiteral("سارا"));
    entry("pass_user")->setText(QStringLiteral("s3cret"));
    box("pasokhS")->setChecked(true);
    box("gozareshS")->setChecked(true);  // the financial reports right
    press(form(), Qt::Key_F1);

    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات اين كاربر ثبت گرديد")});
    const auto user = stored(37);
    ASSERT_TRUE(user);
    UserRights expected;
    expected.pasokhS = true;
    // The gozareshS box is expected to set the cash field of UserRights.
    expected.cash = true;
    EXPECT_EQ(user->name, QStringLiteral("سارا"));
    EXPECT_EQ(user->rights, expected);
    const QString pass = db().scalar(QStringLiteral("SELECT pass FROM t_user WHERE code = 37"))->toString();
    // The stored password is an Argon2id hash string, not the plain text.
    EXPECT_TRUE(pass.startsWith(QLatin1String("$argon2id$"))) << pass.toStdString();
    EXPECT_TRUE(logsIn("37", "s3cret"));

    // Ready for the next user.
    EXPECT_EQ(entry("code_user")->text(), QString());
    EXPECT_EQ(entry("name_user")->text(), QString());
    EXPECT_EQ(entry("pass_user")->text(), QString());
    EXPECT_FALSE(box("pasokhS")->isChecked());
    EXPECT_EQ(focusName(form()), QStringLiteral("code_user"));
    // A third grid row shows the new user.
    EXPECT_EQ(grid()->model()->rowCount(), 3);
}

TEST_F(UsersFormTest, TheGridShowsUsersAndRightsButNoPasswords)
{
    QAbstractItemModel* model = grid()->model();
    QStringList titles;
    // Collects the horizontal header titles to compare them in order: twelve columns, none of them
    // a password.
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"كد كاربر", "نام کاربر", "پذيرش راديولوژي", "پاسخ راديولوژي",
                                   "پاسخ نرمال راديولوژي", "گزارش راديولوژي", "پذيرش سونوگرافي", "پاسخ سونوگرافي",
                                   "پاسخ نرمال سونو", "گزارشات مالي", "تعريف كاربر", "تغيير رمز"}));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("پذيرش"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("1"));  // reception
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("0"));  // answers
    // Scans every cell so that no hash text appears anywhere in the grid.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            EXPECT_FALSE(model->index(r, c).data().toString().contains(QLatin1String("argon2")));
}

TEST_F(UsersFormTest, LeavingTheCodeDecidesBetweenANewAndAnExistingUser)
{
    // Nothing is offered before a code has been looked up.
    EXPECT_FALSE(enabled("saveButton"));
    EXPECT_FALSE(enabled("editButton"));
    EXPECT_FALSE(enabled("deleteButton"));

    // Typing a known code shows the name at once; the password is never shown.
    entry("code_user")->setFocus();
    // The name appears while typing, before Tab leaves the entry.
    QTest::keyClicks(entry("code_user"), QStringLiteral("2"));
    EXPECT_EQ(entry("name_user")->text(), QStringLiteral("پذيرش"));
    EXPECT_EQ(entry("pass_user")->text(), QString());
    // A tick set before leaving is replaced by the stored rights when the code is looked up.
    box("tuser")->setChecked(true);
    press(form(), Qt::Key_Tab);
    EXPECT_FALSE(enabled("saveButton"));
    EXPECT_TRUE(enabled("editButton"));
    EXPECT_TRUE(enabled("deleteButton"));
    EXPECT_TRUE(box("pazireshR")->isChecked());
    EXPECT_TRUE(box("ch_pass")->isChecked());
    EXPECT_FALSE(box("tuser")->isChecked());

    // Persian digits are read as the same code; an unknown code is a new user with no ticks.
    box("normalR")->setChecked(true);
    entry("code_user")->setFocus();
    entry("code_user")->clear();
    type(entry("code_user"), QStringLiteral("۹۱"));
    // The Persian digits are turned into ASCII 91 in the entry.
    EXPECT_EQ(entry("code_user")->text(), QStringLiteral("91"));
    EXPECT_EQ(entry("name_user")->text(), QString());
    press(form(), Qt::Key_Tab);
    EXPECT_TRUE(enabled("saveButton"));
    EXPECT_FALSE(enabled("editButton"));
    EXPECT_FALSE(enabled("deleteButton"));
    // Moving to an unknown code clears the ticks left from the previous user.
    EXPECT_FALSE(box("normalR")->isChecked());
    EXPECT_FALSE(box("pazireshR")->isChecked());

    // Letters never reach the code.
    entry("code_user")->setFocus();
    QTest::keyClicks(entry("code_user"), QStringLiteral("a-"));
    // Non-digits are dropped, so the entry keeps 91.
    EXPECT_EQ(entry("code_user")->text(), QStringLiteral("91"));
}

TEST_F(UsersFormTest, ChoosingAUserInTheGridAndPressingF2UpdatesOnlyThatUser)
{
    ModalWatch messages;
    // Choosing a grid row loads the user just as leaving the code does.
    chooseGridRow(2);
    EXPECT_EQ(entry("code_user")->text(), QStringLiteral("2"));
    EXPECT_TRUE(box("pazireshR")->isChecked());
    EXPECT_TRUE(enabled("editButton"));
    EXPECT_FALSE(enabled("saveButton"));

    entry("name_user")->setText(QStringLiteral("پذيرش دو"));
    box("pazireshR")->setChecked(false);
    box("pazireshS")->setChecked(true);
    // F2 writes the name and ticks; pass_user is left empty here.
    press(form(), Qt::Key_F2);

    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات اين كاربر ويرايش گرديد")});
    UserRights expected;
    expected.pazireshS = true;
    // tpass was never unticked, so it is kept.
    expected.tpass = true;
    EXPECT_EQ(stored(2)->name, QStringLiteral("پذيرش دو"));
    EXPECT_EQ(stored(2)->rights, expected);
    EXPECT_EQ(stored(1)->name, QStringLiteral("مدير"));
    EXPECT_EQ(stored(1)->rights, UserRights::all());
    // An empty password entry keeps the current password.
    EXPECT_TRUE(logsIn("2", "desk-pw"));
    // User 2 is still in row 1, now with the new name.
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), QStringLiteral("پذيرش دو"));

    // A password typed while editing replaces it.
    messages.clear();
    // Choosing the row again reloads it after the first edit.
    chooseGridRow(2);
    entry("pass_user")->setText(QStringLiteral("new-pw"));
    press(form(), Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات اين كاربر ويرايش گرديد")});
    EXPECT_TRUE(logsIn("2", "new-pw"));
    EXPECT_FALSE(logsIn("2", "desk-pw"));
    // User 1's password is not touched by editing user 2.
    EXPECT_TRUE(logsIn("1", "admin-pw"));
}

TEST_F(UsersFormTest, F3DeletesTheChosenUserWithoutAsking)
{
    ModalWatch messages;
    chooseGridRow(2);
    // F3 acts at once, with no confirmation box.
    press(form(), Qt::Key_F3);

    // The only message is the report that it was done.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("Tok"));
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("اين كاربر حذف گرديد"));
    EXPECT_FALSE(stored(2));
    EXPECT_TRUE(stored(1));
    EXPECT_EQ(grid()->model()->rowCount(), 1);
}

// The operator columns of lines and payments are 32-bit: a wider code is refused with the reason,
// and longer codes cannot be typed at all.
TEST_F(UsersFormTest, ACodeWiderThanTheOperatorColumnsIsRefused)
{
    // maxLength 10 caps typing at ten digits; 3000000000 fits in ten digits but is above
    // 2147483647, the largest 32-bit signed value, so it reaches the save check.
    EXPECT_EQ(entry("code_user")->maxLength(), 10);
    enterCode("3000000000");
    entry("name_user")->setText(QStringLiteral("پهن"));
    entry("pass_user")->setText(QStringLiteral("pw"));
    ModalWatch messages;
    press(form(), Qt::Key_F1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("كد كاربر نمي تواند بيشتر از 2147483647 باشد")});
    // The focus returns to the code after the refusal, and no row is written.
    EXPECT_EQ(focusName(form()), QStringLiteral("code_user"));
    EXPECT_FALSE(stored(3000000000LL));
}

TEST_F(UsersFormTest, IncompleteEntriesAreRefusedAndNothingIsWritten)
{
    // Each case sets up the form, presses one key and names the entry the focus should land on.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int key;
        const char* focus;
    };
    const std::vector<Case> cases = {
        {"new user without a password",
         [&] {
             enterCode("40");
             entry("name_user")->setText(QStringLiteral("بي رمز"));
         },
         Qt::Key_F1, "pass_user"},
        {"new user without a name",
         [&] {
             enterCode("41");
             entry("pass_user")->setText(QStringLiteral("pw"));
         },
         Qt::Key_F1, "name_user"},
        {"edit with the name cleared",
         [&] {
             // The edit and delete cases use user 2, so the name check below covers them.
             chooseGridRow(2);
             entry("name_user")->clear();
         },
         Qt::Key_F2, "name_user"},
        {"delete with the name cleared",
         [&] {
             chooseGridRow(2);
             entry("name_user")->clear();
         },
         Qt::Key_F3, "name_user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch is created after prepare, so it records only what the key press raises.
        c.prepare();
        ModalWatch messages;
        press(form(), c.key);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("Terrore"));
        EXPECT_EQ(messages.messages()[0].text, kIncomplete);
        EXPECT_EQ(focusName(form()), QString::fromLatin1(c.focus));
        // Still the two seeded users, with user 2's name unchanged: nothing was written.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM t_user"))->toInt(), 2);
        EXPECT_EQ(stored(2)->name, QStringLiteral("پذيرش"));
    }
}

TEST_F(UsersFormTest, CommandsThatAreNotOfferedDoNothing)
{
    ModalWatch messages;
    // An existing code: F1 must not add a second row for it.
    enterCode("2");
    entry("pass_user")->setText(QStringLiteral("pw"));
    press(form(), Qt::Key_F1);
    // A new code: F2 and F3 have nothing to act on.
    enterCode("50");
    entry("name_user")->setText(QStringLiteral("تازه"));
    press(form(), Qt::Key_F2);
    press(form(), Qt::Key_F3);
    // No message at all: commands not offered stay silent.
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM t_user"))->toInt(), 2);
}

TEST_F(UsersFormTest, EnterMovesToTheNextControlAndPressesAButton)
{
    entry("code_user")->setFocus();
    const QStringList expected{"name_user", "pass_user", "pazireshR", "pasokhR"};
    for (const QString& next : expected) {
        // Enter moves through the entries and into the check boxes without ticking them.
        press(form(), Qt::Key_Return);
        EXPECT_EQ(focusName(form()), next);
    }
    EXPECT_FALSE(box("pazireshR")->isChecked());

    // newButton clears the entries, even one holding a known code, and returns the focus to the
    // code.
    entry("code_user")->setText(QStringLiteral("2"));
    child<QPushButton>(form(), "newButton")->setFocus();
    press(form(), Qt::Key_Return);
    EXPECT_EQ(entry("code_user")->text(), QString());
    EXPECT_EQ(focusName(form()), QStringLiteral("code_user"));
}

TEST_F(UsersFormTest, F10AndEscClose)
{
    // A fresh form for each key, since the first key closes it.
    for (int key : {Qt::Key_F10, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Tt_user form(db());
        showActive(&form);
        press(&form, key);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

}  // namespace
