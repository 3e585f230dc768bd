#pragma once

#include "printing/report_layout.h"

#include <QString>

// The pieces the printed lists with fixed columns share: a column across the printable width,
// right to left, and the alignments their cells use.
namespace list_layout {

// Where a column starts from the right margin and how wide it is, in millimetres.
struct Column {
    double at, width;
};

inline constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Left on paper, whatever the direction of the text.
inline constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;

// The cell placed in the column and as wide as it.
report::Cell in(report::Cell cell, const Column& column);
// A column's heading: boxed, bold and centred.
report::Cell caption(const QString& text, const Column& column);

}  // namespace list_layout
