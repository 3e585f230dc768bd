#pragma once

#include "shell/status.h"

#include <QDateTime>
#include <optional>

class Database;

// The server's clock, so that every desk stamps the same date and time. PostgreSQL gives its
// local time in the database's time zone; the embedded engine gives the desk's own clock.
class ServerClock {
public:
    // Reads the clock now.
    static Result<QDateTime> read(Database& db);
};
