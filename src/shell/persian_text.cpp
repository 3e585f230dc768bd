#include "shell/persian_text.h"

#include <QList>
#include <QLocale>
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

namespace {

bool isLatinLetter(QChar c) { return c.script() == QChar::Script_Latin && c.isLetter(); }
bool isRunCore(QChar c) { return isLatinLetter(c) || c.isDigit(); }
bool isRunJoiner(QChar c)
{
    return c == QChar(0x00D7) || c == u'*' || c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u' '
           || c == u',';
}
bool isSign(QChar c) { return c == u'-' || c == u'+' || c == QChar(0x2212); }
// A minus or plus that belongs to the number after it, not a dash between two values.
bool startsSignedNumber(const QString& text, int i)
{
    return isSign(text.at(i)) && i + 1 < text.size() && text.at(i + 1).isDigit()
           && (i == 0 || !isRunCore(text.at(i - 1)));
}

}  // namespace

QString isolateLeftToRight(const QString& text)
{
    const QChar lri(0x2066);
    const QChar pdi(0x2069);
    QString out;
    out.reserve(text.size() + 8);
    int i = 0;
    while (i < text.size()) {
        // A sign before a number would be painted after it ("3000-") unless both are isolated.
        const bool signed_ = startsSignedNumber(text, i);
        if (!signed_ && !isRunCore(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        // The run: cores, and joiners that lie between cores.
        int end = i + 1;
        int j = end;
        while (j < text.size() && (isRunCore(text.at(j)) || isRunJoiner(text.at(j)))) {
            ++j;
            if (isRunCore(text.at(j - 1)))
                end = j;
        }
        const QString run = text.mid(i, end - i);
        // Digits grouped by commas keep their order on their own.
        bool needs = signed_;
        for (int k = 0; k < run.size() && !needs; ++k)
            needs = isLatinLetter(run.at(k)) || (isRunJoiner(run.at(k)) && run.at(k) != u' ' && run.at(k) != u',');
        out += needs ? lri + run + pdi : run;
        i = end;
    }
    return out;
}

QString groupedAmount(qint64 amount) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount); }
