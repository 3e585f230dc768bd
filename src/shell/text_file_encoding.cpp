/*
 * Decodes a text file's bytes as UTF-16 (by its byte-order mark), UTF-8 or Windows-1256, or
 * reports why it cannot. Marked UTF-16 and whole-file UTF-8 are taken directly; otherwise each
 * non-ASCII line is tested as UTF-8 and as Windows-1256 and judged by how Persian its letters
 * look, so a file mixing both encodings is refused with the first line of each. Problems carry
 * 1-based line numbers, 0 meaning none.
 */
#include "shell/text_file_encoding.h"

#include <QList>
#include <QStringDecoder>
#include <QUtf8StringView>

namespace {

bool isAscii(QByteArrayView line)
{
    for (char c : line)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Most of a line's non-ASCII letters are Persian script. A line of Persian read in the wrong
// encoding turns about half of them into symbols (§, ±, ©, Œ ...).
bool readsAsPersian(const QString& line)
{
    int high = 0;
    int persian = 0;
    for (QChar c : line) {
        if (c.unicode() < 0x80)
            continue;
        ++high;
        if (isPersianScript(c))
            ++persian;
    }
    // At least three quarters must be Persian: with 8 non-ASCII characters, 6 Persian gives 24 >=
    // 24 and passes, 5 gives 20 < 24 and fails.
    return persian * 4 >= high * 3;
}

QString fromWindows1256(QByteArrayView bytes)
{
    QStringDecoder cp1256("windows-1256");
    if (!cp1256.isValid())
        return QString::fromLatin1(bytes);  // not reached with Qt built on ICU
    return cp1256.decode(bytes);
}

// Every surrogate in its pair: UTF-16 decoding takes code units as they come.
bool wellFormed(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate must be followed by a low one and both are skipped; a low surrogate met
        // on its own fails.
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

DecodedTextFile problem(DecodedTextFile::Problem p, int line = 0, int otherLine = 0)
{
    DecodedTextFile d;
    d.problem = p;
    d.line = line;
    d.otherLine = otherLine;
    return d;
}

}  // namespace

QString encodingName(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8: return QStringLiteral("UTF-8");
    case FileEncoding::Utf16: return QStringLiteral("UTF-16");
    case FileEncoding::Windows1256: return QStringLiteral("Windows-1256");
    }
    return QString();
}

bool isPersianScript(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x200C && u <= 0x200F) || u == 0x00AB || u == 0x00BB ||
           u == 0x00A0;
}

DecodedTextFile decodeTextFile(const QByteArray& bytes)
{
    using Problem = DecodedTextFile::Problem;
    const bool le16 = bytes.startsWith("\xFF\xFE");
    if (le16 || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(le16 ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        if (bytes.size() % 2 != 0)
            return problem(Problem::BadUtf16);
        // The two mark bytes are dropped so the text does not start with U+FEFF.
        QString text = utf16.decode(bytes.mid(2));
        if (utf16.hasError() || !wellFormed(text))
            return problem(Problem::BadUtf16);
        if (text.contains(QChar(0)))
            return problem(Problem::Binary);
        DecodedTextFile d;
        d.encoding = FileEncoding::Utf16;
        d.text = std::move(text);
        return d;
    }
    // Tested only after the UTF-16 branch, where ASCII characters carry zero bytes.
    if (bytes.contains('\0'))
        return problem(Problem::Binary);

    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = marked ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    if (QUtf8StringView(body).isValidUtf8()) {
        DecodedTextFile d;
        d.text = QString::fromUtf8(body);
        return d;
    }

    // Not UTF-8 as a whole: find out line by line what it is.
    const QList<QByteArray> lines = bytes.split('\n');
    // Zero means not yet seen, since recorded line numbers start at 1.
    int firstUtf8 = 0;
    int first1256 = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArrayView line = lines.at(i);
        if (i == 0 && marked)
            line = line.sliced(3);
        if (isAscii(line))
            continue;
        const bool utf8 = QUtf8StringView(line).isValidUtf8();
        // After a UTF-8 mark every non-ASCII line has to be valid UTF-8.
        if (marked) {
            if (!utf8)
                return problem(Problem::BadAfterUtf8Mark, i + 1);
            continue;
        }
        if (utf8 && readsAsPersian(QString::fromUtf8(line))) {
            if (!firstUtf8)
                firstUtf8 = i + 1;
            continue;
        }
        // A line that is not UTF-8, or is UTF-8 but does not look Persian, must look Persian as
        // Windows-1256.
        if (!readsAsPersian(fromWindows1256(line)))
            return problem(Problem::NotWindows1256, i + 1);
        if (!first1256)
            first1256 = i + 1;
    }
    if (firstUtf8)
        return problem(Problem::Mixed, first1256, firstUtf8);
    DecodedTextFile d;
    d.encoding = FileEncoding::Windows1256;
    // The whole file is decoded at once; the ASCII lines skipped above read the same in
    // Windows-1256.
    d.text = fromWindows1256(bytes);
    return d;
}
