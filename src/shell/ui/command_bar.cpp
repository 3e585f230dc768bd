/*
 * Turns each Command into a QAction owned by the form plus a push button that triggers that
 * action, so the shortcut, the menu item, the tool bar and the button all run the one slot.
 */
#include "shell/ui/command_bar.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QToolBar>

CommandBar::CommandBar(QWidget* form, QBoxLayout* buttons, QToolBar* toolBar)
    : form_(form), buttons_(buttons), toolBar_(toolBar)
{
}

QAction* CommandBar::add(const Command& c, std::function<void()> slot)
{
    const QString name = QString::fromLatin1(c.name);
    const QString buttonText = c.buttonText.isEmpty() ? c.text : c.buttonText;
    // SP_CustomBase doubles as "no icon": such an action gets no picture and is kept off the tool
    // bar.
    auto* action = c.icon == QStyle::SP_CustomBase ? new QAction(c.text, form_)
                                                   : new QAction(form_->style()->standardIcon(c.icon), c.text, form_);
    action->setObjectName(name + QStringLiteral("Action"));
    action->setToolTip(c.hint.isEmpty() ? buttonText : c.hint);
    if (!c.key.isEmpty()) {
        action->setShortcut(c.key);
        // WindowShortcut lets the key work from any control in the form's window; the action is
        // added to the form below so the shortcut is live.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(action, &QAction::triggered, form_, std::move(slot));
    form_->addAction(action);
    if (toolBar_ && c.icon != QStyle::SP_CustomBase)
        toolBar_->addAction(action);

    auto* button = new QPushButton(buttonText, form_);
    button->setObjectName(name + QStringLiteral("Button"));
    if (!c.buttonTakesFocus) {
        // Without auto-default, pressing Enter in the form does not press this button as the
        // dialog's default.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    buttons_->addWidget(button);
    // A hidden button still sits in the layout and still follows the action's enabled state.
    button->setVisible(c.onButtonBar);
    return action;
}
