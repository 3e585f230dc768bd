#include "shell/persian_text.h"

#include <QList>
#include <utility>

namespace {

// Each variant and the character it becomes.
const QList<std::pair<QChar, QChar>>& replacements()
{
    static const QList<std::pair<QChar, QChar>> all = [] {
        QList<std::pair<QChar, QChar>> r{
            {QChar(0x064A), QChar(0x06CC)},  // Arabic yeh
            {QChar(0x0649), QChar(0x06CC)},  // alef maksura, the final yeh of many old rows
            {QChar(0x0643), QChar(0x06A9)},  // Arabic kaf
        };
        for (int d = 0; d < 10; ++d) {
            r.append({QChar(0x06F0 + d), QChar('0' + d)});  // Persian digits
            r.append({QChar(0x0660 + d), QChar('0' + d)});  // Arabic-Indic digits
        }
        return r;
    }();
    return all;
}

}  // namespace

QString normalizePersian(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        for (const auto& [from, to] : replacements()) {
            if (c == from) {
                c = to;
                break;
            }
        }
    }
    return out;
}

QString normalizedSqlColumn(const QString& column)
{
    QString expression = column;
    for (const auto& [from, to] : replacements())
        expression = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(expression, QString(from), QString(to));
    return expression;
}

std::optional<qint64> typedNumber(const QString& text)
{
    const QString t = normalizePersian(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
