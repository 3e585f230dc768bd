#pragma once

#include <QByteArray>
#include <QString>

// Text files from outside the program (the connection file, CSV sheets) are written by programs
// old and new: UTF-8, Windows-1256 (the single-byte Persian code page of older Windows programs)
// or UTF-16 behind its byte-order mark. The encoding is decided once for the whole file, never
// line by line, so a file is either read right throughout or refused; it is never stored as a
// mixture of letters and mis-read symbols.
enum class FileEncoding { Utf8, Utf16, Windows1256 };

// "UTF-8", "UTF-16" or "Windows-1256".
QString encodingName(FileEncoding encoding);

struct DecodedTextFile {
    enum class Problem {
        None,
        Binary,            // NUL bytes outside UTF-16: not a text file
        BadAfterUtf8Mark,  // a UTF-8 byte-order mark, then bytes that are not UTF-8 (at line)
        BadUtf16,          // a UTF-16 byte-order mark, then a broken sequence
        Mixed,             // line holds Windows-1256 text, otherLine UTF-8 text
        NotWindows1256,    // line is neither UTF-8 nor Persian Windows-1256 text
    };
    FileEncoding encoding = FileEncoding::Utf8;
    QString text;  // without the byte-order mark; empty when there is a problem
    Problem problem = Problem::None;
    int line = 0;       // 1-based: the first line that does not read as the file's encoding
    int otherLine = 0;  // Mixed: the first line written in UTF-8

    bool ok() const { return problem == Problem::None; }
};

// A byte-order mark decides (UTF-8 or UTF-16, and the rest must then be valid); otherwise bytes
// that are valid UTF-8 are UTF-8; otherwise the file is Windows-1256 when every line that is not
// plain ASCII reads as Persian or Arabic text in it and no line is UTF-8 Persian text.
DecodedTextFile decodeTextFile(const QByteArray& bytes);

// Persian or Arabic script, or a mark written inside Persian text (joiners, direction marks,
// guillemets, no-break space). Mis-read text shows as symbols instead.
bool isPersianScript(QChar c);
