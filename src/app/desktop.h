#pragma once

#include <QStringList>

class QApplication;

// Sets the application up for Persian, right-to-left work: layout direction and a font that
// shapes Persian well, so screens and printouts show the same glyphs.
void setUpPersianApplication(QApplication& app);

// Starts the desktop program on the log-in form. args may hold --config PATH. Returns when the
// log-in form is closed or the main menu's exit command is chosen.
int runDesktop(QApplication& app, const QStringList& args);
