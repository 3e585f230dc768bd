#pragma once

#include "claims/web_queue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QElapsedTimer>

// A stand-in for the electronic-prescription sender and the desk setting that names it.
namespace desk_sender {

// An executable script in dir that writes the file marker when it runs.
inline QString writeScript(const QString& dir, const QString& name, const QString& marker)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Whether the file appears within a few seconds (a detached program runs on its own time).
inline bool waitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > 10000)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Keeps the desk's sender setting as it was before the test.
class KeepSetting {
public:
    KeepSetting() : saved_(claims::web_sender::deskProgram()) {}
    ~KeepSetting() { claims::web_sender::setDeskProgram(saved_); }
    KeepSetting(const KeepSetting&) = delete;
    KeepSetting& operator=(const KeepSetting&) = delete;

private:
    QString saved_;
};

}  // namespace desk_sender
