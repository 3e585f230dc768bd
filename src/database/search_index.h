#pragma once

#include "shell/connection_config.h"
#include "shell/status.h"

#include <QString>
#include <QStringList>

class Database;

// The text index the patient search finds names through, so that a part of a name is found among
// hundreds of thousands of patients without reading them all. Each engine keeps its own:
//
// - SQLite: an FTS5 table of trigrams, bimar_search, one row per patient number (rowid = pid_s)
//   holding the family and first names in their searched form, kept by triggers on bimar. A
//   patient number that older data gives to two rows holds both rows' names, one per line. It
//   holds its own copy of the names rather than pointing at bimar: a contentless table of this
//   SQLite cannot delete rows, and an external-content one must be handed the exact old text to
//   delete, which a trigger over several rows cannot give safely.
// - PostgreSQL: GIN trigram indexes (pg_trgm) on the names' searched form, which the search's own
//   LIKE conditions use. A server without the pg_trgm extension keeps searching without them.
//
// The index only narrows the rows: the search still tests the names themselves, so what it finds
// is exactly what it found without the index.
namespace search_index {

// A name column in its searched form: lower case, with Persian yeh and kaf and ASCII digits.
// The column is spliced into the statement, so it must be a name the program chose.
QString searchedForm(const QString& column);

// The tables the engine lists for the index besides the schema's own (the FTS5 table and its
// shadow tables on SQLite; none on PostgreSQL).
QStringList tables(Engine engine);

// The statements that make the index's own objects, without filling it: on SQLite the FTS5 table
// and its three triggers, on PostgreSQL the two trigram indexes.
QStringList definitions(Engine engine);

// The names of the index's own triggers (SQLite) or indexes (PostgreSQL).
QStringList objectNames(Engine engine);

// Whether the index is in place.
Result<bool> present(Database& db);

// Creates the index where it is missing and fills it from the patients already there; leaves one
// in place alone. Inside the caller's transaction. Gives what it did: "created", "found", or on a
// server that lacks the pg_trgm extension "unavailable".
Result<QString> install(Database& db);

// The shortest part of a name the index can find: shorter parts are searched row by row.
constexpr int kShortestPart = 3;

// An FTS5 query for the names of one column that may hold the typed part (already in its searched
// form, at least kShortestPart characters long): it finds every name that holds it, and may find
// a few more, which the search's own condition leaves out.
QString matchQuery(const QString& column, const QString& searched);

}  // namespace search_index
