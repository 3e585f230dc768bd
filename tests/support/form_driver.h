#pragma once

// Helpers for driving a form offscreen: keys go to the focused control as the keyboard sends
// them. The modals a form raises are caught by ModalWatch (support/modal_watch.h).

#include "support/modal_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace form_driver {

// Shows the form as the active window, as the menu would.
inline void showActive(QWidget* form)
{
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

// A key as the keyboard would send it: to the form's focused control.
inline void press(QWidget* form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A window system gives the activation back to the form when a message closes; the
    // offscreen platform does not, and the form's keys only work in the active window.
    if (form->isVisible() && !form->isActiveWindow())
        QApplication::setActiveWindow(form);
    QWidget* target = form->focusWidget() ? form->focusWidget() : form;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Types text into a control key by key, the way a keyboard with any layout does (QTest's own
// typing knows only ASCII keys).
inline void type(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

inline QString focusName(QWidget* form)
{
    return form->focusWidget() ? form->focusWidget()->objectName() : QString();
}

// Processes events until the condition holds or a generous limit passes.
inline bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000)
            return false;
        QTest::qWait(10);
    }
    return true;
}

template <class T>
T* child(QWidget* form, const char* name)
{
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

}  // namespace form_driver
