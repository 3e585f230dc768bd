#pragma once

#include "database/backup.h"

#include <QStringList>

struct ConnectionConfig;

// The backup and the restore of a server database, by the server's own dump tools in their custom
// format, started directly (never through a shell). The password is never passed to them: like
// the program itself, they take it from PGPASSWORD or the password file of the environment.
namespace postgres_backup {

Result<backup::Written> write(Database& db, const QString& path, const backup::Progress& progress);
// path is already known to start as a dump archive.
Result<backup::Restored> restore(Database& db, const QString& path, const QString& safetyFolder,
                                 const backup::Progress& progress);

// The tool of that name (pg_dump, pg_restore): from the newest server version installed under
// /usr/lib/postgresql, else from PATH; empty when there is none.
QString tool(const QString& name);
// The connection as the tools take it (--dbname): every value quoted, so a database name can
// never be read as further settings.
QString connectionString(const ConnectionConfig& config);

}  // namespace postgres_backup
