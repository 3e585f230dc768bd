#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace report {

enum class Paper { A4, Letter, A5, Square140 };

// The paper, its orientation and the margins, in millimetres.
struct PageSetup {
    Paper paper = Paper::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // left, top, right, bottom

    // The sheet as printed (width and height swapped in landscape).
    QSizeF sizeMm() const;
    // The printable area inside the margins, in millimetres from the sheet's top-left corner.
    QRectF printableMm() const;
    // For a printer or a PDF writer: the sheet with no margins of its own, since the pages are
    // laid out on the whole sheet.
    QPageLayout pageLayout() const;
};

}  // namespace report
