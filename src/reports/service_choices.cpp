/*
 * Builds the code-and-name lists that the range dialogs' check lists show. services narrows the
 * active services by kind and by optional name text, and insurers takes every active insurer. Both
 * pass their SQL and bound values to one helper, which runs the query and pairs column 0, read as
 * a number, with column 1, trimmed.
 */
#include "reports/service_choices.h"

#include "reports/report_kit.h"
#include "shell/persian_text.h"

namespace reports {

namespace {

Result<CodeNames> codeNames(Database& db, const QString& sql, const QVariantList& values)
{
    auto rows = db.query(sql, values);
    if (!rows)
        return rows.status();
    CodeNames out;
    out.reserve(size_t(rows->size()));
    for (const QVariantList& r : rows->data)
        out.emplace_back(r.value(0).toLongLong(), r.value(1).toString().trimmed());
    return out;
}

}  // namespace

Result<CodeNames> services(Database& db, const QList<int>& kinds, const QString& nameFilter)
{
    if (kinds.isEmpty())
        return CodeNames{};
    QVariantList values;
    for (int k : kinds)
        values << k;
    QString sql = QStringLiteral("select code, name from services where active = 1 and tcode in (%1)")
                      .arg(placeholders(int(kinds.size())));
    if (!nameFilter.isEmpty()) {
        // Both the column and the typed filter are normalized, so the yeh and kaf spellings match
        // each other; the ESCAPE clause is what makes likeContaining's escapes count.
        sql += QStringLiteral(" and %1 LIKE ?").arg(normalizedSqlColumn(QStringLiteral("name"))) + kLikeEscape;
        values << likeContaining(normalizePersian(nameFilter));
    }
    return codeNames(db, sql + QStringLiteral(" order by name, code"), values);
}

Result<CodeNames> insurers(Database& db)
{
    return codeNames(db, QStringLiteral("select code, name from organs_m where active = 1 order by name, code"), {});
}

}  // namespace reports
