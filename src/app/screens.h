#pragma once

#include "shell/ui/screen_directory.h"

#include <vector>

// Every form the program opens: its class name, the main-menu command that opens it (none for a
// form only other screens open) and how it is built and shown.
struct Screen {
    const char* form;
    const char* command;
    screen_directory::Opener open;
};

const std::vector<Screen>& screens();

// Puts every form of screens() in the screen directory; harmless to call again.
void registerScreens();
