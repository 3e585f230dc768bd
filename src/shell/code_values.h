#pragma once

#include <QString>
#include <QStringList>

// Service groups, services, insurers and doctors have no unique key on their code, and old
// databases list some codes twice. A look-up by code reads one value per code: the highest each
// column holds among the code's rows. So a join on a code table never repeats the line that looks
// the code up, and both engines read the same value.
namespace code_values {

// The select list "MAX(a) AS a, MAX(b) AS b" of a statement grouped by code.
QString highest(const QStringList& columns);

// A derived table with one row per code, holding the code and the named columns, to be joined on
// its code: "(SELECT code, MAX(a) AS a FROM t GROUP BY code)". The table and the columns are
// spliced into the statement, so they must be names the program chose.
QString perCode(const QString& table, const QStringList& columns);

}  // namespace code_values
