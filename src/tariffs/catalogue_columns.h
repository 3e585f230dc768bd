#pragma once

#include "shell/status.h"

#include <QString>

class Database;

namespace tariffs {

// Whether the table has the column; both names come from the schema catalogue.
Result<bool> hasColumn(Database& db, const QString& table, const QString& column);

// Adds a column the schema catalogue describes to a table of an older layout that lacks it, as
// the catalogue renders it for the engine. True when it was added, false when it was there.
Result<bool> addMissingColumn(Database& db, const QString& table, const QString& column);

}  // namespace tariffs
