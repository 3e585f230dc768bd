#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class Session;

// The main menu: the command centre shown after each log-in. Every command checks the current
// user's right itself before acting, so a command refused by the menu is refused by its shortcut
// too; commands whose screens are not built yet are shown disabled.
class Tmenue : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmenue(Session& session, QWidget* parent = nullptr);

    // Loads the settings into the session (reporting missing values), applies the logged-in
    // user's rights, fills the status bar and shows the window. False when a database error
    // stopped the load (it has been shown).
    bool showForUser();
    // Disables every guarded command; used at log-out.
    void withdrawRights();

    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    // Runs a command the way its menu item or shortcut does (after the same checks).
    void run(const QString& name);
    // Whether a command may run now for the logged-in user.
    bool allowed(const QString& name) const;

    // Refreshes the server time in the status bar (the clock timer calls it every 10 s).
    void refreshClock();

signals:
    void loggedOut();
    void exitRequested();
    // A restore replaced the data under the session (the database is connected again).
    void databaseReplaced();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void applyRights();
    void addCommand(const QString& name, std::function<void()> handler);
    void logOut();

    Session& session_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, std::function<void()>> handlers_;
    QLabel* userPanel_;
    QLabel* clockPanel_;
    QLabel* datePanel_;
    QLabel* sparePanel_;
    QTimer* clock_;
    bool leaving_ = false;
};
