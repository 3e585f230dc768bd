#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Checks a tag claim file from outside must pass before it is read further. The insurers'
// software reads the files as Windows-1256, byte by byte, so a file written in UTF-8 (whole, or
// some of its lines) would reach them as garbled names; and every field comes from a database
// column of a known width, so a field far longer than its column is not a claim but a file made
// to exhaust the machine that reads it.
namespace claim_file_check {

struct Fault {
    int line = 0;    // 1-based
    QString reason;  // in Persian, for the "line N: reason" of the refusal
};

// A byte-order mark (UTF-8 or UTF-16), bytes that are UTF-8 throughout with letters beyond
// ASCII, or a line of Persian written in UTF-8 among Windows-1256 lines. Plain ASCII is fine,
// and so is any Windows-1256 text.
std::optional<Fault> encodingFault(const QByteArray& bytes);

// The most characters (bytes: the code page has one byte a character) the value of a tag may
// hold: the width of the column the writers take it from. 0 for a tag the writers do not write.
int fieldWidth(QByteArrayView tag);

// No line the writers write comes near this: the prescription line with every field at its
// width is under 700 bytes, the header's centre name under 1100.
inline constexpr qsizetype kMaxLineBytes = 2000;

// The first value of a known tag on the line that is longer than its width, else a line longer
// than kMaxLineBytes; the reason names the tag and the width. One pass over the line, however
// it is made.
std::optional<QString> lengthFault(QByteArrayView line);

}  // namespace claim_file_check
