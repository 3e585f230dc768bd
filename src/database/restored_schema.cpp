#include "database/restored_schema.h"

#include "database/schema_catalogue.h"
#include "database/schema_installer.h"
#include "database/schema_upgrade.h"
#include "database/search_index.h"
#include "shell/database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>

using schema::SchemaCatalogue;

namespace restored_schema {

namespace {

QString identifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A definition as SQLite keeps it: the engine stores the statement's text without IF NOT EXISTS;
// spacing is not compared.
QString comparable(const QString& sql)
{
    static const QRegularExpression ifNotExists(QStringLiteral("\\bIF\\s+NOT\\s+EXISTS\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString s = sql.simplified();
    s.replace(ifNotExists, QString());
    return s;
}

struct SqliteObjects {
    QHash<QString, QString> triggers, indexes, views;  // name -> statement
    QString searchTable;                               // the FTS5 table's statement
};

// What the program makes on the embedded engine besides its tables.
SqliteObjects sqliteObjects()
{
    SqliteObjects o;
    for (const schema::Table& table : SchemaCatalogue::tables()) {
        for (const schema::Index& index : table.indexes)
            o.indexes.insert(SchemaCatalogue::indexName(table, index),
                             SchemaCatalogue::createIndex(table, index, Engine::Sqlite));
        // A key added to a table of an older layout is numbered by a trigger.
        for (const schema::Column& column : table.columns) {
            if (column.type != schema::ColumnType::Identity)
                continue;
            const QStringList added = SchemaCatalogue::addColumn(table, column, Engine::Sqlite);
            o.triggers.insert(table.name + QLatin1Char('_') + column.name + QStringLiteral("_number"), added.last());
        }
    }
    const QStringList search = search_index::definitions(Engine::Sqlite);
    const QStringList searchTriggers = search_index::objectNames(Engine::Sqlite);
    o.searchTable = search.first();
    for (int i = 0; i < searchTriggers.size(); ++i)
        o.triggers.insert(searchTriggers[i], search[i + 1]);
    for (const schema::View& view : SchemaCatalogue::views())
        o.views.insert(view.name, SchemaCatalogue::createView(view, Engine::Sqlite));
    return o;
}

QString literals(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return quoted.join(QStringLiteral(", "));
}

Status exec(Database& db, const QString& sql)
{
    auto r = db.exec(sql);
    return r ? Status::success() : r.status();
}

Status sweepSqlite(Database& db, Cleaned& cleaned)
{
    const SqliteObjects own = sqliteObjects();
    const QStringList searchTriggers = search_index::objectNames(Engine::Sqlite);
    auto rows = db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                        "WHERE type IN ('trigger', 'view', 'index', 'table') AND sql IS NOT NULL "
                                        "ORDER BY type, name"));
    if (!rows)
        return rows.status();

    // The name index's table and triggers stand or fall together: when one is missing or not the
    // program's, all go and the upgrade makes and fills them again.
    int searchFound = 0;
    bool searchDiffers = false;
    QStringList dropTriggers, dropViews, dropIndexes, recreate;
    for (const QVariantList& row : rows->data) {
        const QString type = row.value(0).toString();
        const QString name = row.value(1).toString();
        const QString lower = name.toLower();
        const QString sql = row.value(2).toString();
        if (type == QLatin1String("table")) {
            if (lower == QLatin1String("bimar_search")) {
                ++searchFound;
                if (comparable(sql) != comparable(own.searchTable)) {
                    searchDiffers = true;
                    cleaned.replaced << QStringLiteral("table ") + name;
                }
            }
            continue;
        }
        const QHash<QString, QString>& known = type == QLatin1String("trigger") ? own.triggers
                                               : type == QLatin1String("view")  ? own.views
                                                                                : own.indexes;
        QStringList& drops = type == QLatin1String("trigger") ? dropTriggers
                             : type == QLatin1String("view")  ? dropViews
                                                              : dropIndexes;
        const auto it = known.constFind(lower);
        if (it == known.constEnd()) {
            cleaned.dropped << type + QLatin1Char(' ') + name;
            drops << name;
            continue;
        }
        const bool same = comparable(sql) == comparable(*it);
        if (searchTriggers.contains(lower)) {
            ++searchFound;
            if (!same) {
                searchDiffers = true;
                cleaned.replaced << type + QLatin1Char(' ') + name;
            }
            continue;
        }
        if (same)
            continue;
        // The upgrade makes every view again; an index or a numbering trigger is made here.
        cleaned.replaced << type + QLatin1Char(' ') + name;
        if (type != QLatin1String("view")) {
            drops << name;
            recreate << *it;
        }
    }
    if (searchFound > 0 && (searchDiffers || searchFound < 1 + searchTriggers.size()))
        dropTriggers << searchTriggers;

    return db.transaction([&](Database& tx) -> Status {
        // Triggers first: nothing planted runs while the rest is dropped.
        for (const QString& name : dropTriggers)
            if (Status s = exec(tx, QStringLiteral("DROP TRIGGER IF EXISTS ") + identifier(name)); !s)
                return s;
        for (const QString& name : dropViews)
            if (Status s = exec(tx, QStringLiteral("DROP VIEW IF EXISTS ") + identifier(name)); !s)
                return s;
        for (const QString& name : dropIndexes)
            if (Status s = exec(tx, QStringLiteral("DROP INDEX IF EXISTS ") + identifier(name)); !s)
                return s;
        if (searchFound > 0 && (searchDiffers || searchFound < 1 + searchTriggers.size()))
            if (Status s = exec(tx, QStringLiteral("DROP TABLE IF EXISTS bimar_search")); !s)
                return s;
        for (const QString& sql : recreate)
            if (Status s = exec(tx, sql); !s)
                return s;
        return Status::success();
    });
}

// Objects of the database's own schemas, never the system's.
const char* const kOwnSchema = "n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'";

// Not a member of an extension (pg_trgm's functions stay).
QString notInExtension(const QString& classTable, const QString& oid)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = '%1'::regclass "
                          "AND d.objid = %2 AND d.deptype = 'e')")
        .arg(classTable, oid);
}

Status sweepPostgres(Database& db, Cleaned& cleaned)
{
    return db.transaction([&](Database& tx) -> Status {
        cleaned = Cleaned{};
        const QString own = QLatin1String(kOwnSchema);
        // The program's own names, spliced as literals: they come from the catalogue, never from outside.
        QStringList ownIndexes = search_index::objectNames(Engine::Postgres);
        for (const schema::Table& table : SchemaCatalogue::tables())
            for (const schema::Index& index : table.indexes)
                ownIndexes << SchemaCatalogue::indexName(table, index);
        const QString views = literals(SchemaCatalogue::viewNames());
        const QString indexes = literals(ownIndexes);

        // Each query gives the object's name as shown, then the statement that drops it.
        const QString queries[] = {
            // Event triggers first: they would run on the statements that follow.
            QStringLiteral("SELECT 'event trigger ' || evtname, 'DROP EVENT TRIGGER ' || quote_ident(evtname) "
                           "FROM pg_event_trigger WHERE ")
                + notInExtension(QStringLiteral("pg_event_trigger"), QStringLiteral("pg_event_trigger.oid")),
            QStringLiteral("SELECT 'trigger ' || t.tgname || ' on ' || c.relname, 'DROP TRIGGER ' || "
                           "quote_ident(t.tgname) || ' ON ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) "
                           "FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND ")
                + own,
            QStringLiteral("SELECT 'rule ' || r.rulename || ' on ' || c.relname, 'DROP RULE ' || "
                           "quote_ident(r.rulename) || ' ON ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) "
                           "FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE r.rulename <> '_RETURN' AND ")
                + own,
            QStringLiteral("SELECT 'policy ' || p.polname || ' on ' || c.relname, 'DROP POLICY ' || "
                           "quote_ident(p.polname) || ' ON ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) "
                           "FROM pg_policy p JOIN pg_class c ON c.oid = p.polrelid "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE ")
                + own,
            QStringLiteral("SELECT 'row security on ' || c.relname, 'ALTER TABLE ' || quote_ident(n.nspname) || '.' "
                           "|| quote_ident(c.relname) || ' NO FORCE ROW LEVEL SECURITY, DISABLE ROW LEVEL SECURITY' "
                           "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE (c.relrowsecurity OR c.relforcerowsecurity) AND ")
                + own,
            // The program's views stay for the upgrade to make again; any other goes.
            QStringLiteral("SELECT CASE c.relkind WHEN 'm' THEN 'materialized view ' ELSE 'view ' END || c.relname, "
                           "'DROP ' || CASE c.relkind WHEN 'm' THEN 'MATERIALIZED VIEW' ELSE 'VIEW' END || "
                           "' IF EXISTS ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) || ' CASCADE' "
                           "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE c.relkind IN ('v', 'm') AND NOT (n.nspname = current_schema() AND c.relname IN (%1)) AND ")
                    .arg(views)
                + own + QStringLiteral(" AND ") + notInExtension(QStringLiteral("pg_class"), QStringLiteral("c.oid")),
            QStringLiteral("SELECT CASE p.prokind WHEN 'p' THEN 'procedure ' WHEN 'a' THEN 'aggregate ' "
                           "ELSE 'function ' END || p.oid::regprocedure::text, "
                           "'DROP ROUTINE IF EXISTS ' || p.oid::regprocedure::text || ' CASCADE' "
                           "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE ")
                + own + QStringLiteral(" AND ") + notInExtension(QStringLiteral("pg_proc"), QStringLiteral("p.oid")),
            // Indexes of constraints go with their constraints.
            QStringLiteral("SELECT 'index ' || ci.relname, 'DROP INDEX IF EXISTS ' || quote_ident(n.nspname) || '.' "
                           "|| quote_ident(ci.relname) FROM pg_index i JOIN pg_class ci ON ci.oid = i.indexrelid "
                           "JOIN pg_namespace n ON n.oid = ci.relnamespace "
                           "WHERE NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid) "
                           "AND NOT (n.nspname = current_schema() AND ci.relname IN (%1)) AND ")
                    .arg(indexes)
                + own + QStringLiteral(" AND ") + notInExtension(QStringLiteral("pg_class"), QStringLiteral("ci.oid")),
        };
        for (const QString& sql : queries) {
            auto found = tx.query(sql + QStringLiteral(" ORDER BY 1"));
            if (!found)
                return found.status();
            for (const QVariantList& row : found->data) {
                // A function dropped with CASCADE may have taken a later object with it.
                if (Status s = exec(tx, row.value(1).toString()); !s)
                    return s;
                cleaned.dropped << row.value(0).toString();
            }
        }
        return Status::success();
    });
}

}  // namespace

Result<Cleaned> sweep(Database& db)
{
    Cleaned cleaned;
    Status s = db.isPostgres() ? sweepPostgres(db, cleaned) : sweepSqlite(db, cleaned);
    if (!s)
        return s;
    return cleaned;
}

Result<Cleaned> bringUpToDate(Database& db, bool* upgraded)
{
    auto cleaned = sweep(db);
    if (!cleaned)
        return cleaned;
    // A backup of the present layout keeps its rows as they were: only the views, indexes and
    // name index are made again. One that lacks tables or columns goes through the upgrade.
    auto found = SchemaInstaller::check(db);
    if (!found)
        return found.status();
    const bool older = !found->missingTables.isEmpty() || !found->missingColumns.isEmpty();
    if (upgraded)
        *upgraded = older;
    if (older) {
        if (auto report = SchemaUpgrade::run(db); !report)
            return report.status();
    } else if (auto report = SchemaInstaller::install(db); !report) {
        return report.status();
    }
    return cleaned;
}

ArchiveSelection selectArchive(const QByteArray& listing, const QString& schema)
{
    static const QRegularExpression entry(QStringLiteral("^(\\d+); (\\d+) (\\d+) (.*)$"));
    QSet<QString> ownIndexes;
    for (const QString& name : search_index::objectNames(Engine::Postgres))
        ownIndexes.insert(name);
    for (const schema::Table& table : SchemaCatalogue::tables())
        for (const schema::Index& index : table.indexes)
            ownIndexes.insert(SchemaCatalogue::indexName(table, index));
    const QStringList views = SchemaCatalogue::viewNames();

    // An object a comment or a grant may be on, as the listing names it ("TABLE register").
    auto ownSubject = [&](const QString& space, const QString& subject) {
        const QString kind = subject.section(QLatin1Char(' '), 0, 0);
        const QString name = subject.section(QLatin1Char(' '), 1, 1);
        if (kind == QLatin1String("TABLE") || kind == QLatin1String("COLUMN") || kind == QLatin1String("SEQUENCE"))
            return space == schema;
        if (kind == QLatin1String("INDEX"))
            return space == schema && ownIndexes.contains(name);
        if (kind == QLatin1String("VIEW"))
            return space == schema && views.contains(name);
        if (kind == QLatin1String("SCHEMA"))
            return name == schema;
        if (kind == QLatin1String("EXTENSION"))
            return name == QLatin1String("pg_trgm");
        return false;
    };
    // Kinds of entries, the longer names first where one starts another.
    const QStringList inSchema{QStringLiteral("TABLE DATA"),  QStringLiteral("TABLE"),
                               QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("SEQUENCE SET"),
                               QStringLiteral("SEQUENCE"),    QStringLiteral("DEFAULT"),
                               QStringLiteral("FK CONSTRAINT"), QStringLiteral("CONSTRAINT")};

    ArchiveSelection out;
    for (const QByteArray& rawLine : listing.split('\n')) {
        const QString line = QString::fromUtf8(rawLine);
        const auto m = entry.match(line);
        if (!m.hasMatch()) {
            out.list += rawLine + '\n';
            continue;
        }
        const QString rest = m.captured(4);
        // "KIND namespace tag owner": the first word after the kind is the namespace.
        auto after = [&](const QString& kind) -> std::optional<QStringList> {
            if (!rest.startsWith(kind + QLatin1Char(' ')))
                return std::nullopt;
            return rest.mid(kind.size() + 1).split(QLatin1Char(' '));
        };
        bool keep = false;
        for (const QString& kind : inSchema) {
            if (auto words = after(kind)) {
                keep = words->value(0) == schema;
                break;
            }
        }
        if (auto words = after(QStringLiteral("INDEX")))
            keep = words->value(0) == schema && ownIndexes.contains(words->value(1));
        else if (auto words = after(QStringLiteral("VIEW"))) {
            // The program's views come back in the same transaction as the tables they read, so
            // a restore stopped at any moment never leaves the data without them; their bodies
            // may say anything, and are made again from the program's definitions at once after.
            keep = words->value(0) == schema && views.contains(words->value(1));
            if (keep)
                out.views << words->value(1);
        }
        else if (auto words = after(QStringLiteral("EXTENSION")))
            keep = words->value(0) == QLatin1String("-") && words->value(1) == QLatin1String("pg_trgm");
        else if (auto words = after(QStringLiteral("SCHEMA")))
            keep = words->value(0) == QLatin1String("-") && words->value(1) == schema;
        else if (auto words = after(QStringLiteral("COMMENT")))
            keep = ownSubject(words->value(0), words->mid(1).join(QLatin1Char(' ')));
        else if (auto words = after(QStringLiteral("ACL")))
            keep = ownSubject(words->value(0), words->mid(1).join(QLatin1Char(' ')));
        if (keep) {
            out.list += rawLine + '\n';
            continue;
        }
        out.list += ';' + rawLine + '\n';
        // As the listing names it, without the owner at the end.
        QString shown = rest;
        if (!shown.endsWith(QLatin1Char(' ')) && shown.count(QLatin1Char(' ')) > 1)
            shown = shown.left(shown.lastIndexOf(QLatin1Char(' ')));
        out.left << shown.trimmed();
    }
    return out;
}

}  // namespace restored_schema
