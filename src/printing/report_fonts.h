#pragma once

#include <QFont>
#include <QStringList>

namespace report {

// The families reports print with: the installed Persian-capable ones, best first. Qt falls back
// per glyph when none is installed, so the text is still printed.
QStringList persianFontFamilies();

QFont reportFont(const QStringList& families, double pointSize, bool bold);

}  // namespace report
