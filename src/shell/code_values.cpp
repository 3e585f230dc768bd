/*
 * Builds SQL text that reads one row per code: each named column becomes its MAX over a table
 * grouped by code.
 */
#include "shell/code_values.h"

namespace code_values {

QString highest(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("MAX(%1) AS %1").arg(c);
    return parts.join(QStringLiteral(", "));
}

QString perCode(const QString& table, const QStringList& columns)
{
    return QStringLiteral("(SELECT code, %1 FROM %2 GROUP BY code)").arg(highest(columns), table);
}

}  // namespace code_values
