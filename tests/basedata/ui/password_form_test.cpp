/*
 * Drives TFrmUser, the form that changes one user's password, for user 5 of two users seeded in
 * SetUp, and checks the result by logging in through UserStore and by reading the stored pass
 * column. The old password goes in ghadim and the new one in jadid; Return walks from ghadim to
 * jadid to changeButton, and Return on that button or a click on it runs the checks. Success shows
 * one "Tok" message, clears both boxes and returns the focus to ghadim. Each refusal shows one
 * "Terrore" message, puts the focus on the box at fault and leaves the stored password as it was.
 */
#include "basedata/ui/password_form.h"

#include "basedata/user_store.h"
#include "database/schema_installer.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class PasswordFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        auto installed = SchemaInstaller::install(db());
        ASSERT_TRUE(installed) << installed.message().toStdString();
        UserStore users(db());
        // Two users with known passwords: 5 is the one the form changes, and 6 shows that a change
        // leaves other users alone.
        ASSERT_TRUE(users.add(User{5, QStringLiteral("منشي"), UserRights()}, QStringLiteral("old-pw")));
        ASSERT_TRUE(users.add(User{6, QStringLiteral("ديگري"), UserRights()}, QStringLiteral("other-pw")));
    }

    Database& db() { return test_.db(); }
    QString storedPass(int code)
    {
        // Reads the stored pass text as it is kept, so the tests can compare it before and after
        // without knowing how it is encoded.
        return db().scalar(QStringLiteral("SELECT pass FROM t_user WHERE code = ?"), {code})->toString();
    }
    bool logsIn(const char* code, const char* password)
    {
        auto user = UserStore(db()).logIn(QString::fromLatin1(code), QString::fromLatin1(password));
        // The outer result is false on a query error and the inner optional is empty when the code
        // and password match no user; only both together count as a login.
        return user && user->has_value();
    }

    TestDatabase test_{Engine::Sqlite};
};

TEST_F(PasswordFormTest, EnterWalksThroughTheFormAndTheNewPasswordReplacesTheOldOne)
{
    // The form is built for user code 5 and changes only that user's password.
    TFrmUser form(db(), 5);
    ModalWatch messages;
    showActive(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("تغيير رمز ورود"));
    EXPECT_EQ(focusName(&form), QStringLiteral("ghadim"));

    QTest::keyClicks(form.focusWidget(), QStringLiteral("old-pw"));
    press(&form, Qt::Key_Return);
    EXPECT_EQ(focusName(&form), QStringLiteral("jadid"));
    QTest::keyClicks(form.focusWidget(), QStringLiteral("new-pw"));
    press(&form, Qt::Key_Return);
    EXPECT_EQ(focusName(&form), QStringLiteral("changeButton"));
    // Moving through the boxes with Return shows no message; the checks run only from
    // changeButton.
    EXPECT_TRUE(messages.messages().empty());
    press(&form, Qt::Key_Return);

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("Tok"));
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("رمز شما تغيير يافت"));
    EXPECT_TRUE(logsIn("5", "new-pw"));
    EXPECT_FALSE(logsIn("5", "old-pw"));
    // User 6 still logs in with its own password after user 5's change.
    EXPECT_TRUE(logsIn("6", "other-pw"));
    EXPECT_EQ(child<QLineEdit>(&form, "ghadim")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(&form, "jadid")->text(), QString());
    EXPECT_EQ(focusName(&form), QStringLiteral("ghadim"));
}

TEST_F(PasswordFormTest, RefusalsLeaveThePasswordAsItWas)
{
    struct Case {
        const char* name;
        QString oldPassword, newPassword, message;
        const char* focus;
    };
    const std::vector<Case> cases = {
        {"old missing", "", "new-pw", QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"), "ghadim"},
        {"new missing", "old-pw", "", QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"), "jadid"},
        {"the current password again", "old-pw", "old-pw", QStringLiteral("شما مجاز به انتخاب اين پسورد نمي باشيد"),
         "jadid"},
        {"wrong old password", "not-it", "new-pw", QStringLiteral("رمز قديم وارد شده نادرست مي باشد"), "ghadim"},
        // A guess of the current password typed as the new one gets the old-password refusal,
        // not one that would confirm the guess.
        {"guess of the current password", "not-it", "old-pw", QStringLiteral("رمز قديم وارد شده نادرست مي باشد"),
         "ghadim"},
    };
    // The stored value is read once before the cases and each case is compared with it, so a case
    // that wrote a password would fail there, and so would every case after it.
    const QString before = storedPass(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form and watcher for each case, so no text, focus or message carries over from one
        // case to the next.
        TFrmUser form(db(), 5);
        ModalWatch messages;
        showActive(&form);
        child<QLineEdit>(&form, "ghadim")->setText(c.oldPassword);
        child<QLineEdit>(&form, "jadid")->setText(c.newPassword);
        // The boxes are filled with setText and the focus is put on the button directly, so only
        // the button's Return handling is under test.
        child<QWidget>(&form, "changeButton")->setFocus();
        press(&form, Qt::Key_Return);

        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("Terrore"));
        EXPECT_EQ(messages.messages()[0].text, c.message);
        EXPECT_EQ(focusName(&form), QString::fromLatin1(c.focus));
        EXPECT_EQ(storedPass(5), before);
    }
}

// Comparing with other users' passwords would tell the user one of theirs, so it is not done.
TEST_F(PasswordFormTest, AnotherUsersPasswordMayBeChosen)
{
    TFrmUser form(db(), 5);
    ModalWatch messages;
    showActive(&form);
    child<QLineEdit>(&form, "ghadim")->setText(QStringLiteral("old-pw"));
    child<QLineEdit>(&form, "jadid")->setText(QStringLiteral("other-pw"));
    // A mouse click on the button runs the same change as Return on it.
    QTest::mouseClick(child<QWidget>(&form, "changeButton"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("رمز شما تغيير يافت")});
    EXPECT_TRUE(logsIn("5", "other-pw"));
}

TEST_F(PasswordFormTest, EscCloses)
{
    TFrmUser form(db(), 5);
    showActive(&form);
    // Escape hides the form; the test checks only that it is no longer visible.
    press(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
