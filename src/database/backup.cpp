/*
 * Names backup files after the server's Solar Hijri date, and sends writing and restoring to the
 * SQLite or PostgreSQL code according to the engine db runs on. restore checks the request and the
 * file's kind itself, so a wrong file or a wrong engine is refused before the engine code is
 * reached.
 */
#include "database/backup.h"

#include "database/backup_steps.h"
#include "database/postgres_backup.h"
#include "database/sqlite_backup.h"
#include "shell/database.h"
#include "shell/server_clock.h"
#include "shell/shamsi_date.h"

#include <QFileInfo>

using backup_steps::FileKind;
using backup_steps::refusal;

namespace backup {

QString proposedName(const QDate& serverDay)
{
    // yy/mm/dd: the year, month and day, two digits each.
    QString day = MiladiToShamsi(serverDay, QLatin1Char('/'));
    // Removing the separators leaves only the date's digits, which become the middle of the name.
    day.remove(QLatin1Char('/'));
    return QStringLiteral("backup") + day + QStringLiteral(".bak");
}

Result<QString> proposedName(Database& db)
{
    auto now = ServerClock::read(db);
    if (!now)
        return now.status();
    return proposedName(now->date());
}

Result<Written> write(Database& db, const QString& path, const Progress& progress)
{
    if (path.trimmed().isEmpty())
        return Status::failure(backup_text::noPath);
    // A folder given as the path is refused here, before the engine code starts any work.
    if (QFileInfo(path).isDir())
        return Status::failure(backup_text::cannotWrite.arg(path));
    return db.isPostgres() ? postgres_backup::write(db, path, progress) : sqlite_backup::write(db, path, progress);
}

Result<Restored> restore(Database& db, const QString& path, const QString& safetyFolder, const Progress& progress)
{
    if (path.trimmed().isEmpty())
        return Status::failure(backup_text::noPath);
    // Refusals go through refusal, which adds that the current data is unchanged.
    if (db.inTransaction())
        return refusal(backup_text::inTransaction);
    const QString shown = QFileInfo(path).absoluteFilePath();
    const bool postgres = db.isPostgres();
    // The file's first bytes decide its kind; a SQLite file can be put back only on SQLite, and a
    // PostgreSQL archive only on PostgreSQL.
    switch (backup_steps::kindOf(path)) {
    case FileKind::Missing: return refusal(backup_text::noFile.arg(shown));
    case FileKind::Unreadable: return refusal(backup_text::unreadable.arg(shown));
    case FileKind::Empty: return refusal(backup_text::emptyFile.arg(shown));
    case FileKind::Other: return refusal(backup_text::notBackup.arg(shown));
    case FileKind::Sqlite:
        if (postgres)
            return refusal(backup_text::sqliteFileOnPostgres.arg(shown));
        return sqlite_backup::restore(db, path, safetyFolder, progress);
    case FileKind::PostgresArchive:
        if (!postgres)
            return refusal(backup_text::postgresFileOnSqlite.arg(shown));
        return postgres_backup::restore(db, path, safetyFolder, progress);
    }
    // Reached only for a FileKind value the switch does not name.
    return refusal(backup_text::notBackup.arg(shown));
}

}  // namespace backup
