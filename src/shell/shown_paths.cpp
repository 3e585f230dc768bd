#include "shell/shown_paths.h"

namespace {

const QChar kLri(0x2066);
const QChar kPdi(0x2069);

bool isIsolateStart(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; }
bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }
bool isArabicScript(QChar c) { return c.script() == QChar::Script_Arabic; }
bool isLatinWordChar(QChar c) { return (c.script() == QChar::Script_Latin && c.isLetter()) || c.isDigit(); }

// Where a path starts: a separator not inside a Latin word or a number (so "1403/05/12" and
// "a/b" are left to the other rules), "~/", or a drive such as "C:\".
bool startsPath(const QString& t, int i)
{
    const QChar c = t.at(i);
    const bool afterWord = i > 0 && (isLatinWordChar(t.at(i - 1)) || t.at(i - 1) == u'.' || t.at(i - 1) == u':');
    if (isSeparator(c))
        return !afterWord && i + 1 < t.size() && !t.at(i + 1).isSpace();
    if (c == u'~')
        return !afterWord && i + 1 < t.size() && isSeparator(t.at(i + 1));
    if (c.script() == QChar::Script_Latin && c.isLetter() && !afterWord)
        return i + 2 < t.size() && t.at(i + 1) == u':' && isSeparator(t.at(i + 2));
    return false;
}

// The end of the blank-free run from i.
int runEnd(const QString& t, int i)
{
    while (i < t.size() && !t.at(i).isSpace() && t.at(i) != kLri && !isIsolateStart(t.at(i)))
        ++i;
    return i;
}

bool holdsSeparator(const QString& t, int from, int to)
{
    for (int k = from; k < to; ++k)
        if (isSeparator(t.at(k)))
            return true;
    return false;
}

bool holdsArabic(const QString& t, int from, int to)
{
    for (int k = from; k < to; ++k)
        if (isArabicScript(t.at(k)))
            return true;
    return false;
}

// The end of the path starting at i.
int pathEnd(const QString& t, int i)
{
    int j = i;
    while (j < t.size()) {
        const QChar c = t.at(j);
        if (c == u'\n' || c == u'\r' || isIsolateStart(c) || c == kPdi)
            break;
        if (c.isSpace()) {
            // A folder name with a blank goes on when the next word is still part of a path.
            const int next = j + 1;
            const int end = runEnd(t, next);
            if (end > next && (holdsSeparator(t, next, end) || (!holdsArabic(t, next, end) && isLatinWordChar(t.at(next)))))
                j = end;
            else
                break;
            continue;
        }
        if (isArabicScript(c) && j > i && !isArabicScript(t.at(j - 1)) && !isSeparator(t.at(j - 1))) {
            // Persian glued to the end of the path ("x.txtدر") is the message again, unless a
            // separator follows it (a Persian folder name within the path).
            const int end = runEnd(t, j);
            if (!holdsSeparator(t, j, end))
                break;
        }
        ++j;
    }
    // Punctuation ending the sentence is the message's.
    while (j > i + 1 && QStringLiteral(".:!?,،؛؟)").contains(t.at(j - 1)))
        --j;
    return j;
}

}  // namespace

QString isolatePaths(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    int i = 0;
    int depth = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (isIsolateStart(c))
            ++depth;
        else if (c == kPdi && depth > 0)
            --depth;
        if (depth == 0 && startsPath(text, i)) {
            const int end = pathEnd(text, i);
            out += kLri + text.mid(i, end - i) + kPdi;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString withoutIsolates(QString text)
{
    text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return text;
}
