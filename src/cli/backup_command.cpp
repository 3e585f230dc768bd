#include "cli/commands.h"

#include "database/backup.h"

#include <QDir>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// A progress line on a terminal, the megabytes written so far; nothing when standard error goes
// to a file or a pipe. The line is ended when the work is.
class TerminalProgress {
public:
    explicit TerminalProgress(const char* job) : job_(job), shown_(isatty(STDERR_FILENO)) {}
    ~TerminalProgress()
    {
        if (lastMb_ >= 0)
            std::fputc('\n', stderr);
    }

    backup::Progress callback()
    {
        if (!shown_)
            return {};
        return [this](qint64 done, qint64) {
            const qint64 mb = done >> 20;
            if (done > 0 && mb != lastMb_) {
                lastMb_ = mb;
                std::fprintf(stderr, "\r%s: %lld MB", job_, static_cast<long long>(mb));
                std::fflush(stderr);
            }
            return true;
        };
    }

private:
    const char* job_;
    bool shown_;
    qint64 lastMb_ = -1;
};

}  // namespace

// `radiology backup [FILE]`: the whole database into FILE (default: the day's proposed name in
// the current folder).
int runBackup(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (inv.rest.size() > 1) {
        err << "usage: radiology backup [FILE]\n";
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << db.message() << "\n";
        return 1;
    }
    QString path = inv.rest.value(0);
    if (path.isEmpty()) {
        auto name = backup::proposedName(**db);
        if (!name) {
            err << name.message() << "\n";
            return 1;
        }
        path = QDir::current().filePath(*name);
    }
    Result<backup::Written> written = backup::Written();
    {
        TerminalProgress progress("backup");
        written = backup::write(**db, path, progress.callback());
    }
    if (!written) {
        err << written.message() << "\n";
        return 1;
    }
    out << "backup: " << written->path << "\n";
    out << "bytes: " << written->bytes << "\n";
    return 0;
}

// `radiology restore FILE`: the whole database replaced by the backup in FILE, after a backup of
// the current data into the current folder. Only the tables, rows and the program's own objects
// come back; a backup of an older layout is brought up to date.
int runRestore(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (inv.rest.size() != 1) {
        err << "usage: radiology restore FILE\n";
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << db.message() << "\n";
        return 1;
    }
    Result<backup::Restored> restored = backup::Restored();
    {
        TerminalProgress progress("restore");
        restored = backup::restore(**db, inv.rest.first(), QDir::currentPath(), progress.callback());
    }
    if (!restored) {
        err << restored.message() << "\n";
        return 1;
    }
    const ConnectionConfig& c = (*db)->config();
    out << "restored: " << restored->from << "\n";
    out << "database: " << (c.engine == Engine::Sqlite ? c.sqliteFile : c.databaseName) << "\n";
    out << "safety_backup: " << restored->safetyBackup << "\n";
    // What the file held besides the data, which the program never makes, and the program's own
    // objects it held otherwise defined: named, one a line.
    for (const QString& object : restored->dropped)
        out << "dropped: " << object << "\n";
    for (const QString& object : restored->replaced)
        out << "replaced: " << object << "\n";
    if (restored->upgraded)
        out << "upgraded: yes\n";
    return 0;
}
