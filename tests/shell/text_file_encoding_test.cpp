/*
 * Tests decodeTextFile, which picks one encoding for a whole file (UTF-8, Windows-1256, or UTF-16
 * by its mark) or reports a Problem along with the line that caused it. The cp1256 and utf16
 * helpers build the byte inputs with QStringEncoder, so the cases need no hand-written Persian
 * bytes.
 */
#include "shell/text_file_encoding.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

QByteArray cp1256(const QString& text)
{
    // Checks that this Qt build has a Windows-1256 codec, which the Windows-1256 and mixed cases
    // depend on.
    QStringEncoder encoder("windows-1256");
    EXPECT_TRUE(encoder.isValid());
    return encoder.encode(text);
}

QByteArray utf16(const QString& text, bool littleEndian)
{
    QStringEncoder encoder(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    // Prefixes the byte-order mark that matches the chosen order: FF FE for little-endian, FE FF
    // for big-endian.
    return (littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + QByteArray(encoder.encode(text));
}

TEST(TextFileEncoding, DecidesOnceForTheWholeFile)
{
    const QString persian = QStringLiteral("راديوگرافي شكم");
    const QString line2 = QStringLiteral("ماموگرافي دو طرفه");
    using E = FileEncoding;
    using P = DecodedTextFile::Problem;
    struct Case {
        const char* name;
        QByteArray bytes;
        P problem;
        E encoding;
        QString text;  // checked when there is no problem
        int line = 0;
        int otherLine = 0;
    };
    const Case cases[] = {
        {"plain ASCII", "code,title\n1,x\n", P::None, E::Utf8, "code,title\n1,x\n"},
        {"UTF-8 Persian", persian.toUtf8(), P::None, E::Utf8, persian},
        {"UTF-8 mark", "\xEF\xBB\xBF" + persian.toUtf8(), P::None, E::Utf8, persian},
        {"UTF-8 French is still UTF-8", "caf\xC3\xA9\n", P::None, E::Utf8, QStringLiteral("café\n")},
        {"Windows-1256 Persian", cp1256(persian + "\n" + line2), P::None, E::Windows1256, persian + "\n" + line2},
        {"UTF-16 little-endian", utf16(persian, true), P::None, E::Utf16, persian},
        {"UTF-16 big-endian", utf16(persian, false), P::None, E::Utf16, persian},
        // One line saved by another program among UTF-8 lines: read wholly as Windows-1256 it
        // would store mojibake.
        {"one Windows-1256 line among UTF-8", "a,b\n" + persian.toUtf8() + "\n" + cp1256(line2) + "\n",
         P::Mixed, E::Utf8, {}, 3, 2},
        {"a mark, then a stray byte", QByteArray("\xEF\xBB\xBF") + "a\nb\xE1\n", P::BadAfterUtf8Mark, E::Utf8, {}, 2},
        // Latin-1 text reads as symbols in Windows-1256, not as Persian.
        {"Latin-1", "ok\nd\xE9j\xE0 vu \xA9\n", P::NotWindows1256, E::Utf8, {}, 2},
        {"NUL bytes", QByteArray("a,b\n\0\0\x01", 7), P::Binary, E::Utf8, {}},
        {"UTF-16 with a lone surrogate", QByteArray("\xFF\xFE\x00\xDC" "a\x00", 6), P::BadUtf16, E::Utf8, {}},
        {"UTF-16 cut in a character", QByteArray("\xFF\xFE" "a\x00" "b", 5), P::BadUtf16, E::Utf8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedTextFile d = decodeTextFile(c.bytes);
        EXPECT_EQ(d.problem, c.problem);
        // encoding and text are compared only when decoding succeeded; a failed decode must leave
        // text empty.
        if (c.problem == P::None) {
            EXPECT_EQ(d.encoding, c.encoding);
            EXPECT_EQ(d.text, c.text);
        } else {
            EXPECT_TRUE(d.text.isEmpty());
            EXPECT_EQ(d.line, c.line);
            EXPECT_EQ(d.otherLine, c.otherLine);
        }
    }
    EXPECT_EQ(encodingName(E::Windows1256), QStringLiteral("Windows-1256"));
}

}  // namespace
