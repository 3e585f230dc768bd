#pragma once

// The hostile texts every input of the program is given: by the forms' fields, the command line's
// options and the files it reads. Each is something a clerk can paste or a file can carry.

#include <QChar>
#include <QString>
#include <vector>

struct HostileValue {
    const char* name;
    QString text;
    // Whether a keyboard can type it; the others (control characters, a lone surrogate, a page of
    // text) arrive by pasting.
    bool typeable;
};

inline const std::vector<HostileValue>& hostileValues()
{
    static const std::vector<HostileValue> values = {
        {"sql_quote", QStringLiteral("'; DROP TABLE bimar; --"), true},
        {"sql_or", QStringLiteral("\" OR 1=1"), true},
        {"ten_thousand", QStringLiteral("ب'x%_\\").repeated(2000), false},
        {"controls", QStringLiteral("a\tb\rc\nd") + QChar(u'\0') + QStringLiteral("e\x1b[2Jf"), false},
        {"persian_digits", QStringLiteral("۱۲۳۴۵۶۷۸۹۰"), true},
        {"arabic_digits", QStringLiteral("١٢٣٤٥٦٧٨٩٠"), true},
        {"bidi_marks", QStringLiteral("\u200Fعلي\u200E\u202Bx\u202C"), true},
        {"lone_surrogate", QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd"), false},
    };
    return values;
}

// Whether a text carries a piece that only a hostile value holds: a stored text that does was
// typed by the test, and must read back as typed.
inline bool looksHostile(const QString& text)
{
    static const QString pieces[] = {QStringLiteral("DROP TABLE"), QStringLiteral("OR 1=1"), QStringLiteral("ب'x%"),
                                     QStringLiteral("\x1b[2J"),   QStringLiteral("۱۲۳"),    QStringLiteral("١٢٣"),
                                     QStringLiteral("\u202B"),    QStringLiteral("\u200F"), QStringLiteral("ab\uFFFDcd"),
                                     QStringLiteral("ab?cd")};
    for (const QString& p : pieces)
        if (text.contains(p))
            return true;
    return text.contains(QChar(0xD800)) || text.contains(QChar(u'\0'));
}

// Whether a stored text is what was typed: the value itself, the part of it a field's length
// limit let in, or either without the blanks around it (fields trim what they store); or two of
// those joined by a blank (a name stored with the family beside it).
inline bool storedAsTyped(const QString& stored)
{
    auto fromOne = [](const QString& part) {
        if (part.isEmpty())
            return true;
        for (const HostileValue& v : hostileValues()) {
            const QString& t = v.text;
            if (part == t || part == t.trimmed() || t.startsWith(part) || t.trimmed().startsWith(part))
                return true;
        }
        return false;
    };
    if (fromOne(stored))
        return true;
    for (qsizetype i = stored.indexOf(u' '); i >= 0; i = stored.indexOf(u' ', i + 1))
        if (fromOne(stored.left(i)) && fromOne(stored.mid(i + 1)))
            return true;
    return false;
}
