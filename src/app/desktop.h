#pragma once

#include <QStringList>

class QApplication;

// Sets the application up for Persian, right-to-left work: layout direction, a font that shapes
// Persian well, so screens and printouts show the same glyphs, and Qt's own Persian catalogue.
void setUpPersianApplication(QApplication& app);

// Loads Qt's Persian catalogue (qtbase_fa) so its standard dialogs and buttons (print, file,
// message box buttons, preview tool tips) speak the desk's language. Installed once; returns
// false when the catalogue is not on this machine, and Qt's own words stay.
bool installQtTranslations();

// Starts the desktop program on the log-in form. args may hold --config PATH. Returns when the
// log-in form is closed or the main menu's exit command is chosen.
int runDesktop(QApplication& app, const QStringList& args);
