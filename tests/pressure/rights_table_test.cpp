// One table of every command against every right. For each right, a user who has every right
// but that one (and users without a whole family of rights, and a user with none) logs in, and
// every way to each command the right guards is tried: the menu item (even disabled or hidden),
// the menu's dispatch, the shortcut keys sent to the main window, the command's own opener (the
// entry other screens reach by name), and the reception's buttons that lead to other forms or
// record reception work. Nothing may open; where the code answers, it answers with its refusal.
// The same paths with every right open the command, so no row passes by reaching nothing.
//
// The command line takes no user (no command has a --user option, every command runs as whoever
// holds the connection file), so it adds no rows.

#include "app/login_form.h"
#include "app/main_menu.h"
#include "app/screens.h"
#include "basedata/demo_centre.h"
#include "basedata/user_store.h"
#include "database/schema_installer.h"
#include "reception/ui/reception_form.h"
#include "shell/menu_tree.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>

namespace {

using Right = bool UserRights::*;
using AnyOf = std::vector<Right>;

const AnyOf kBaseData{&UserRights::normalR, &UserRights::normalS};
const AnyOf kReceptionOrAnswers{&UserRights::pazireshR, &UserRights::pasokhR, &UserRights::pazireshS,
                                &UserRights::pasokhS};
const AnyOf kReports{&UserRights::gozareshR, &UserRights::cash};
const AnyOf kNonFinancial{&UserRights::gozareshR};
const AnyOf kFinancial{&UserRights::cash};

// Who may run each command of the main menu: any one of the rights listed; an empty list is a
// command open to every logged-in user. Written out here, apart from the menu tree, so that the
// tree is checked against it and a command added without a row fails.
const std::map<QString, AnyOf>& rightsTable()
{
    static const std::map<QString, AnyOf> table = [] {
        std::map<QString, AnyOf> t;
        auto put = [&t](std::initializer_list<const char*> commands, const AnyOf& rights) {
            for (const char* c : commands)
                t[QLatin1String(c)] = rights;
        };
        put({"mnuPaziresh"}, kReceptionOrAnswers);
        put({"mnuBaseinfo", "N7", "N8", "N9", "N13", "N15", "N16", "N17", "N18", "N19", "N20", "N23"}, kBaseData);
        put({"N10", "N11"}, {&UserRights::normalR});
        put({"N12"}, {&UserRights::normalS});
        put({"mnuRepoart", "Edit2", "Edit1", "p15", "p16", "N3", "N14", "N1211", "N24"}, kReports);
        put({"p1", "p2", "p3", "p12", "p13"}, kNonFinancial);
        put({"p4", "P5", "p6", "p7", "p8", "p9", "p10", "p11"}, kFinancial);
        put({"mnuUser"}, {&UserRights::tuser});
        put({"mnuChangePass"}, {&UserRights::tuser, &UserRights::tpass});
        put({"mnuSystem", "N21", "N1", "N2", "uky1", "mnuTRadio", "mnuTSono", "mnuChTable", "N151", "N101", "N4",
             "N5", "N22", "mnuExitUser", "N951", "N6"},
            {});
        return t;
    }();
    return table;
}

bool allows(const AnyOf& rights, const UserRights& user)
{
    if (rights.empty())
        return true;
    for (Right r : rights)
        if (user.*r)
            return true;
    return false;
}

struct TestUser {
    qint64 code;
    QString label;
    UserRights rights;
};

// Everyone but the first lacks something: one right at a time, each family of rights whose
// members stand in for each other, and everything.
std::vector<TestUser> testUsers()
{
    std::vector<TestUser> users{{1, QStringLiteral("all"), UserRights::all()}, {2, QStringLiteral("none"), {}}};
    qint64 code = 3;
    for (const UserRights::Named& n : UserRights::named()) {
        UserRights r = UserRights::all();
        r.*n.field = false;
        users.push_back({code++, QStringLiteral("all but ") + QLatin1String(n.name), r});
    }
    const std::pair<const char*, AnyOf> families[] = {{"base data", kBaseData},
                                                       {"reception and answers", kReceptionOrAnswers},
                                                       {"reports", kReports},
                                                       {"users and password", {&UserRights::tuser, &UserRights::tpass}}};
    for (const auto& [name, family] : families) {
        UserRights r = UserRights::all();
        for (Right f : family)
            r.*f = false;
        users.push_back({code++, QStringLiteral("all but ") + QLatin1String(name), r});
    }
    return users;
}

bool isRefusal(const ModalWatch::Message& m)
{
    return m.text.contains(QStringLiteral("مجوز")) || m.text.contains(QStringLiteral("اجازه"));
}

// What one attempt brought up: the refusals the user was told, and everything else that opened
// (modal windows by class and name, new windows, a menu that dropped down).
struct Seen {
    QStringList refusals;
    QStringList opened;
    QString describe() const
    {
        return QStringLiteral("refused [%1] opened [%2]").arg(refusals.join(QStringLiteral(" | ")),
                                                              opened.join(QStringLiteral(" | ")));
    }
};

QSet<QWidget*> visibleWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

Seen attempt(const std::function<void()>& act)
{
    const QSet<QWidget*> before = visibleWindows();
    Seen seen;
    {
        ModalWatch watch;
        act();
        QCoreApplication::processEvents();
        for (const ModalWatch::Message& m : watch.messages()) {
            if (isRefusal(m))
                seen.refusals << m.text;
            else
                seen.opened << m.kind + QLatin1Char(':') + m.text;
        }
    }
    for (QWidget* w : visibleWindows()) {
        if (before.contains(w))
            continue;
        seen.opened << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
        w->close();
    }
    QCoreApplication::processEvents();
    return seen;
}

class RightsTable : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        ASSERT_TRUE(SchemaInstaller::install(db()).ok());
        auto demo = DemoCentre::fill(db(), QDate::currentDate());
        ASSERT_TRUE(demo) << demo.message().toStdString();
        UserStore store(db());
        for (const TestUser& u : users_) {
            const Status added = store.add(User{u.code, QStringLiteral("user %1").arg(u.code), u.rights}, password(u));
            ASSERT_TRUE(added.ok()) << added.message().toStdString();
        }
    }

    void logIn(Tdemo& login, const TestUser& user)
    {
        auto* codeBox = login.findChild<QLineEdit*>(QStringLiteral("code"));
        auto* passBox = login.findChild<QLineEdit*>(QStringLiteral("pass"));
        codeBox->setText(QString::number(user.code));
        passBox->setText(password(user));
        ModalWatch settingsWarnings;
        login.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        ASSERT_TRUE(login.mainMenu() && login.mainMenu()->isVisible()) << user.label.toStdString();
        ASSERT_EQ(login.session()->CurrentRights, user.rights) << user.label.toStdString();
    }

    static QString password(const TestUser& user) { return QStringLiteral("secret-%1").arg(user.code); }

    // The menu's own window must be the active one for its keys to reach it.
    static void pressOn(QWidget* window, const char* shortcut)
    {
        QApplication::setActiveWindow(window);
        const QKeyCombination key = QKeySequence(QLatin1String(shortcut))[0];
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
    }

    // One cell: a command tried by one path. A user without the right sees nothing open (and the
    // refusal where the path answers); a user with it sees the command open.
    void cell(const TestUser& user, const QString& command, const QString& path, bool permitted, bool answers,
              const std::function<void()>& act)
    {
        const Seen seen = attempt(act);
        const std::string where =
            (command + QStringLiteral(" by ") + path + QStringLiteral(" for ") + user.label).toStdString();
        if (permitted) {
            EXPECT_TRUE(seen.refusals.isEmpty()) << where << ": " << seen.describe().toStdString();
            EXPECT_FALSE(seen.opened.isEmpty()) << where << ": nothing opened";
            ++positives_;
            return;
        }
        EXPECT_TRUE(seen.opened.isEmpty()) << where << ": " << seen.describe().toStdString();
        if (answers)
            EXPECT_EQ(seen.refusals.size(), 1) << where << ": " << seen.describe().toStdString();
        else
            EXPECT_TRUE(seen.refusals.isEmpty()) << where << ": " << seen.describe().toStdString();
        ++cells_;
    }

    // Every path to every main-menu command the user may not run (every user), and to every
    // guarded command that has a screen (the user with every right).
    void tryMainMenu(Tmenue& menu, Session& session, const TestUser& user)
    {
        for (const MenuEntry& e : mainMenuEntries()) {
            const QString name = QLatin1String(e.name);
            const AnyOf& rights = rightsTable().at(name);
            const bool permitted = allows(rights, user.rights);
            // What a user may run is opened once, by the user with every right; commands open to
            // all and those without a screen yet have nothing to prove.
            if (permitted && (user.code != 1 || rights.empty() || (!e.isMenu && !menu.allowed(name))))
                continue;
            if (e.isMenu) {
                // A menu that drops down is a new window; it is closed after it was seen.
                cell(user, name, QStringLiteral("menu key"), permitted, false, [&] { pressOn(&menu, e.shortcut); });
                menu.menuBar()->setActiveAction(nullptr);
                continue;
            }
            cell(user, name, QStringLiteral("item"), permitted, false, [&] { menu.action(name)->trigger(); });
            cell(user, name, QStringLiteral("dispatch"), permitted, false, [&] { menu.run(name); });
            if (*e.shortcut)
                cell(user, name, QStringLiteral("shortcut ") + QLatin1String(e.shortcut), permitted, false,
                     [&] { pressOn(&menu, e.shortcut); });
            for (const Screen& s : screens()) {
                if (!s.command || name != QLatin1String(s.command) || formOpenElsewhere(s, user))
                    continue;
                cell(user, name, QStringLiteral("opener ") + QLatin1String(s.form), permitted, true,
                     [&] { s.open(session, &menu); });
            }
        }
    }

    // A form that another command open to the user also opens (the backup of the reports menu is
    // the system menu's backup) is that command's, not this one's.
    static bool formOpenElsewhere(const Screen& self, const TestUser& user)
    {
        for (const Screen& s : screens())
            if (&s != &self && s.command && QLatin1String(s.form) == QLatin1String(self.form)
                && allows(rightsTable().at(QLatin1String(s.command)), user.rights)
                && !allows(rightsTable().at(QLatin1String(self.command)), user.rights))
                return true;
        return false;
    }

    // The reception's ways into other commands: the patient statement, the doctors form by "+",
    // and the reception's own work (save, edit, delete, payments, sending) of each group, which
    // needs the reception right of that group.
    void tryReception(Session& session, QWidget* menu, const TestUser& user)
    {
        Tpaziresh_pasokh reception(session, menu);
        form_driver::showActive(&reception);
        auto* doctor = reception.findChild<QLineEdit*>(QStringLiteral("c_pezeshk"));
        ASSERT_NE(doctor, nullptr);
        const struct {
            const char* command;
            const char* path;
            std::function<void()> act;
        } buttons[] = {
            {"N14", "reception statement command",
             [&] { reception.findChild<QAction*>(QStringLiteral("mnuStatement"))->trigger(); }},
            {"N16", "reception doctor code +",
             [&] {
                 QApplication::setActiveWindow(&reception);
                 doctor->setFocus();
                 QTest::keyClick(doctor, Qt::Key_Plus);
             }},
        };
        for (const auto& b : buttons)
            cell(user, QLatin1String(b.command), QLatin1String(b.path),
                 allows(rightsTable().at(QLatin1String(b.command)), user.rights), true, b.act);

        const struct {
            const char* code;
            Right right;
        } groups[] = {{"1", &UserRights::pazireshR}, {"2", &UserRights::pazireshS}, {"3", &UserRights::pazireshR}};
        for (const auto& g : groups) {
            if (user.rights.*g.right && user.code != 1)
                continue;
            for (const char* work : {"mnuSave", "mnuEdit", "mnuDelete", "mnuPayments", "mnuWebSend"}) {
                auto* group = reception.findChild<QLineEdit*>(QStringLiteral("c_tservice"));
                group->setText(QLatin1String(g.code));
                const qint64 before = writtenRows();
                const Seen seen = attempt([&] { reception.findChild<QAction*>(QLatin1String(work))->trigger(); });
                const std::string where = QStringLiteral("%1 of group %2 for %3")
                                              .arg(QLatin1String(work), QLatin1String(g.code), user.label)
                                              .toStdString();
                if (user.rights.*g.right) {
                    EXPECT_TRUE(seen.refusals.isEmpty()) << where << ": " << seen.describe().toStdString();
                    ++positives_;
                    continue;
                }
                EXPECT_EQ(seen.refusals.size(), 1) << where << ": " << seen.describe().toStdString();
                EXPECT_TRUE(seen.opened.isEmpty()) << where << ": " << seen.describe().toStdString();
                EXPECT_EQ(writtenRows(), before) << where;
                ++cells_;
            }
        }
        // The answers tab's pregnancy answer is a sonography answer.
        if (!user.rights.pasokhS || user.code == 1) {
            QWidget* answers = reception.findChild<QWidget*>(QStringLiteral("pasokh_r"));
            ASSERT_NE(answers, nullptr);
            answers->findChild<QLineEdit*>(QStringLiteral("c_tservice2"))->setText(QStringLiteral("2"));
            answers->findChild<QLineEdit*>(QStringLiteral("radif_p"))->setText(QStringLiteral("1"));
            cell(user, QStringLiteral("pregnancy answer"), QStringLiteral("answers tab F11"), user.rights.pasokhS, true,
                 [&] { answers->findChild<QAction*>(QStringLiteral("mnuPregnancy"))->trigger(); });
        }
        reception.hide();
    }

    qint64 writtenRows()
    {
        qint64 total = 0;
        for (const char* table : {"register", "eventsradio", "eventssono", "d_pardakht"}) {
            auto n = db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            EXPECT_TRUE(n) << n.message().toStdString();
            total += n ? n->toLongLong() : 0;
        }
        return total;
    }

    const std::vector<TestUser> users_ = testUsers();
    int cells_ = 0;
    int positives_ = 0;
};

// The menu tree gives every command to exactly the users the table names.
TEST(RightsTableTree, TheMenuTreeFollowsTheTable)
{
    int checked = 0;
    const std::vector<TestUser> users = testUsers();
    for (const MenuEntry& e : mainMenuEntries()) {
        const QString name = QLatin1String(e.name);
        const auto row = rightsTable().find(name);
        ASSERT_NE(row, rightsTable().end()) << "no row for " << e.name;
        for (const TestUser& u : users) {
            EXPECT_EQ(rightsAllow(name, u.rights), allows(row->second, u.rights)) << e.name << " " << u.label.toStdString();
            ++checked;
        }
    }
    std::cout << "rights table: " << checked << " command-user pairs of the menu tree checked\n";
}

TEST_P(RightsTable, NoPathReachesACommandWithoutItsRight)
{
    Tdemo login;
    login.show();
    ASSERT_TRUE(login.connectDatabase(t->configPath()));
    for (const TestUser& user : users_) {
        logIn(login, user);
        if (HasFatalFailure())
            return;
        Tmenue* menu = login.mainMenu();
        tryMainMenu(*menu, *login.session(), user);
        if (allows(kReceptionOrAnswers, user.rights))
            tryReception(*login.session(), menu, user);
        {
            ModalWatch quiet;
            menu->close();
        }
        ASSERT_FALSE(login.session()->LoggedIn);
    }
    std::cout << "rights table: " << cells_ << " cells refused (command, user, path), " << positives_
              << " opened with the right\n";
    EXPECT_GT(cells_, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, RightsTable, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
