/*
 * Builds and installs the patient-name search index on either engine. On SQLite it is an FTS5
 * trigram table, filled once and then kept current by triggers on bimar. On PostgreSQL it is two
 * pg_trgm GIN indexes over the names' searched form. The statement builders feed two callers:
 * install, which runs them only when present finds nothing, and definitions, which hands them out
 * without the filling step. searchedForm is the single expression that both the stored text and
 * the indexes are built from.
 */
#include "database/search_index.h"

#include "shell/database.h"
#include "shell/persian_text.h"

namespace search_index {

namespace {

// The FTS5 table's name, and the stem of the shadow-table names that tables() lists.
const QString kTable = QStringLiteral("bimar_search");

// The searched form of a patient number's names, one bimar row per line.
QString namesOf(const QString& pid)
{
    // Rebuilds one patient number's index row from every bimar row that still carries that number,
    // with the names joined by newlines. When no bimar row is left with it, the grouped SELECT
    // yields no row and nothing is written. pid is spliced in as SQL text, here new.pid_s or
    // old.pid_s inside a trigger.
    return QStringLiteral("INSERT INTO bimar_search (rowid, family, name) SELECT pid_s, "
                          "group_concat(%1, char(10)), group_concat(%2, char(10)) FROM bimar "
                          "WHERE pid_s = %3 GROUP BY pid_s;")
        .arg(searchedForm(QStringLiteral("family")), searchedForm(QStringLiteral("name")), pid);
}

// Every trigger runs this before namesOf for the same number, so the row is rebuilt from bimar
// rather than inserted beside an existing rowid.
QString forget(const QString& pid) { return QStringLiteral("DELETE FROM bimar_search WHERE rowid = %1;").arg(pid); }

QStringList sqliteStatements()
{
    // The bulk fill must stay last, because definitions() drops the last statement. The update
    // trigger rebuilds both the old and the new number, since a row moved between numbers changes
    // both. The delete trigger rebuilds the old number from the rows left, so a shared number
    // keeps the other row's names.
    return {
        // The names are stored already lowered and normalised, so the trigrams compare exactly.
        QStringLiteral("CREATE VIRTUAL TABLE bimar_search USING fts5(family, name, "
                       "tokenize = 'trigram case_sensitive 1')"),
        QStringLiteral("CREATE TRIGGER bimar_search_insert AFTER INSERT ON bimar WHEN new.pid_s IS NOT NULL "
                       "BEGIN %1 %2 END")
            .arg(forget(QStringLiteral("new.pid_s")), namesOf(QStringLiteral("new.pid_s"))),
        QStringLiteral("CREATE TRIGGER bimar_search_update AFTER UPDATE OF pid_s, name, family ON bimar "
                       "WHEN old.pid_s IS NOT new.pid_s OR old.name IS NOT new.name OR old.family IS NOT new.family "
                       "BEGIN %1 %2 %3 %4 END")
            .arg(forget(QStringLiteral("old.pid_s")), namesOf(QStringLiteral("old.pid_s")),
                 forget(QStringLiteral("new.pid_s")), namesOf(QStringLiteral("new.pid_s"))),
        QStringLiteral("CREATE TRIGGER bimar_search_delete AFTER DELETE ON bimar "
                       "BEGIN %1 %2 END")
            .arg(forget(QStringLiteral("old.pid_s")), namesOf(QStringLiteral("old.pid_s"))),
        QStringLiteral("INSERT INTO bimar_search (rowid, family, name) SELECT pid_s, group_concat(%1, char(10)), "
                       "group_concat(%2, char(10)) FROM bimar WHERE pid_s IS NOT NULL GROUP BY pid_s")
            .arg(searchedForm(QStringLiteral("family")), searchedForm(QStringLiteral("name"))),
    };
}

QStringList postgresStatements()
{
    // Each index is over exactly searchedForm(column), the expression the search's LIKE uses,
    // because PostgreSQL takes an expression index only for a matching expression. IF NOT EXISTS
    // lets it run again over indexes already built.
    QStringList out;
    for (const char* column : {"family", "name"})
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS bimar_%1_trgm_idx ON bimar USING gin ((%2) gin_trgm_ops)")
                   .arg(QLatin1String(column), searchedForm(QLatin1String(column)));
    return out;
}

Status runAll(Database& db, const QStringList& statements)
{
    // Stops at the first failing statement and gives its status; statements already run are left
    // to the caller's transaction.
    for (const QString& sql : statements)
        if (auto r = db.exec(sql); !r)
            return r.status();
    return Status::success();
}

}  // namespace

QString searchedForm(const QString& column) { return QStringLiteral("LOWER(%1)").arg(normalizedSqlColumn(column)); }

QStringList tables(Engine engine)
{
    if (engine == Engine::Postgres)
        return {};
    QStringList out{kTable};
    // Adds the shadow tables FTS5 makes for bimar_search (_config, _content, _data, _docsize,
    // _idx): six names with the table itself.
    for (const char* shadow : {"config", "content", "data", "docsize", "idx"})
        out << kTable + QLatin1Char('_') + QLatin1String(shadow);
    return out;
}

QStringList definitions(Engine engine)
{
    if (engine == Engine::Postgres)
        return postgresStatements();
    QStringList out = sqliteStatements();
    out.removeLast();  // the statement that fills the table
    return out;
}

QStringList objectNames(Engine engine)
{
    if (engine == Engine::Postgres)
        return {QStringLiteral("bimar_family_trgm_idx"), QStringLiteral("bimar_name_trgm_idx")};
    return {QStringLiteral("bimar_search_insert"), QStringLiteral("bimar_search_update"),
            QStringLiteral("bimar_search_delete")};
}

Result<bool> present(Database& db)
{
    // One object stands for the whole index: the family index on PostgreSQL, the FTS5 table on
    // SQLite.
    auto n = db.scalar(db.isPostgres() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                                        "current_schema() AND indexname = 'bimar_family_trgm_idx'")
                                       : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'bimar_search'"));
    if (!n)
        return n.status();
    return n->toLongLong() > 0;
}

Result<QString> install(Database& db)
{
    auto found = present(db);
    if (!found)
        return found.status();
    if (*found)
        return QStringLiteral("found");
    if (!db.isPostgres()) {
        if (Status s = runAll(db, sqliteStatements()); !s)
            return s;
        return QStringLiteral("created");
    }
    auto available = db.scalar(QStringLiteral("SELECT count(*) FROM pg_available_extensions WHERE name = 'pg_trgm'"));
    if (!available)
        return available.status();
    if (available->toLongLong() == 0)
        return QStringLiteral("unavailable");
    // pg_trgm is a trusted extension: the database's owner may add it. A login that may not leaves
    // the search without its index rather than the database without its schema.
    if (auto s = db.exec(QStringLiteral("SAVEPOINT search_index")); !s)
        return s.status();
    // A failed statement aborts a PostgreSQL transaction. Rolling back to the savepoint clears
    // that, so the caller's transaction goes on without the extension.
    if (!db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"))) {
        if (auto s = db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT search_index")); !s)
            return s.status();
        return QStringLiteral("unavailable");
    }
    if (auto s = db.exec(QStringLiteral("RELEASE SAVEPOINT search_index")); !s)
        return s.status();
    if (Status s = runAll(db, postgresStatements()); !s)
        return s;
    return QStringLiteral("created");
}

QString matchQuery(const QString& column, const QString& searched)
{
    // Trigrams that cover the text without overlapping, and the one that ends it: every name that
    // holds the text holds them all. Fewer lists are read than for the phrase of every trigram,
    // and no positions; the search's LIKE then keeps only the names that hold the text itself.
    const QList<uint> points = searched.toUcs4();
    // Quotes three code points as an FTS5 string, doubling any double quote inside it. Counting
    // code points rather than UTF-16 units makes a character outside the BMP count once.
    const auto trigram = [&](qsizetype at) {
        const QString t = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + at), 3);
        return QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QStringList terms;
    // Example: for the seven points abcdefg, the loop gives abc at 0 and def at 3, and 7 % 3 = 1
    // adds the last trigram efg at 4. Six points give only abc and def. At least three points are
    // required.
    for (qsizetype at = 0; at + 3 <= points.size(); at += 3)
        terms << trigram(at);
    if (points.size() % 3 != 0)
        terms << trigram(points.size() - 3);
    return column + QStringLiteral(" : (") + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

}  // namespace search_index
