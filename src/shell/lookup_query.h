#pragma once

#include "shell/database.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>


// One condition of a list's base filter: the column holds one of the values (a single value is a
// plain equality). Values are always bound; a true/false value is compared as the 1/0 the flag
// columns hold.
struct LookupFilter {
    QString column;
    QVariantList values;
};

// A column the list shows, with its heading.
struct LookupColumn {
    QString name;
    QString caption;
};

// What a pick list shows: the rows of one code table (from LookupQuery::tables()), kept to the
// base filter and narrowed by the text the user types.
struct LookupRequest {
    // Typing narrows within the base filter, or, for the service lists of the reception, searches
    // every row of the table by name (a service of another group can then be found by name).
    enum class WhileNarrowing { KeepBaseFilter, DropBaseFilter };
    // The typed text may appear anywhere in the column, or must start it.
    enum class Match { Contains, StartsWith };

    QString table{};
    QList<LookupFilter> baseFilter{};
    WhileNarrowing whileNarrowing = WhileNarrowing::KeepBaseFilter;
    Match match = Match::Contains;
    QString codeColumn = QStringLiteral("code");
    QString nameColumn = QStringLiteral("name");
    QString narrowColumn{};          // empty: the name column
    QList<LookupColumn> columns{};   // empty: code and name under the dialog's own headings
    QStringList orderBy{};           // empty: the name column, then the code
    QStringList carried{};           // read with each row and handed back with the pick, not shown

    // The tariff book's rows of one version, narrowed by titles starting with the typed text and
    // ordered by code; the pick carries the professional and technical units and the star flag.
    static LookupRequest tariffBook(int rvuVersion);
};

// The row the user picked: its code and name, and every column the list read, by lower-case
// name (the shown columns and the carried ones).
struct PickedRow {
    QString code;
    QString name;
    QVariantMap values;

    QVariant value(const QString& column) const { return values.value(column.toLower()); }
};

// What the pick lists know of a column: whether a list may read it, and whether it holds text
// (anything else is compared as text through a cast).
struct LookupColumnKind {
    bool exists = false;
    bool isText = false;
};

// The schema's answers the pick lists need. The shell describes no table: these are defined where
// the schema is (src/database/lookup_columns.cpp) and found by the linker, so the shell includes
// nothing of the database layer and still never builds a statement over a column the schema
// lacks.
namespace lookup_schema {
// The column of a table or view as the schema describes it; not there: exists is false.
LookupColumnKind column(const QString& table, const QString& column);
// A column name as statements write it.
QString quotedName(const QString& column);
}  // namespace lookup_schema

// The statements of the pick lists. The table and every column name must belong to a table of
// the fixed list; everything the user types is bound.
class LookupQuery {
public:
    explicit LookupQuery(Database& db) : db_(db) {}

    // The code tables a pick list may show.
    static const QStringList& tables();

    struct Statement {
        QString sql;
        QVariantList values;
        QStringList columns;  // the columns read, in the order of the select list
    };
    // The statement that lists the request's rows while `typed` is in the search box. The typed
    // text and the stored column are compared in one form (normalizePersian, ASCII case
    // ignored); %, _ and \ typed match themselves.
    static Result<Statement> statement(const LookupRequest& request, const QString& typed);

    // The rows, with the columns of statement().columns.
    Result<Rows> list(const LookupRequest& request, const QString& typed);

    // Row `row` of a list as the dialog hands it back.
    static PickedRow picked(const LookupRequest& request, const Rows& rows, int row);

private:
    Database& db_;
};
