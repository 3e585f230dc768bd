/*
 * Turns Persian text into Latin letters one character at a time. Each normalized character becomes
 * its mapped letters, itself when it is printable ASCII, a space when it is whitespace, or
 * nothing, and the first letter of each word is made a capital.
 */
#include "worklist/latin_letters.h"

#include "shell/persian_text.h"

#include <QHash>

namespace {

const QHash<char16_t, const char*>& letters()
{
    // Each letter maps to one or two Latin letters. ء maps to an empty string, so it is dropped
    // like any unmapped character and does not end a word.
    static const QHash<char16_t, const char*> map = {
        {u'ا', "a"},  {u'آ', "a"},  {u'أ', "a"}, {u'إ', "e"},  {u'ب', "b"},  {u'پ', "p"},  {u'ت', "t"},
        {u'ث', "s"},  {u'ج', "j"},  {u'چ', "ch"}, {u'ح', "h"},  {u'خ', "kh"}, {u'د', "d"},  {u'ذ', "z"},
        {u'ر', "r"},  {u'ز', "z"},  {u'ژ', "zh"}, {u'س', "s"},  {u'ش', "sh"}, {u'ص', "s"},  {u'ض', "z"},
        {u'ط', "t"},  {u'ظ', "z"},  {u'ع', "a"}, {u'غ', "gh"}, {u'ف', "f"},  {u'ق', "gh"}, {u'ک', "k"},
        {u'گ', "g"},  {u'ل', "l"},  {u'م', "m"}, {u'ن', "n"},  {u'و', "v"},  {u'ؤ', "v"},  {u'ه', "h"},
        {u'ة', "h"},  {u'ۀ', "h"},  {u'ی', "y"}, {u'ئ', "y"},  {u'ء', ""},
    };
    return map;
}

}  // namespace

QString persianToLatin(const QString& text)
{
    QString out;
    bool wordStart = true;
    for (QChar c : normalizePersian(text)) {
        QString piece;
        if (auto it = letters().constFind(c.unicode()); it != letters().constEnd())
            piece = QString::fromLatin1(it.value());
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            piece = c;
        else if (c.isSpace())
            piece = QStringLiteral(" ");
        if (piece.isEmpty())
            continue;
        // Spaces, digits and punctuation end a word, so "ali-reza" becomes "Ali-Reza".
        if (!piece.at(0).isLetter()) {
            wordStart = true;
            out += piece;
            continue;
        }
        if (wordStart)
            piece[0] = piece.at(0).toUpper();
        wordStart = false;
        out += piece;
    }
    return out;
}
