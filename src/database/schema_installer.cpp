/*
 * Brings a live database up to the schema catalogue, or only reports how far it falls short of it.
 * install runs reconcile with apply set, inside one transaction that first takes the "schema"
 * numbering lock; check runs reconcile without apply, with no transaction and no lock, and writes
 * nothing. reconcile reads the existing tables, views and indexes once, then walks the catalogue
 * tables, installs the search index, rebuilds each view, and on PostgreSQL reads or sets the
 * database's time zone. Each step hands back the first failing Status at once, so reconcile stops
 * where the failure happens.
 */
#include "database/schema_installer.h"

#include "database/schema_catalogue.h"
#include "database/search_index.h"
#include "shell/database.h"

#include <QSet>
#include <QTimeZone>

using schema::SchemaCatalogue;

namespace {

// Turns the exec result into a Status and drops its row count.
Status run(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto r = db.exec(sql, values);
    return r ? Status::success() : r.status();
}

// Stops at the first failing statement; statements before it stay applied within the caller's
// transaction.
Status runAll(Database& db, const QStringList& statements)
{
    for (const QString& sql : statements) {
        Status s = run(db, sql);
        if (!s)
            return s;
    }
    return Status::success();
}

// The database's own time zone (ALTER DATABASE ... SET timezone), empty when it has none.
Result<QString> databaseTimeZone(Database& db)
{
    // Reads the settings stored for this database with no role (setrole 0), unnests the config
    // array and keeps the text after the first '=': "timezone=UTC" gives "UTC". The key is
    // lower-cased before the match, so "TimeZone=" matches too. A null result becomes an empty
    // string.
    auto zone = db.scalar(QStringLiteral(
        "SELECT substr(cfg, strpos(cfg, '=') + 1) "
        "FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase, unnest(s.setconfig) AS cfg "
        "WHERE d.datname = current_database() AND s.setrole = 0 AND lower(cfg) LIKE 'timezone=%'"));
    if (!zone)
        return zone.status();
    return zone->toString();
}

// Doubles embedded double quotes, so my"db becomes "my""db".
QString sqlIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Doubles embedded single quotes; the ALTER DATABASE below is assembled as text rather than bound,
// so the zone must be quoted here.
QString sqlLiteral(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Gives a PostgreSQL database without a zone of its own this machine's zone. A zone the server
// does not know, or a login that does not own the database, leaves it unset: the install goes
// on, and the report shows no zone.
Status setTimeZoneIfMissing(Database& db, SchemaReport& report)
{
    auto current = databaseTimeZone(db);
    if (!current)
        return current.status();
    report.timeZone = *current;
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!report.timeZone.isEmpty() || zone.isEmpty())
        return Status::success();

    // A failed statement aborts a PostgreSQL transaction; the savepoint lets a refused zone or a
    // missing ownership be rolled back without losing the outer install transaction.
    Status s = run(db, QStringLiteral("SAVEPOINT schema_time_zone"));
    if (!s)
        return s;
    auto name = db.scalar(QStringLiteral("SELECT current_database()"));
    // Each later step runs only when every earlier one succeeded.
    bool set = name.ok();
    // set_config refuses an unknown zone before anything is stored, and sets this session too.
    set = set && run(db, QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zone}).ok();
    set = set && run(db, QStringLiteral("ALTER DATABASE %1 SET timezone TO %2")
                             .arg(sqlIdentifier(name->toString()), sqlLiteral(zone)))
                     .ok();
    // A successful rollback returns success, so the install goes on with report.timeZone left
    // empty.
    if (!set)
        return run(db, QStringLiteral("ROLLBACK TO SAVEPOINT schema_time_zone"));
    report.timeZone = zone;
    report.timeZoneSetNow = true;
    return run(db, QStringLiteral("RELEASE SAVEPOINT schema_time_zone"));
}

// Writes the one row a settings table must hold when it holds none.
Status writeSingleRow(Database& db, const schema::Table& table)
{
    if (table.singleRow.isEmpty())
        return Status::success();
    // The table name is used unquoted, as the catalogue's table names are.
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table.name);
    if (!count)
        return count.status();
    if (count->toLongLong() > 0)
        return Status::success();
    QStringList names, marks;
    QVariantList values;
    for (const auto& [column, value] : table.singleRow) {
        // A null value is left out of the INSERT, so that column takes its default.
        if (value.isNull())
            continue;
        names << SchemaCatalogue::quoteName(column);
        marks << QStringLiteral("?");
        values << value;
    }
    // When every value is null, the row is made entirely of column defaults.
    if (names.isEmpty())
        return run(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table.name));
    return run(db,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table.name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values);
}

struct Existing {
    QSet<QString> tables, views, indexes;
};

Result<Existing> existing(Database& db)
{
    const QStringList t = db.tables(), v = db.views();
    Existing found{QSet<QString>(t.begin(), t.end()), QSet<QString>(v.begin(), v.end()), {}};
    auto indexes = db.query(db.isPostgres()
                                ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    if (!indexes)
        return indexes.status();
    for (const QVariantList& row : indexes->data)
        found.indexes.insert(row.value(0).toString().toLower());
    return found;
}

// Compares the tables and views that exist with the catalogue; with apply set, creates and adds
// what is missing.
Status reconcile(Database& db, bool apply, SchemaReport& report)
{
    const Engine engine = db.engine();
    auto existingObjects = existing(db);
    if (!existingObjects)
        return existingObjects.status();
    const Existing& found = *existingObjects;

    // A found table only has its missing columns listed (and added when applying); a missing table
    // is created when applying, or only listed and skipped when checking.
    for (const schema::Table& table : SchemaCatalogue::tables()) {
        if (found.tables.contains(table.name)) {
            report.foundTables << table.name;
            auto columns = db.columns(table.name);
            if (!columns)
                return columns.status();
            for (const schema::Column& c : table.columns) {
                if (columns->contains(c.name))
                    continue;
                report.missingColumns << table.name + QLatin1Char('.') + c.name;
                if (apply) {
                    Status s = runAll(db, SchemaCatalogue::addColumn(table, c, engine));
                    if (!s)
                        return s;
                }
            }
        } else if (apply) {
            Status s = run(db, SchemaCatalogue::createTable(table, engine));
            if (!s)
                return s;
            report.createdTables << table.name;
        } else {
            report.missingTables << table.name;
            continue;
        }
        // A check stops here: it never looks at indexes or single rows.
        if (!apply)
            continue;
        for (const schema::Index& index : table.indexes) {
            // The index set was read before any table was created, so a table created just now
            // gets all of its indexes.
            if (found.indexes.contains(SchemaCatalogue::indexName(table, index)))
                continue;
            Status s = run(db, SchemaCatalogue::createIndex(table, index, engine));
            if (!s)
                return s;
        }
        Status s = writeSingleRow(db, table);
        if (!s)
            return s;
    }

    if (apply) {
        // Runs after every table exists and before the views are built.
        auto index = search_index::install(db);
        if (!index)
            return index.status();
        report.searchIndex = *index;
    }

    // Views last, so that they see every column the tables have now.
    for (const schema::View& view : SchemaCatalogue::views()) {
        const bool isView = found.views.contains(view.name);
        if (isView)
            report.foundViews << view.name;
        else if (!apply)
            report.missingViews << view.name;
        if (!apply)
            continue;
        // Only a former work table may be dropped to make room for a view. Any other table of that
        // name fails the install, and its transaction discards everything done so far.
        if (found.tables.contains(view.name)) {
            if (!view.replacesWorkTable)
                return Status::failure(
                    QStringLiteral("نام نماي «%1» را جدولي در بانک اطلاعاتي گرفته است").arg(view.name));
            Status s = run(db, QStringLiteral("DROP TABLE ") + view.name);
            if (!s)
                return s;
        }
        // An existing view is always dropped and created again, so its columns follow the
        // catalogue even when it already existed.
        Status s = isView ? run(db, SchemaCatalogue::dropView(view)) : Status::success();
        if (s)
            s = run(db, SchemaCatalogue::createView(view, engine));
        if (!s)
            return s;
        if (!isView)
            report.createdViews << view.name;
    }

    // The embedded engine stops here, and the report's time zone stays empty.
    if (!db.isPostgres())
        return Status::success();
    if (apply)
        return setTimeZoneIfMissing(db, report);
    // A check only reads the zone and never sets it.
    auto zone = databaseTimeZone(db);
    if (!zone)
        return zone.status();
    report.timeZone = *zone;
    return Status::success();
}

}  // namespace

Result<SchemaReport> SchemaInstaller::install(Database& db)
{
    SchemaReport report;
    Status s = db.transaction([&](Database& d) {
        // The transaction may run this lambda more than once.
        report = SchemaReport{};  // a transaction run again reports afresh
        // Desks starting together install one after the other; the later one finds everything.
        Status locked = d.lockForNumbering(QStringLiteral("schema"));
        return locked ? reconcile(d, true, report) : locked;
    });
    if (!s)
        return s;
    return report;
}

Result<SchemaReport> SchemaInstaller::check(Database& db)
{
    SchemaReport report;
    // Runs outside any transaction and takes no lock, so the report shows the state as it was
    // read.
    Status s = reconcile(db, false, report);
    if (!s)
        return s;
    return report;
}
