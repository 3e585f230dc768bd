/*
 * Builds the main window's menu bar from mainMenuEntries() and maps command names to handlers,
 * taken from the registered screens plus the log-out and exit commands. Every action's trigger
 * goes through run(), which checks allowed() again. applyRights() applies the same rule to the
 * enabled state of the actions and menus, and it runs again at showForUser and withdrawRights.
 * Closing the window by any route stops the clock and withdraws the rights. It also emits
 * loggedOut, unless the exit command started the close.
 */
#include "app/main_menu.h"

#include "app/screens.h"
#include "reception/ui/reception_form.h"
#include "shell/menu_tree.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {
// This is the status tip for commands that have no handler.
const QString kNotYet = QStringLiteral("not available yet");
}

Tmenue::Tmenue(Session& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      userPanel_(new QLabel(this)),
      clockPanel_(new QLabel(this)),
      datePanel_(new QLabel(this)),
      sparePanel_(new QLabel(this)),
      clock_(new QTimer(this))
{
    setObjectName(QStringLiteral("Tmenue"));
    setWindowTitle(QStringLiteral("سيستم سونوگرافي ، ماموگرافي و راديولوژي "));
    setLayoutDirection(Qt::RightToLeft);
    QFont f = dialog_look::persianFont(11, true);
    setFont(f);
    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("Panel1"));
    background->setAutoFillBackground(true);
    QPalette pal = background->palette();
    pal.setColor(QPalette::Window, dialog_look::fromTColor(15265012));
    background->setPalette(pal);
    setCentralWidget(background);

    const struct {
        QLabel* label;
        const char* name;
        int width;
    } panels[] = {{userPanel_, "StatusUser", 250}, {clockPanel_, "StatusClock", 150},
                  {datePanel_, "StatusDate", 200}, {sparePanel_, "StatusSpare", 100}};
    for (const auto& p : panels) {
        p.label->setObjectName(QLatin1String(p.name));
        p.label->setMinimumWidth(p.width);
        p.label->setAlignment(Qt::AlignCenter);
        // The last panel takes what is left, so the panels sit from the right edge in order.
        statusBar()->addPermanentWidget(p.label, p.label == sparePanel_ ? 1 : 0);
    }

    build();
    // The clock refreshes every 10 seconds. It starts only in showForUser and stops on close.
    clock_->setInterval(10000);
    connect(clock_, &QTimer::timeout, this, &Tmenue::refreshClock);
}

void Tmenue::addCommand(const QString& name, std::function<void()> handler)
{
    handlers_.insert(name, std::move(handler));
}

void Tmenue::build()
{
    // Every form the menu opens; commands without one are placed and shown disabled until their
    // screens exist.
    registerScreens();
    // Only screens with a command name get a handler. The opener is copied into the lambda, so it
    // outlives the loop.
    for (const Screen& s : screens()) {
        if (!s.command)
            continue;
        const screen_directory::Opener open = s.open;
        addCommand(QLatin1String(s.command), [this, open] { open(session_, this); });
    }
    addCommand(QStringLiteral("mnuExitUser"), [this] { logOut(); });
    // N6 is the exit command. leaving_ tells closeEvent not to emit loggedOut, so the program ends
    // instead of returning to the log-in form.
    addCommand(QStringLiteral("N6"), [this] {
        leaving_ = true;
        emit exitRequested();
        close();
    });

    QMenuBar* bar = menuBar();
    bar->setLayoutDirection(Qt::RightToLeft);
    // The entries are handled in order, so a parent menu has to come before its items for menus_
    // to have it when they are added.
    for (const MenuEntry& e : mainMenuEntries()) {
        const QString name = QLatin1String(e.name);
        if (e.isMenu) {
            QMenu* m = bar->addMenu(e.caption);
            m->setObjectName(name);
            m->menuAction()->setObjectName(name);
            m->setLayoutDirection(Qt::RightToLeft);
            menus_.insert(name, m);
            actions_.insert(name, m->menuAction());
            // Only a non-empty shortcut string gets a key.
            if (*e.shortcut) {
                // A menu's key opens the menu.
                auto* key = new QShortcut(QKeySequence(QLatin1String(e.shortcut)), this);
                connect(key, &QShortcut::activated, this, [this, m] {
                    // The key does nothing while rights keep the menu disabled.
                    if (m->menuAction()->isEnabled())
                        menuBar()->setActiveAction(m->menuAction());
                });
            }
            continue;
        }
        auto* a = new QAction(e.caption, this);
        a->setObjectName(name);
        if (*e.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(e.shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        // Commands without a handler are still placed and shown, but they carry the status tip and
        // stay disabled.
        if (!handlers_.contains(name))
            a->setStatusTip(kNotYet);
        // The trigger runs the command by name rather than calling its handler directly, so the
        // rights are checked on every run.
        connect(a, &QAction::triggered, this, [this, name] { run(name); });
        actions_.insert(name, a);
        // Every action belongs to the window, so its shortcut works even when its item is hidden.
        addAction(a);
        if (e.hidden)
            continue;
        if (e.parent)
            menus_.value(QLatin1String(e.parent))->addAction(a);
        else
            bar->addAction(a);
    }
    applyRights();
}

bool Tmenue::allowed(const QString& name) const
{
    // A command may run only when a user is logged in, the command has a handler, and the current
    // rights allow its name.
    return session_.LoggedIn && handlers_.contains(name) && rightsAllow(name, session_.CurrentRights);
}

void Tmenue::applyRights()
{
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        const QString& name = it.key();
        const bool isMenu = menus_.contains(name);
        // A menu needs only a log-in and the right to it; a command also needs a handler, so
        // commands without screens stay disabled.
        it.value()->setEnabled(session_.LoggedIn && rightsAllow(name, session_.CurrentRights)
                               && (isMenu || handlers_.contains(name)));
    }
}

void Tmenue::withdrawRights()
{
    // The user's rights are replaced by default-constructed ones, and LoggedIn is cleared before
    // applyRights, so no action stays enabled.
    session_.CurrentRights = UserRights();
    session_.LoggedIn = false;
    applyRights();
}

void Tmenue::run(const QString& name)
{
    // The menu state is not trusted alone: a shortcut reaches hidden and disabled items too.
    if (!allowed(name))
        return;
    handlers_.value(name)();
}

bool Tmenue::showForUser()
{
    applyRights();
    // The settings go into the session first. On a database error the window is not shown and the
    // caller withdraws the rights.
    auto warnings = loadSessionSettings(session_);
    if (!warnings) {
        showSystemError(this, warnings.message());
        return false;
    }
    // The window with its title bar at the screen's corner: move() places the frame, where
    // setGeometry would place the inner area and push the title bar off the screen.
    resize(1030, 765);
    move(0, 0);
    show();
    raise();
    activateWindow();
    for (const QString& w : *warnings) {
        // The warnings come after the window is up, so each one is a modal box over it, one after
        // another.
        QMessageBox box(QMessageBox::Warning, windowTitle(), w, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("settingsWarning"));
        box.setLayoutDirection(Qt::RightToLeft);
        box.exec();
    }
    datePanel_->setText(QStringLiteral("تاريخ جاري: ") + session_.Today);
    userPanel_->setText(QStringLiteral("كاربر جاري: ") + session_.CurrentUserName);
    // The clock shows at once and then updates every 10 s.
    refreshClock();
    clock_->start();
    return true;
}

void Tmenue::refreshClock()
{
    // If the time cannot be read, the panel and the reception forms keep their last time.
    auto time = session_.ServerTime();
    if (!time)
        return;
    clockPanel_->setText(QStringLiteral("ساعت جاري: ") + *time);
    // Open reception forms that are children of the menu show the same server time.
    for (Tpaziresh_pasokh* reception : findChildren<Tpaziresh_pasokh*>())
        reception->showServerClock(*time);
}

void Tmenue::logOut()
{
    // Logging out is just closing the window; closeEvent withdraws the rights and emits loggedOut.
    close();
}

void Tmenue::closeEvent(QCloseEvent* event)
{
    // Any way of closing the menu ends the user's turn: the next user starts with no rights.
    clock_->stop();
    withdrawRights();
    QMainWindow::closeEvent(event);
    // leaving_ is reset after the check, so a later close by another user is reported as a log-out
    // again.
    if (!leaving_)
        emit loggedOut();
    leaving_ = false;
}
