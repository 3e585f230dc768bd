#pragma once

#include "shell/status.h"

#include <QString>
#include <QStringList>

class Database;

// What an installation or a check found and did. Names are those of the schema catalogue.
struct SchemaReport {
    QStringList createdTables, foundTables;
    QStringList createdViews, foundViews;
    // Columns ("table.column") the catalogue has and a found table lacked: install adds them,
    // check only lists them.
    QStringList missingColumns;
    // Tables and views that do not exist (check only; install creates them).
    QStringList missingTables, missingViews;
    // PostgreSQL: the time zone the database itself is set to, which the server clock follows;
    // empty when none is set (and none could be set) and on the embedded engine.
    QString timeZone;
    bool timeZoneSetNow = false;  // install set it from this machine's zone
    // The patients' name index (search_index::install): created, found, or unavailable on a server
    // without pg_trgm; empty for a check.
    QString searchIndex;
};

// Brings a database up to the schema catalogue: creates the tables, indexes and views it lacks,
// adds the columns that tables of an older layout lack, and writes the single settings rows.
class SchemaInstaller {
public:
    // Everything in one transaction: on failure the database is left exactly as it was.
    // Running it again on a complete database creates nothing. Views are dropped and created
    // again after the tables, so they always follow the catalogue. On PostgreSQL a database
    // without a time zone of its own gets this machine's, so the server clock matches the desks.
    static Result<SchemaReport> install(Database& db);
    // Reports what install would create or add, writing nothing.
    static Result<SchemaReport> check(Database& db);
};
