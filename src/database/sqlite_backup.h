#pragma once

#include "database/backup.h"

// The backup and the restore of the embedded engine: the database copied with VACUUM INTO from a
// session of its own, and a backup put back by swapping the database file for a checked copy.
namespace sqlite_backup {

Result<backup::Written> write(Database& db, const QString& path, const backup::Progress& progress);
// path is already known to start as an embedded database file.
Result<backup::Restored> restore(Database& db, const QString& path, const QString& safetyFolder,
                                 const backup::Progress& progress);

}  // namespace sqlite_backup
