#pragma once

#include <QString>

// A file or folder path inside a right-to-left message: the bidirectional algorithm would move
// its leading "/" to the far end and, when the path is glued to Persian words, interleave its
// parts with theirs. Each path (a run starting at "/", "\", "~/" or a drive letter, up to the
// Persian text or the blank that ends it) is wrapped in a left-to-right isolate (U+2066 ...
// U+2069), so it reads as typed, as one piece. Text already isolated is kept. For showing only.
QString isolatePaths(const QString& text);

// The text without the isolate marks (U+2066 ... U+2069): what the user reads.
QString withoutIsolates(QString text);
