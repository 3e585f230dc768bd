#pragma once

#include <QStringList>

class QApplication;

// Starts the desktop program: right-to-left, Persian, connected to the database ci.cnf names.
// args may hold --config PATH. Returns when the last window closes.
int runDesktop(QApplication& app, const QStringList& args);
