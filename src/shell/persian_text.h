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
