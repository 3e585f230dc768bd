/*
 * Keeps four per-field tables, each keyed by the watched widget, and filters those widgets'
 * events. A key press is offered first to the field's pick list, then to its flow chain, then to
 * its arrow targets. A focus loss to another control runs the field's exit step under
 * ExitsSuppressed. Keys that reach the dialog itself handle Enter, F10 and Esc.
 */
#include "shell/ui/keyboard_dialog.h"

#include "shell/ui/form_keys.h"
#include "shell/ui/title_width.h"

#include <QKeyEvent>
#include <QPushButton>

KeyboardDialog::KeyboardDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    fitWidthToTitle(this);
}

KeyboardDialog::~KeyboardDialog() = default;

void KeyboardDialog::onLeave(QWidget* field, std::function<void()> step)
{
    // Inserting again for the same field replaces its earlier step, so a field has only one exit
    // step.
    exits_.insert(field, std::move(step));
    // Qt installs a given filter only once per object, so a field registered several ways is still
    // filtered once per event.
    field->installEventFilter(this);
}

void KeyboardDialog::onPick(QWidget* field, std::function<void()> pick, PickKeys keys)
{
    picks_.insert(field, Pick{std::move(pick), keys});
    field->installEventFilter(this);
}

void KeyboardDialog::setArrows(QWidget* field, const Arrows& to)
{
    arrows_.insert(field, to);
    field->installEventFilter(this);
}

void KeyboardDialog::setFlow(QWidget* box, QWidget* forward, QWidget* back)
{
    flows_.insert(box, Flow{forward, back});
    box->installEventFilter(this);
}

void KeyboardDialog::moveFocusTo(QWidget* target)
{
    QWidget* w = target;
    // At most 200 widgets of the focus chain are looked at. Coming round to target again means no
    // widget can take the focus, and the focus is left where it is.
    for (int guard = 0; w && guard < 200; ++guard) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            break;
        w = w->nextInFocusChain();
        if (w == target)
            return;
    }
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void KeyboardDialog::closeByKey(int) { reject(); }

bool KeyboardDialog::fieldKey(QObject* watched, QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));

    if (plain && (key == Qt::Key_PageDown || key == Qt::Key_Insert)) {
        const auto pick = picks_.constFind(watched);
        // PageDown always opens the list; Insert opens it only where the field was registered with
        // PageDownOrInsert.
        if (pick != picks_.constEnd() && (key == Qt::Key_PageDown || pick->keys == PickKeys::PageDownOrInsert)) {
            pick->run();
            return true;
        }
    }

    const auto flow = flows_.constFind(watched);
    if (flow != flows_.constEnd()) {
        // Flow keys ignore modifiers, and the key is used up even when forward or back is null.
        if (form_keys::isEnter(event) || key == Qt::Key_Down) {
            if (flow->forward)
                flow->forward->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (key == Qt::Key_Up) {
            if (flow->back)
                flow->back->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }

    if (plain && (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)) {
        const auto arrows = arrows_.constFind(watched);
        if (arrows != arrows_.constEnd()) {
            QWidget* to = key == Qt::Key_Left ? arrows->left
                          : key == Qt::Key_Up ? arrows->up
                          : key == Qt::Key_Right ? arrows->right
                                                 : arrows->down;
            // A null target lets the key through, so it keeps its usual meaning in the field.
            if (to) {
                moveFocusTo(to);
                return true;
            }
        }
    }
    return false;
}

bool KeyboardDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A key handled here is swallowed and never reaches the field.
    if (event->type() == QEvent::KeyPress && fieldKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (!exitsSuppressed() && form_keys::leftForAnotherControl(event)) {
        const auto step = exits_.constFind(watched);
        if (step != exits_.constEnd()) {
            // The step may move the focus itself (back to the field it refuses, on to the next
            // one): the fields that focus passes through have not been left by the user.
            ExitsSuppressed quiet(this);
            (*step)();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KeyboardDialog::keyPressEvent(QKeyEvent* event)
{
    if (form_keys::isEnter(event)) {
        // A focused button takes Enter before anything else, even on a form where Enter moves on.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
        if (enterMovesOn_) {
            focusNextChild();
            return;
        }
        QDialog::keyPressEvent(event);  // a default button, if any
        return;
    }
    if (event->key() == Qt::Key_F10 || event->key() == Qt::Key_Escape) {
        // Esc goes through closeByKey rather than QDialog's own handling, so a form that overrides
        // closeByKey closes its own way.
        closeByKey(event->key());
        return;
    }
    QDialog::keyPressEvent(event);
}
