#pragma once

#include "shell/user_rights.h"

#include <QString>
#include <vector>

// One entry of the main menu: a menu, or a command inside a menu (parent) or on the bar itself.
struct MenuEntry {
    const char* name;      // objectName of the action
    const char* parent;    // the menu it sits in; nullptr on the bar
    QString caption;
    const char* shortcut;  // key sequence text; empty when none
    bool hidden;           // not displayed; its shortcut (if any) still works
    bool isMenu;
};

// The whole command tree of the main menu, in display order.
const std::vector<MenuEntry>& mainMenuEntries();

// Whether the user's rights allow an entry. Entries that carry no right are allowed to every
// logged-in user. A command inside a menu also needs its menu to be allowed.
bool rightsAllow(const QString& name, const UserRights& rights);
