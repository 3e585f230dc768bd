#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <initializer_list>

// Key and focus rules every form shares (KeyboardDialog applies them; a panel that is not a
// dialog uses them directly).
namespace form_keys {

inline bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A field was left for another control of the screen, not because the window lost the focus or a
// menu opened: only then do its exit checks run.
inline bool leftForAnotherControl(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Tab goes through the controls in the order listed.
inline void chainTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

}  // namespace form_keys
