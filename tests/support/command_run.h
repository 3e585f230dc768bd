#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The radiology program run as a headless command, as a desk's script would run it.
struct CommandResult {
    int code;  // -1 when it crashed or did not finish
    QString out;
    QString err;
};

inline CommandResult radiology(const QStringList& args, const QString& workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(RADIOLOGY_BINARY, args);
    p.waitForFinished(240000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
