#pragma once

#include <QKeySequence>
#include <QString>
#include <QStyle>
#include <functional>

class QAction;
class QBoxLayout;
class QToolBar;
class QWidget;

// A form's commands. Each is a QAction of the form, so its key works anywhere on the form and it
// is an item of the form's pop-up menu, and a button of the button bar that follows the action's
// enabled state; given a tool bar, each command with an icon is a picture button there too. A
// disabled command does nothing however it is reached, as long as its slot checks the action
// (RecordCommands::mayRun does).
class CommandBar {
public:
    struct Command {
        const char* name;  // the action is named name + "Action", the button name + "Button"
        QString text;      // the menu item's text; the button's too unless buttonText is given
        QString buttonText = {};
        QString hint = {};  // the tool tip; empty: the button's text
        QKeySequence key = {};
        QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // SP_CustomBase: not on the tool bar
        bool onButtonBar = true;       // false: the button is there but hidden
        bool buttonTakesFocus = true;  // false: the keys and the grids keep the focus
    };

    // Buttons are added to `buttons`; `toolBar` may be null.
    CommandBar(QWidget* form, QBoxLayout* buttons, QToolBar* toolBar = nullptr);

    QAction* add(const Command& command, std::function<void()> slot);

private:
    QWidget* form_;
    QBoxLayout* buttons_;
    QToolBar* toolBar_;
};
