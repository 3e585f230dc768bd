#pragma once

#include <QStringList>
#include <QTextStream>

// The headless commands of the program. args excludes the program name. Returns the exit code.
// out receives what was done, err the one-line reason of a failure.
int runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);

// True when the arguments name a command rather than asking for the desktop program.
bool isCommandLine(const QStringList& args);
