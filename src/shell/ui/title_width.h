#pragma once

class QWidget;

// Makes the window, each time it shows, at least as wide as its title plus the title bar's icon
// and buttons, so the caption is never cut; a window of a fixed width keeps it.
void fitWidthToTitle(QWidget* window);
