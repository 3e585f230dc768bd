#pragma once

#include "shell/ui/keyboard_dialog.h"

#include <QString>

// A page of one subsystem's screen that another subsystem's form shows in one of its tabs (the
// reception form hosts the answers page). The host talks to it only through this interface, so
// neither includes the other's screens.
//
// The page is a keyboard form of its own, embedded as a plain widget: its fields follow the same
// key rules as any form's (Enter moves on, exit steps, pick lists, arrows), and F10 or Esc asks
// the host to close.
class HostedPage : public KeyboardDialog {
    Q_OBJECT
public:
    explicit HostedPage(QWidget* parent = nullptr);

    // The host's tab shows the page (true) or another tab (false). The page's own keys work
    // only while it is shown, so they never clash with the host's.
    virtual void setShown(bool shown) = 0;
    // The host switches to the page and hands over what it has on screen, by name ("group",
    // "prescription"); the page takes what it knows.
    virtual void takeOver(const QString& name, const QString& value) = 0;
    // The host clears everything for a new use of the form.
    virtual void reset() = 0;
    // The desk's clock ticked (HH:MM).
    virtual void showClock(const QString& time);

signals:
    // The page asks its host to show its other tab (Ctrl+F1 in the page), or to close.
    void hostTabWanted();
    void closeWanted();

protected:
    void closeByKey(int key) override;
};

// The page a host shows when no page was made for its tab: empty.
class EmptyHostedPage : public HostedPage {
    Q_OBJECT
public:
    using HostedPage::HostedPage;
    void setShown(bool) override {}
    void takeOver(const QString&, const QString&) override {}
    void reset() override {}
};
