#pragma once

#include "shell/status.h"

#include <QString>

enum class Engine { Sqlite, Postgres };

// The connection file ci.cnf: dash-separated fields ended by '*'.
//   1 authentication switch, 2 server, 3 login, 4 reserved (never used), 5 database.
// Server "sqlite" or empty selects the embedded engine; anything else is a PostgreSQL host.
struct ConnectionConfig {
    QString authSwitch;       // field 1, trimmed
    QString server;           // field 2, trimmed
    QString login;            // field 3, trimmed
    QString databaseName;     // field 5, trimmed (used to connect)
    QString databaseNameRaw;  // field 5 exactly as read (the backup names the database by it)
    bool passwordLogin = false;  // switch "1": log in as `login`; otherwise the OS account

    Engine engine = Engine::Sqlite;
    QString sqliteFile;       // absolute path of the embedded database file
    QString host;             // PostgreSQL host
    int port = 5432;

    // Parses the text of a connection file. baseDir resolves a relative embedded database file.
    static Result<ConnectionConfig> parse(const QString& text, const QString& baseDir);
    // Reads and parses a file; a missing or unreadable file is a configuration error.
    static Result<ConnectionConfig> load(const QString& path);
};
