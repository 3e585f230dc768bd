#pragma once

#include <QString>
#include <optional>

// Old data was typed on Arabic keyboard layouts (ي, ك, Arabic-Indic digits), today's keyboards
// type Persian letters and digits, and some rows mix both. Searches and code look-ups compare
// both sides in one form: Persian yeh and kaf, ASCII digits.

// The text in that form: ي and ى become ی, ك becomes ک, Persian and Arabic-Indic digits become
// 0-9. Everything else is kept as it is.
QString normalizePersian(const QString& text);

// A number typed into a code, count or amount field: ASCII or Persian digits only, blanks around
// it allowed. Nothing for an empty text, any other character, or a number too large for 64 bits.
std::optional<qint64> typedNumber(const QString& text);

// An SQL expression giving the column's value in the same form, for either engine (nested
// REPLACE calls). The column is spliced into the statement as it is, so it must be a name the
// program chose, never text from outside.
QString normalizedSqlColumn(const QString& column);

// Text for a grid cell or a read-only box of a right-to-left screen, where the bidirectional
// algorithm would reorder a left-to-right value: each run of Latin letters and digits that holds
// a Latin letter or a separator between digits (×, *, x, /, -, ., :) is wrapped in a left-to-right
// isolate (U+2066 ... U+2069), so "18×24" is not shown as "24×18" and a date keeps its order;
// so is a number with its sign, so "-3,000" is not shown as "3,000-". Persian text and plain
// numbers (grouped by commas or not) are returned as they are. For showing only, never for storing.
QString isolateLeftToRight(const QString& text);

// An amount grouped by thousands as the printouts show it: 1063860 as "1,063,860".
QString groupedAmount(qint64 amount);
