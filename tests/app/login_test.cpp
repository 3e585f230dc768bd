/*
 * Exercises the log-in form Tdemo and the main menu Tmenue that it opens, over a fresh SQLite
 * database reached through the test's config file. The fixture installs the schema, `addUsers`
 * stores three users with different rights, and `typeLogIn` logs in by keys, relying on Return to
 * move from code to password to the OK button. The tests check refusals, menu items enabled by
 * rights, log-out, window geometry, the forced repair when the K coefficients are missing, hidden
 * shortcuts, the first-start administrator dialog and a failed connection.
 */
#include "app/login_form.h"
#include "app/main_menu.h"
#include "basedata/user_store.h"
#include "database/schema_installer.h"
#include "database/schema_upgrade.h"
#include "shell/session.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// `t` is recreated whenever SetUp runs, which the repair test does once per case.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(Engine::Sqlite);
        ASSERT_TRUE(t->ready());
        ASSERT_TRUE(SchemaInstaller::install(t->db()).ok());
    }
    // An administrator with every right, a cashier with only `cash` and a clerk with only
    // `pazireshS`.
    void addUsers()
    {
        UserStore users(t->db());
        UserRights cashier;
        cashier.cash = true;
        UserRights clerk;
        clerk.pazireshS = true;
        // The apostrophe in this password must survive storing and checking, since later log-ins
        // type it back.
        ASSERT_TRUE(users.add(User{1, "مدير", UserRights::all()}, "admin'1").ok());
        ASSERT_TRUE(users.add(User{2, "صندوقدار", cashier}, "cash").ok());
        ASSERT_TRUE(users.add(User{3, "پذيرش", clerk}, "clerk").ok());
    }
    void typeLogIn(Tdemo& form, const QString& code, const QString& pass)
    {
        auto* codeBox = form.findChild<QLineEdit*>("code");
        auto* passBox = form.findChild<QLineEdit*>("pass");
        codeBox->setFocus();
        QTest::keyClicks(codeBox, code);
        QTest::keyClick(codeBox, Qt::Key_Return);  // moves to the password
        QTest::keyClicks(passBox, pass);
        QTest::keyClick(passBox, Qt::Key_Return);  // moves to "تاييد"
        auto* ok = form.findChild<QPushButton*>("btnOK");
        // When the window is not active, no widget may hold focus at all; either state is
        // accepted.
        ASSERT_TRUE(ok->hasFocus() || !QApplication::focusWidget());
        QTest::keyClick(ok, Qt::Key_Return);
    }
    std::unique_ptr<TestDatabase> t;
};

TEST_F(LoginTest, RefusalsShowTheirMessageAndEmptyTheEntries)
{
    addUsers();
    Tdemo form;
    form.show();
    ASSERT_TRUE(form.connectDatabase(t->configPath()));
    // Empty code or empty password gives one message; a wrong password or an unknown code gives
    // the other.
    struct Case {
        const char* code;
        const char* pass;
        const char* message;
    } cases[] = {{"", "x", "اطلاعات ورودي ناقص مي باشند"},
                 {"1", "", "اطلاعات ورودي ناقص مي باشند"},
                 {"1", "admin", "کد يا رمز ورودي اشتباه مي باشند"},
                 {"9", "admin'1", "کد يا رمز ورودي اشتباه مي باشند"}};
    for (const Case& c : cases) {
        ModalWatch watch;
        auto* codeBox = form.findChild<QLineEdit*>("code");
        auto* passBox = form.findChild<QLineEdit*>("pass");
        codeBox->setText(QString::fromUtf8(c.code));
        passBox->setText(QString::fromUtf8(c.pass));
        // Called directly, so the entries are checked without the key path of typeLogIn.
        form.btnOKClick();
        EXPECT_EQ(watch.texts(), QStringList{QString::fromUtf8(c.message)}) << c.code << "/" << c.pass;
        // Both entries are emptied after every refusal.
        EXPECT_TRUE(codeBox->text().isEmpty());
        EXPECT_TRUE(passBox->text().isEmpty());
        EXPECT_FALSE(form.mainMenu()->isVisible());
    }
    // Letters never reach the code entry.
    auto* codeBox = form.findChild<QLineEdit*>("code");
    // The letter is dropped and the digit kept.
    QTest::keyClicks(codeBox, "1a");
    // A Persian digit sent as text; the box stores it as the Latin "2".
    QKeyEvent persianTwo(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("۲"));
    QApplication::sendEvent(codeBox, &persianTwo);
    EXPECT_EQ(codeBox->text(), "12");
}

// A user whose code is wider than the operator columns (added before codes were limited) is kept
// out with the reason, rather than logging in under a wrapped number.
TEST_F(LoginTest, ACodeWiderThanTheOperatorColumnsIsRefused)
{
    addUsers();
    // Raised past 2147483647, the largest 32-bit signed value.
    ASSERT_TRUE(t->db().exec("UPDATE t_user SET code = 3000000000 WHERE code = 2").ok());
    Tdemo form;
    form.show();
    ASSERT_TRUE(form.connectDatabase(t->configPath()));
    ModalWatch watch;
    form.findChild<QLineEdit*>("code")->setText("3000000000");
    form.findChild<QLineEdit*>("pass")->setText("cash");
    form.btnOKClick();
    // The refusal names that limit, instead of logging in under a wrapped number.
    EXPECT_EQ(watch.texts(), QStringList{QStringLiteral("كد كاربر نمي تواند بيشتر از 2147483647 باشد")});
    EXPECT_FALSE(form.mainMenu()->isVisible());
    EXPECT_TRUE(form.findChild<QLineEdit*>("code")->text().isEmpty());
}

TEST_F(LoginTest, RightsDecideTheMenuAndShortcutsAndLogOutResetsThem)
{
    addUsers();
    Tdemo form;
    form.show();
    ASSERT_TRUE(form.connectDatabase(t->configPath()));

    typeLogIn(form, "2", "cash");
    Tmenue* menu = form.mainMenu();
    ASSERT_TRUE(menu->isVisible());
    // The log-in form hides while the menu is up.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.session()->CurrentUserName, "صندوقدار");
    EXPECT_TRUE(menu->findChild<QLabel*>("StatusUser")->text().contains("صندوقدار"));
    EXPECT_TRUE(menu->findChild<QLabel*>("StatusDate")->text().contains(form.session()->Today));
    EXPECT_TRUE(menu->findChild<QLabel*>("StatusClock")->text().contains(":"));
    // The cashier's rights enable reports but not base data or settings.
    EXPECT_TRUE(menu->action("mnuRepoart")->isEnabled());
    EXPECT_FALSE(menu->action("mnuBaseinfo")->isEnabled());
    EXPECT_FALSE(menu->action("N20")->isEnabled());
    EXPECT_TRUE(menu->action("mnuExitUser")->isEnabled());
    // Screens not built yet are shown, disabled, and say so.
    EXPECT_FALSE(menu->action("N24")->isEnabled());
    EXPECT_EQ(menu->action("N24")->statusTip(), "not available yet");

    // The settings command is refused by its shortcut as well as by its item.
    {
        ModalWatch watch;
        menu->activateWindow();
        // Both the shortcut and a direct run of the disabled N20 must open nothing.
        QTest::keyClick(menu, Qt::Key_T, Qt::ControlModifier);
        menu->run("N20");
        // Gives any window queued by the key time to appear before the check.
        QTest::qWait(50);
        EXPECT_TRUE(watch.texts().isEmpty()) << watch.texts().join(" | ").toStdString();
    }

    // Log out by its shortcut: back to the log-in form, with no rights left over.
    QTest::keyClick(menu, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form.isVisible());
    // Rights are cleared on log-out, so items are disabled before anyone logs in again.
    EXPECT_FALSE(menu->action("mnuRepoart")->isEnabled());
    EXPECT_FALSE(form.session()->LoggedIn);

    typeLogIn(form, "1", "admin'1");
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->action("N20")->isEnabled());
    {
        ModalWatch watch;
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
        QTest::keyClick(menu, Qt::Key_T, Qt::ControlModifier);
        // With the administrator's rights the same shortcut opens the settings window.
        EXPECT_TRUE(watch.texts().contains("r_s_properties")) << watch.texts().join(" | ").toStdString();
    }
    // Closing the menu returns to the log-in form, like logging out.
    menu->close();
    EXPECT_TRUE(form.isVisible());

    typeLogIn(form, "3", "clerk");
    EXPECT_FALSE(menu->action("mnuRepoart")->isEnabled());
    EXPECT_FALSE(menu->action("mnuUser")->isEnabled());
    EXPECT_TRUE(menu->action("mnuPaziresh") != nullptr);
    menu->close();
}

TEST_F(LoginTest, TheMenuHasItsTitleBarOnScreenAndItsPanelsFromTheRight)
{
    addUsers();
    Tdemo form;
    form.show();
    ASSERT_TRUE(form.connectDatabase(t->configPath()));
    typeLogIn(form, "2", "cash");
    Tmenue* menu = form.mainMenu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The frame, title bar included, starts at the screen's corner.
    EXPECT_EQ(menu->frameGeometry().topLeft(), QPoint(0, 0));
    // The menu keeps a fixed size.
    EXPECT_EQ(menu->size(), QSize(1030, 765));
    // The panels run from the bar's right edge: user, clock, date, then the rest.
    QStatusBar* bar = menu->statusBar();
    // Walking leftwards: each panel must end within 24 pixels of the previous panel's left edge,
    // or of the bar's right edge for the first one.
    int right = bar->width();
    for (const char* name : {"StatusUser", "StatusClock", "StatusDate", "StatusSpare"}) {
        auto* panel = menu->findChild<QLabel*>(name);
        const QRect at(panel->mapTo(bar, QPoint(0, 0)), panel->size());
        EXPECT_LE(right - at.right(), 24) << name;
        right = at.left();
    }
    // An optional screenshot, taken only when the variable names a folder.
    if (const QString folder = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR"); !folder.isEmpty())
        menu->grab().save(folder + QStringLiteral("/main-menu.png"));
    menu->close();
}

// Without the tariff book's K coefficients every price would be nothing: the log-in offers only
// the repair form until the database is brought up to date, and then goes on by itself.
TEST_F(LoginTest, MissingCoefficientsForceTheRepairFirst)
{
    // `answers` beyond the list default to "close", so a form that reopens after a failure gets
    // closed.
    struct Case {
        const char* name;
        const char* sql;
        // What the repair form is answered with, in turn: "repair" presses its button, "close"
        // closes it.
        QStringList answers;
        QStringList told;  // every window that opened, in order
        bool loggedIn;
    } cases[] = {
        {"closed unrepaired", "UPDATE ts_s SET pro_k = NULL", {"close"}, {"TfrmBazyabi"}, false},
        {"repaired: no K columns", "ALTER TABLE ts_s DROP COLUMN pro_k", {"repair"},
         {"TfrmBazyabi", "بازيابي ساختار جداول انجام شد."}, true},
        {"repaired: empty K", "UPDATE ts_s SET pro_k = NULL, tech_k = 0", {"repair"},
         {"TfrmBazyabi", "بازيابي ساختار جداول انجام شد."}, true},
        // A repair that fails says why and leaves the form open for another try.
        {"repair fails", "DROP VIEW v_pardakhti_bimar; CREATE TABLE v_pardakhti_bimar (x INTEGER); "
                         "UPDATE ts_s SET tech_k = NULL",
         {"repair", "close"},
         {"TfrmBazyabi", "نام نماي «v_pardakhti_bimar» را جدولي در بانک اطلاعاتي گرفته است", "TfrmBazyabi"}, false},
    };
    for (const Case& c : cases) {
        // A fresh database per case, since each case breaks it differently.
        SetUp();
        addUsers();
        // Each statement runs on its own, split on "; ".
        for (const QString& sql : QString::fromUtf8(c.sql).split("; "))
            ASSERT_TRUE(t->db().exec(sql).ok()) << c.name << ": " << sql.toStdString();
        Tdemo form;
        form.show();
        ASSERT_TRUE(form.connectDatabase(t->configPath()));

        QStringList told;
        int repairs = 0;
        ModalWatch watch([&](QWidget* w) {
            if (w->objectName() == "TfrmBazyabi") {
                told << w->objectName();
                const QString answer = c.answers.value(repairs++, "close");
                if (answer == "repair")
                    QMetaObject::invokeMethod(w->findChild<QPushButton*>("btnBazyabi"), "click", Qt::QueuedConnection);
                else
                    qobject_cast<QDialog*>(w)->reject();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                told << box->text();
                box->accept();
            }
            // The progress dialog of a long run is left to the run.
        });
        typeLogIn(form, "1", "admin'1");
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_EQ(form.mainMenu()->isVisible(), c.loggedIn) << c.name;
        // The tariff book is missing after the run exactly when the log-in did not go through.
        auto missing = SchemaUpgrade::tariffBookMissing(t->db());
        ASSERT_TRUE(missing.ok());
        EXPECT_EQ(*missing, !c.loggedIn) << c.name;
        if (c.loggedIn) {
            EXPECT_EQ(form.session()->ProK, 135900) << c.name;
            EXPECT_EQ(form.session()->TechK, 168000) << c.name;
            form.mainMenu()->close();
        }
    }
}

TEST_F(LoginTest, HiddenItemsKeepTheirShortcutsOutsideTheMenus)
{
    // A menu built over a session that never logged in, which is enough to inspect its actions.
    Session session(t->db());
    Tmenue menu(session);
    QAction* restore = menu.action("N2");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->shortcut(), QKeySequence("Ctrl+Alt+B"));
    // The action belongs to the menu window, so its shortcut works, but it is left out of each of
    // the three menus.
    EXPECT_TRUE(menu.actions().contains(restore));
    for (const char* m : {"mnuBaseinfo", "mnuRepoart", "mnuSystem"})
        EXPECT_FALSE(menu.menu(m)->actions().contains(restore));
    EXPECT_TRUE(menu.menu("mnuSystem")->actions().contains(menu.action("mnuUser")));
}

TEST_F(LoginTest, FirstStartAsksForTheAdministrator)
{
    // No users exist, so connecting asks for the first administrator.
    Tdemo form;
    form.show();
    QStringList afterSave;
    int asked = 0;
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() == "FirstAdminDialog") {
            ++asked;
            if (const QString dir = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR"); !dir.isEmpty())
                w->grab().save(dir + QStringLiteral("/first-admin.png"));
            w->findChild<QLineEdit*>("code_user")->setText("5");
            w->findChild<QLineEdit*>("name_user")->setText("مدير مركز");
            w->findChild<QLineEdit*>("pass_user")->setText("s3cret");
            w->findChild<QLineEdit*>("pass_repeat")->setText("s3cret");
            // Queued, so `save` runs inside the dialog's event loop, not before it starts.
            QMetaObject::invokeMethod(w, "save", Qt::QueuedConnection);
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            d->accept();
        }
    });
    ASSERT_TRUE(form.connectDatabase(t->configPath()));
    EXPECT_EQ(asked, 1);
    // The log-in form has the keyboard back: what the administrator types next goes into the code.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>("code"));
    // The administrator entered in the dialog can log in, with every right.
    auto admin = UserStore(t->db()).logIn("5", "s3cret");
    ASSERT_TRUE(admin.ok());
    ASSERT_TRUE(admin->has_value());
    EXPECT_EQ((*admin)->rights, UserRights::all());
}

TEST(LoginStart, ConnectionProblemsShowTheReasonAndTheFormStays)
{
    QTemporaryDir dir;
    Tdemo form;
    form.show();
    ModalWatch watch;
    // The config file does not exist in the new temporary folder, so connecting fails.
    EXPECT_FALSE(form.connectDatabase(dir.filePath("ci.cnf")));
    ASSERT_EQ(watch.texts().size(), 1);
    // The message names the file that could not be used.
    EXPECT_TRUE(watch.texts().at(0).contains("ci.cnf"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
}

}  // namespace
