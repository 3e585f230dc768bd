#pragma once

#include "shell/status.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Every file the program writes for the user (claim files, lists, reports, answers, CSV) goes
// through here, so that:
//  - no output ever lands on the program's own files: the embedded database, its -wal, -shm and
//    -journal companions, or the connection file, whether named directly, through a symbolic link
//    or as a hard link of the same file (an insurer's path name can resolve beside ci.cnf);
//  - a file is replaced only once every byte reached the disk: each write, the sync and the close
//    are checked, and a failure (a full disk) keeps the old file and fails the command;
//  - a device or a FIFO is written in place and never replaced by a regular file.
namespace output_file {

// Marks a file of the program's own as never to be written by an output. A database file brings
// its companions along.
enum class Kind { Plain, Database };
void protect(const QString& path, Kind kind);

// Refuses a target that is one of the protected files, or a folder. Called before any work
// whose only purpose is the output, and again by write().
Status checkTarget(const QString& path);

// Writes bytes to path: a regular file by a synced temporary file beside it renamed over the
// target; a character device or FIFO in place. The old file is kept on any failure.
Status write(const QString& path, const QByteArray& bytes);

// Writes several files as one set: every file is written and synced first, then all are
// replaced; a failure before the last replacement puts the earlier ones back.
struct Item {
    QString path;
    QByteArray bytes;
};
Status writeAll(const QList<Item>& items);

}  // namespace output_file
