#pragma once

#include "shell/status.h"

#include <QStringList>

class Database;
class Session;

// Reads the settings rows into the session at every log-in: the tariff book's version and K
// coefficients from ts_s (a null value keeps the previous one and gives a warning), today's date
// from the server, and from r_s_properties the centre title and the preview switches (only when
// the title is set). Returns the warnings in the order found; a database error stops the load.
Result<QStringList> loadSessionSettings(Session& session);

// The insurer codes handled as social security (ts_s.TaminCode): items separated by commas or
// blanks, double quotes grouping. Empty when the column or the row is missing.
Result<QStringList> loadTaminCodes(Database& db);

// Splits a comma/blank separated list where double quotes group an item.
QStringList splitCommaText(const QString& text);
