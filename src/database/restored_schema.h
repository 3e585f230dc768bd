#pragma once

#include "shell/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// What a restored backup may bring besides tables and rows. A backup is a file from outside: it
// may carry triggers, views, rules or functions the program never makes, and those would run with
// every admission or report once the data is back. A restore keeps only the objects the schema
// catalogue and the name index make (views always as the program defines them) and brings a
// backup of an older layout up to date before anyone works on it.
namespace restored_schema {

struct Cleaned {
    QStringList dropped;   // objects the program never makes, "kind name" each
    QStringList replaced;  // the program's own objects found with another definition
};

// Drops every trigger, view and index (on PostgreSQL also rule, policy, event trigger and
// function outside an extension) that the program does not make. On the embedded engine the
// program's own triggers and indexes stay only when their definition is the program's; the others
// go, and the upgrade makes them afresh. One transaction.
Result<Cleaned> sweep(Database& db);

// Sweeps, then makes every view again from the program's definitions and the indexes and name
// index that are missing; a database that lacks tables or columns of the present layout goes
// through the program's upgrade instead (upgraded is then set). Gives what the sweep did.
Result<Cleaned> bringUpToDate(Database& db, bool* upgraded = nullptr);

// The entries of a dump archive's table of contents (pg_restore --list) to restore: tables, their
// rows, sequences, defaults and constraints in the program's schema, the program's indexes, the
// pg_trgm extension, the program's views (made again from its own definitions right after), and
// the comments and grants on those. Every other entry is turned into a comment, so it is never
// restored, and named in left.
struct ArchiveSelection {
    QByteArray list;   // for pg_restore --use-list
    QStringList left;  // the entries left out, as the listing names them
    QStringList views; // the program's views the archive drops and makes again in its transaction
};
ArchiveSelection selectArchive(const QByteArray& listing, const QString& schema);

}  // namespace restored_schema
