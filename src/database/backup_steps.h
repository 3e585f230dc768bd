#pragma once

#include "database/backup.h"

#include <QString>
#include <functional>

// The steps the backup and the restore of both engines share: telling what a file holds, writing
// a file beside its final place and moving it there in one step, and running long work off the
// calling thread while it reports progress.
namespace backup_steps {

enum class FileKind { Missing, Unreadable, Empty, Sqlite, PostgresArchive, Other };
// What a file holds, by its first bytes.
FileKind kindOf(const QString& path);

// The access a backup file gets: its owner's only, or also the group's where the desks share one
// (RADIOLOGY_DB_GROUP_ACCESS=1), as the database file itself.
unsigned fileMode();

// Whether two paths name one file (the same file through another name or a link included).
bool sameFile(const QString& a, const QString& b);

// A file written beside its final place: created empty with fileMode(), moved over the final
// place by commit(), removed when it goes out of scope otherwise. While it exists its writer holds
// a lock on it, so the copies a killed backup or restore left behind can be told from those still
// being written: create() removes the unlocked ones of the same final place.
class StagedFile {
public:
    explicit StagedFile(QString finalPath);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the empty file; fails when the final place's folder is missing or not writable.
    Status create();
    QString path() const { return path_; }
    QString finalPath() const { return finalPath_; }
    // Flushes the file to the disk and moves it over the final place in one step.
    Status commit();
    // Leaves the file where it is: the caller moved it.
    void release();

private:
    void unlock();

    QString finalPath_;
    QString path_;
    int lock_ = -1;  // the open file that holds the writer's lock
};

// Removes the copies that a backup or restore of finalPath, killed half-way, left beside it: the
// hidden ".NAME.XXXXXXXX.part" files of that name no writer holds, last written over a minute
// ago. Gives how many were removed.
int removeStaleParts(const QString& finalPath);

// Flushes a file, or a folder's entries, to the disk.
bool flushToDisk(const QString& path);

// Runs work on a thread of its own; meanwhile the calling thread calls tick about ten times a
// second. Once tick returns false the result is a stop (backup_text::stopped), reported when the
// work has ended, since the work itself cannot be cut short.
Status runAside(const std::function<Status()>& work, const std::function<bool()>& tick);

// The path in folder for name that holds no file yet: name itself, else name-2, name-3, ...
// before its suffix.
QString freePath(const QString& folder, const QString& name);

// The failure "message" followed by the note that the current data is unchanged.
Status refusal(const QString& message);

}  // namespace backup_steps
