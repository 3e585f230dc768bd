#pragma once

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QFrame;
class QToolBar;
class QWidget;

// The reception form's commands. Each is an action of the form named as the menus name it
// (mnuSave, ...), so its key works anywhere on the form; the button panel, the tool bar and the
// page's pop-up menu show the ones they list. The panel's buttons never take the focus from the
// field being typed in, and follow their action's enabled state.
//
// (The shell's CommandBar names its actions and buttons by one stem; the reception's actions and
// buttons were named apart, and the names stay.)
class ReceptionCommands {
public:
    explicit ReceptionCommands(QWidget* form);

    // A command with no handler does nothing yet (shown disabled).
    QAction* add(const char* name, const QString& caption, const QKeySequence& key, std::function<void()> handler,
                 bool enabled = true);
    QAction* action(const char* name) const;

    struct Button {
        const char* name;
        const char* action;
        QString caption;
    };
    // Panel4: one button for each command listed, in order.
    void fillButtonPanel(QFrame* panel, std::initializer_list<Button> buttons) const;
    void fillToolBar(QToolBar* toolBar, std::initializer_list<const char*> actions) const;
    // The pop-up menu `page` opens on a right click.
    void attachPopup(QWidget* page, const char* menuName, std::initializer_list<const char*> actions) const;

private:
    QWidget* form_;
    QHash<QString, QAction*> actions_;
};
