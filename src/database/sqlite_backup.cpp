#include "database/sqlite_backup.h"

#include "database/backup_steps.h"
#include "database/restored_schema.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/output_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace backup_steps;

namespace sqlite_backup {

namespace {

// Tables every database of this system holds; a file without them is some other database.
const char* const kSystemTables[] = {"register", "eventsradio", "ts_s"};

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The database's own files: a backup written over one of them, or a restore from one, would
// destroy the data it is meant to keep.
bool isDatabaseFile(const QString& live, const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (sameFile(path, live + QLatin1String(suffix)))
            return true;
    return QFileInfo(path).absoluteFilePath() == QFileInfo(live).absoluteFilePath();
}

// Runs block on a connection of its own to the file, opened and removed on the calling thread.
Status onOwnConnection(const QString& file, const std::function<Status(QSqlDatabase&)>& block)
{
    const QString name = QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Status result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open())
            result = Status::systemFailure(db.lastError().text().simplified());
        else
            result = block(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// VACUUM INTO reads one consistent snapshot while other sessions go on writing, and writes a
// compact database without a journal of its own. The target is bound: a path is never SQL text.
Status vacuumInto(const QString& live, const QString& target)
{
    return onOwnConnection(live, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return Status::systemFailure(q.lastError().text().simplified());
        q.addBindValue(target);
        if (!q.exec())
            return Status::systemFailure(q.lastError().text().simplified());
        return Status::success();
    });
}

// Checks the copy of a backup: readable whole, consistent, holding this system's tables.
// shownPath names the file the user chose in the messages.
Status checkCopy(const QString& copy, const QString& shownPath)
{
    Status opened = onOwnConnection(copy, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
            return Status::failure(backup_text::damaged.arg(shownPath) + QStringLiteral(" (")
                                   + q.lastError().text().simplified() + QStringLiteral(")"));
        QStringList problems;
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                problems << q.value(0).toString();
        if (q.lastError().isValid())
            problems << q.lastError().text().simplified();
        if (!problems.isEmpty())
            return Status::failure(backup_text::damaged.arg(shownPath) + QStringLiteral(" (")
                                   + problems.mid(0, 3).join(QStringLiteral("؛ ")) + QStringLiteral(")"));
        QStringList tables;
        if (!q.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
            return Status::failure(backup_text::damaged.arg(shownPath));
        while (q.next())
            tables << q.value(0).toString();
        for (const char* table : kSystemTables)
            if (!tables.contains(QLatin1String(table)))
                return Status::failure(backup_text::foreignData.arg(QLatin1String(table), shownPath));
        return Status::success();
    });
    // A file SQLite cannot even open is no database it can put back.
    if (!opened && opened.isSystemFailure())
        return Status::failure(backup_text::damaged.arg(shownPath) + QStringLiteral(" (") + opened.message()
                               + QStringLiteral(")"));
    return opened;
}

// Makes the checked copy hold only what the program makes, in the present layout, before it is
// put in place: objects the program never makes are dropped, and a backup of an older layout is
// upgraded. The copy is left in the rollback-journal mode, so no write-ahead log of it is ever
// needed beside it.
Result<restored_schema::Cleaned> prepareCopy(const QString& copy, bool& upgraded)
{
    restored_schema::Cleaned cleaned;
    {
        ConnectionConfig config;
        config.engine = Engine::Sqlite;
        config.sqliteFile = copy;
        auto opened = Database::open(config);
        if (!opened)
            return opened.status();
        auto done = restored_schema::bringUpToDate(**opened, &upgraded);
        if (!done)
            return done.status();
        cleaned = *done;
    }
    Status journal = onOwnConnection(copy, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.next()
            || q.value(0).toString().toLower() != QLatin1String("delete"))
            return Status::systemFailure(q.lastError().text().simplified());
        return Status::success();
    });
    if (!journal)
        return journal;
    return cleaned;
}

// Copies a file into the staged one, reporting progress; false from it stops the copy.
Status copyInto(const QString& from, const QString& to, const backup::Progress& progress)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(backup_text::unreadable.arg(from));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Status::systemFailure(backup_text::cannotWrite.arg(to) + QStringLiteral(": ") + out.errorString());
    const qint64 total = in.size();
    QByteArray chunk;
    qint64 done = 0;
    while (!(chunk = in.read(4 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return Status::systemFailure(backup_text::cannotWrite.arg(to) + QStringLiteral(": ") + out.errorString());
        done += chunk.size();
        if (progress && !progress(done, total))
            return Status::failure(backup_text::stopped);
    }
    if (in.error() != QFileDevice::NoError)
        return Status::failure(backup_text::unreadable.arg(from));
    return Status::success();
}

// Puts the checked copy in the database file's place. Only a session alone on the database may
// leave write-ahead logging, so leaving it proves no other desk or window has the database open,
// and leaves no log of the old data beside the file to be read into the new. The old file is kept
// under another name until the new one has opened, so a failure can put it back.
Status swapIn(Database& db, StagedFile& staged)
{
    const QString live = db.config().sqliteFile;
    auto quick = db.exec(QStringLiteral("PRAGMA busy_timeout=2000"));
    auto mode = db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (!quick || !mode || mode->toString().toLower() != QLatin1String("delete")) {
        db.reopen();
        return refusal(backup_text::otherPrograms);
    }
    db.close();
    for (const char* suffix : {"-wal", "-journal"}) {
        if (QFileInfo(live + QLatin1String(suffix)).size() > 0) {
            db.reopen();
            return refusal(backup_text::otherPrograms);
        }
    }

    const QString kept = QStringLiteral("%1.before-restore-%2")
                             .arg(live)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray liveName = QFile::encodeName(live);
    const QByteArray keptName = QFile::encodeName(kept);
    // A second name for the old file; where the file system has no such names, the old file moves.
    bool moved = false;
    if (::link(liveName.constData(), keptName.constData()) != 0) {
        if (::rename(liveName.constData(), keptName.constData()) != 0) {
            const QString why = systemError();
            db.reopen();
            return Status::systemFailure(backup_text::restoreFailed + QStringLiteral(": ") + why
                                         + QStringLiteral("؛ ") + backup_text::dataIntact);
        }
        moved = true;
    }
    if (::rename(QFile::encodeName(staged.path()).constData(), liveName.constData()) != 0) {
        const QString why = systemError();
        if (moved)
            ::rename(keptName.constData(), liveName.constData());
        else
            ::unlink(keptName.constData());
        db.reopen();
        return Status::systemFailure(backup_text::restoreFailed + QStringLiteral(": ") + why + QStringLiteral("؛ ")
                                     + backup_text::dataIntact);
    }
    staged.release();
    flushToDisk(QFileInfo(live).absolutePath());
    if (Status reopened = db.reopen(); !reopened) {
        ::rename(keptName.constData(), liveName.constData());
        flushToDisk(QFileInfo(live).absolutePath());
        db.reopen();
        return Status::systemFailure(backup_text::restoreFailed + QStringLiteral(": ") + reopened.message()
                                     + QStringLiteral("؛ ") + backup_text::dataIntact);
    }
    ::unlink(keptName.constData());
    return Status::success();
}

// A restore killed while it swapped the files in may leave the old file's second name behind,
// as large as the database. Once the database file is in its place, such a name holds either the
// database itself or the data the restore replaced (of which the safety backup was made first):
// it is removed when it has stood for over a minute, long after any swap would have finished.
void removeStaleKeptFiles(const QString& live)
{
    const QFileInfo liveInfo(live);
    if (!liveInfo.isFile())
        return;
    const QRegularExpression kept(QLatin1Char('^') + QRegularExpression::escape(liveInfo.fileName())
                                  + QStringLiteral("\\.before-restore-[0-9a-f]{8}$"));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir folder(liveInfo.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::System)) {
        const QFileInfo info(folder.filePath(name));
        if (kept.match(name).hasMatch() && !info.isSymLink() && info.lastModified().toUTC() < settled)
            QFile::remove(info.absoluteFilePath());
    }
}

}  // namespace

Result<backup::Written> write(Database& db, const QString& path, const backup::Progress& progress)
{
    const QString live = db.config().sqliteFile;
    const QString target = QFileInfo(path).absoluteFilePath();
    if (isDatabaseFile(live, target))
        return Status::failure(backup_text::theDatabaseItself.arg(target));
    if (Status s = output_file::checkTarget(target); !s)
        return s;
    StagedFile staged(target);
    if (Status made = staged.create(); !made)
        return made;
    const qint64 total = QFileInfo(live).size() + QFileInfo(live + QStringLiteral("-wal")).size();
    const QString into = staged.path();
    Status copied = runAside([&] { return vacuumInto(live, into); },
                             [&] { return !progress || progress(QFileInfo(into).size(), total); });
    if (!copied) {
        if (copied.isSystemFailure())
            return Status::systemFailure(backup_text::cannotWrite.arg(target) + QStringLiteral(": ")
                                         + copied.message());
        return copied;
    }
    if (Status moved = staged.commit(); !moved)
        return moved;
    return backup::Written{target, QFileInfo(target).size()};
}

Result<backup::Restored> restore(Database& db, const QString& path, const QString& safetyFolder,
                                 const backup::Progress& progress)
{
    const QString live = db.config().sqliteFile;
    const QString from = QFileInfo(path).absoluteFilePath();
    if (isDatabaseFile(live, from))
        return refusal(backup_text::theDatabaseItself.arg(from));

    removeStaleKeptFiles(live);
    // The backup is checked, and put in place, as a copy beside the database: the user's file is
    // never opened by the engine, nor moved away.
    StagedFile staged(live);
    if (Status made = staged.create(); !made)
        return made;
    if (Status copied = copyInto(from, staged.path(), progress); !copied)
        return refusal(copied.message());
    const QString copy = staged.path();
    if (Status checked = runAside([&] { return checkCopy(copy, from); }, [&] { return !progress || progress(0, 0); });
        !checked)
        return refusal(checked.message());
    Result<restored_schema::Cleaned> prepared = restored_schema::Cleaned();
    bool upgraded = false;
    if (Status done = runAside([&] {
                          prepared = prepareCopy(copy, upgraded);
                          return prepared.status();
                      },
                      [&] { return !progress || progress(0, 0); });
        !done) {
        if (done.message() == backup_text::stopped)
            return refusal(done.message());
        return refusal(backup_text::notUpToDate.arg(from) + QStringLiteral(" (") + done.message() + QStringLiteral(")"));
    }

    auto name = backup::proposedName(db);
    if (!name)
        return name.status();
    const QString safety = freePath(safetyFolder, *name);
    auto saved = write(db, safety, progress);
    if (!saved)
        return refusal(saved.message());

    // From here the work is not stopped half-way.
    if (progress)
        progress(0, 0);
    if (Status swapped = swapIn(db, staged); !swapped) {
        // Refused before the data was touched (another program has the database open): the
        // safety copy of data that stays as it was is not left behind.
        if (!swapped.isSystemFailure())
            QFile::remove(saved->path);
        return swapped;
    }
    return backup::Restored{from, saved->path, prepared->dropped, prepared->replaced, upgraded};
}

}  // namespace sqlite_backup
