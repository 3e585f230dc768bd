/*
 * Builds the SELECT behind a pick list over one of a fixed set of tables and reads a chosen row
 * back. statement() checks the requested table against that set, keeps only columns the schema
 * reports (minus hidden ones), binds base-filter values and a LIKE pattern for typed text, and
 * orders by the requested columns plus the code column. list() runs that text through the Database
 * session, and picked() turns one result row into code, name and a map of every selected value.
 * Column names reach the SQL only through quotedName after the schema check; every filter value
 * and pattern is bound.
 */
#include "shell/lookup_query.h"

#include "shell/persian_text.h"

#include <QMetaType>

namespace {

// A column named in hidden is treated as absent, so a request that asks for it fails as naming an
// unknown column.
struct PickableTable {
    const char* name;
    QStringList hidden;  // never listed, whatever the caller asks
};

// Built once on first call; tables() reports the names in this order.
const QList<PickableTable>& pickableTables()
{
    static const QList<PickableTable> all{
        {"tservices", {}},        {"services", {}},         {"organs_m", {}},          {"bimeh_type", {}},
        {"g_aks", {}},            {"g_aks2", {}},           {"g_aks_echo", {}},        {"g_aks_gama", {}},
        {"film", {}},             {"takhfif", {}},          {"place", {}},             {"bank", {}},
        {"rs_doctors", {}},       {"echo_doctors", {}},     {"tbl_takhasos", {}},      {"pasokh_n", {}},
        {"pasokh_n2", {}},        {"pasokh_n3", {}},        {"tbl_rvu_total", {}},     {"tbl_custservicetype", {}},
        {"tbl_labdiagnose", {}},  {"tbl_labtype", {}},      {"tbl_partype", {}},
        // The users list shows codes and names; the password hash stays out of every list.
        {"t_user", {QStringLiteral("pass")}},
    };
    return all;
}

// The match ignores case, and the returned pointer points into the static list, so it stays valid
// for the program's life.
const PickableTable* pickable(const QString& name)
{
    for (const PickableTable& t : pickableTables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// A hidden column gets a default-constructed kind without the schema being asked.
LookupColumnKind columnInfo(const PickableTable& table, const QString& column)
{
    if (table.hidden.contains(column, Qt::CaseInsensitive))
        return {};
    return lookup_schema::column(QLatin1String(table.name), column);
}

// Typed text as a LIKE pattern that matches it literally (ESCAPE '\').
QString escapedForLike(const QString& text)
{
    // Each backslash, percent and underscore gets a backslash before it, so "50%_a" becomes
    // "50\%\_a".
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Flags are smallint 0/1 on both engines; PostgreSQL refuses to compare them with a boolean.
QVariant boundValue(const QVariant& value)
{
    // A bool is bound as 1 or 0; any other type passes unchanged.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value;
}

}  // namespace

// Tariff rows of one rvu version, matched from the start of the typed text; the carried columns
// are selected so picked() can hand them back.
LookupRequest LookupRequest::tariffBook(int rvuVersion)
{
    LookupRequest r;
    r.table = QStringLiteral("tbl_rvu_total");
    r.baseFilter = {{QStringLiteral("rvuverjen"), {rvuVersion}}};
    r.match = Match::StartsWith;
    r.codeColumn = QStringLiteral("rvu_code");
    r.nameColumn = QStringLiteral("rvu_title");
    r.orderBy = {QStringLiteral("rvu_code")};
    r.carried = {QStringLiteral("prounit"), QStringLiteral("techunit"), QStringLiteral("is_star"),
                 QStringLiteral("rvuverjen")};
    return r;
}

const QStringList& LookupQuery::tables()
{
    static const QStringList names = [] {
        QStringList n;
        for (const PickableTable& t : pickableTables())
            n << QLatin1String(t.name);
        return n;
    }();
    return names;
}

Result<LookupQuery::Statement> LookupQuery::statement(const LookupRequest& request, const QString& typed)
{
    const PickableTable* table = pickable(request.table);
    if (!table)
        return Status::failure(QStringLiteral("No pick list is kept over \"%1\".").arg(request.table));

    // Collects each missing column once, so the single failure at the end names them all.
    QStringList unknown;
    auto known = [&](const QString& column) {
        const bool ok = columnInfo(*table, column).exists;
        if (!ok && !unknown.contains(column))
            unknown << column;
        return ok;
    };

    Statement s;
    // Names are lowered and duplicates are skipped regardless of case, so a code column "Code" and
    // a name column "code" select one column.
    auto select = [&](const QString& column) {
        if (known(column) && !s.columns.contains(column, Qt::CaseInsensitive))
            s.columns << column.toLower();
    };
    select(request.codeColumn);
    select(request.nameColumn);
    for (const LookupColumn& c : request.columns)
        select(c.name);
    for (const QString& c : request.carried)
        select(c);

    const QString narrowColumn = request.narrowColumn.isEmpty() ? request.nameColumn : request.narrowColumn;
    // Called only so a missing narrowing column is reported with the rest.
    known(narrowColumn);
    for (const LookupFilter& f : request.baseFilter) {
        // An empty value list would produce "IN ()" with no placeholder, so it is refused.
        if (known(f.column) && f.values.isEmpty())
            return Status::failure(QStringLiteral("The filter on \"%1\" has no value.").arg(f.column));
    }

    QStringList where;
    const bool narrowing = !typed.isEmpty();
    // While text is typed, the base filter applies only when the request asks to keep it.
    if (!narrowing || request.whileNarrowing == LookupRequest::WhileNarrowing::KeepBaseFilter) {
        for (const LookupFilter& f : request.baseFilter) {
            if (!columnInfo(*table, f.column).exists)
                continue;
            QStringList marks;
            for (const QVariant& v : f.values) {
                marks << QStringLiteral("?");
                s.values << boundValue(v);
            }
            const QString column = lookup_schema::quotedName(f.column.toLower());
            where << (marks.size() == 1 ? QStringLiteral("%1 = ?").arg(column)
                                        : QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", "))));
        }
    }
    // Skipped when a column is unknown, since the statement is refused further down anyway.
    if (narrowing && unknown.isEmpty()) {
        const LookupColumnKind info = columnInfo(*table, narrowColumn);
        if (info.exists) {
            QString expression = lookup_schema::quotedName(narrowColumn.toLower());
            // A non-text column is cast, so a code 1203 matches the typed "12".
            if (!info.isText)
                expression = QStringLiteral("CAST(%1 AS TEXT)").arg(expression);
            where << QStringLiteral("LOWER(%1) LIKE ? ESCAPE '\\'").arg(normalizedSqlColumn(expression));
            // Typed "ab" becomes "ab%" for StartsWith, otherwise "%ab%".
            const QString pattern = escapedForLike(normalizePersian(typed).toLower());
            s.values << (request.match == LookupRequest::Match::StartsWith ? pattern + QLatin1Char('%')
                                                                           : QLatin1Char('%') + pattern + QLatin1Char('%'));
        }
    }

    // With no orderBy, a name column "title" and a code column "code" give ORDER BY title, code.
    QStringList order = request.orderBy.isEmpty() ? QStringList{request.nameColumn} : request.orderBy;
    if (!order.contains(request.codeColumn, Qt::CaseInsensitive))
        order << request.codeColumn;  // rows of one name keep a steady order
    QStringList orderSql;
    for (const QString& c : order)
        if (known(c))
            orderSql << lookup_schema::quotedName(c.toLower());

    if (!unknown.isEmpty())
        return Status::failure(QStringLiteral("The pick list over \"%1\" has no column %2.")
                                   .arg(request.table, unknown.join(QStringLiteral(", "))));

    QStringList selectSql;
    for (const QString& c : s.columns)
        selectSql << lookup_schema::quotedName(c);
    // The table name comes from the static list, not from the request's text.
    s.sql = QStringLiteral("SELECT %1 FROM %2").arg(selectSql.join(QStringLiteral(", ")), QLatin1String(table->name));
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY ") + orderSql.join(QStringLiteral(", "));
    return s;
}

Result<Rows> LookupQuery::list(const LookupRequest& request, const QString& typed)
{
    Result<Statement> s = statement(request, typed);
    if (!s)
        return s.status();
    return db_.query(s->sql, s->values);
}

PickedRow LookupQuery::picked(const LookupRequest& request, const Rows& rows, int row)
{
    PickedRow p;
    // An out-of-range row gives an empty PickedRow.
    if (row < 0 || row >= rows.size())
        return p;
    p.code = rows.value(row, request.codeColumn).toString();
    p.name = rows.value(row, request.nameColumn).toString();
    // Keys are the selected column names in lower case, carried columns included.
    for (int c = 0; c < rows.columns.size(); ++c)
        p.values.insert(rows.columns.at(c).toLower(), rows.data[size_t(row)].value(c));
    return p;
}
