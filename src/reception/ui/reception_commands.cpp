/*
 * Keeps the reception form's commands as QActions parented to and added to the form, indexed by
 * object name so the button panel, tool bar and right-click menus can find them. add has to run
 * before any fill or attach call names an action, because action() returns null for a name not yet
 * added.
 */
#include "reception/ui/reception_commands.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

ReceptionCommands::ReceptionCommands(QWidget* form) : form_(form) {}

QAction* ReceptionCommands::add(const char* name, const QString& caption, const QKeySequence& key,
                                std::function<void()> handler, bool enabled)
{
    auto* action = new QAction(caption, form_);
    action->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    // WindowShortcut makes the key work whenever focus is anywhere inside the form's window. An
    // empty key sets no shortcut, and an empty handler connects nothing.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(enabled);
    if (handler)
        QObject::connect(action, &QAction::triggered, form_, std::move(handler));
    form_->addAction(action);
    // Adding a name a second time replaces its hash entry. The earlier action stays on the form,
    // but action() no longer finds it.
    actions_.insert(action->objectName(), action);
    return action;
}

QAction* ReceptionCommands::action(const char* name) const { return actions_.value(QLatin1String(name)); }

void ReceptionCommands::fillButtonPanel(QFrame* panel, std::initializer_list<Button> buttons) const
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.caption, panel);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        // Buttons do not take the focus from the field being typed in.
        button->setFocusPolicy(Qt::NoFocus);
        QAction* a = action(b.action);
        button->setEnabled(a->isEnabled());
        QObject::connect(button, &QPushButton::clicked, a, &QAction::trigger);
        // The button is the context of this connection, so the connection ends when the button is
        // destroyed. Until then, every enable or disable of the action is copied onto the button.
        QObject::connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
        row->addWidget(button);
    }
}

void ReceptionCommands::fillToolBar(QToolBar* toolBar, std::initializer_list<const char*> actions) const
{
    for (const char* name : actions)
        toolBar->addAction(action(name));
}

void ReceptionCommands::attachPopup(QWidget* page, const char* menuName, std::initializer_list<const char*> actions) const
{
    auto* popup = new QMenu(page);
    popup->setObjectName(QLatin1String(menuName));
    for (const char* name : actions)
        popup->addAction(action(name));
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(page, &QWidget::customContextMenuRequested, form_,
                     [page, popup](const QPoint& at) { popup->exec(page->mapToGlobal(at)); });
}
