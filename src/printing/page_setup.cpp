/*
 * Converts a PageSetup into sizes in millimetres and into a QPageLayout. Square140 is a custom 140
 * × 140 mm page, and the other papers are QPageSize standard sizes.
 */
#include "printing/page_setup.h"

#include <QPageSize>
#include <QRectF>

namespace report {

namespace {

QPageSize pageSize(Paper paper)
{
    switch (paper) {
    case Paper::A4:
        return QPageSize(QPageSize::A4);
    case Paper::Letter:
        return QPageSize(QPageSize::Letter);
    case Paper::A5:
        return QPageSize(QPageSize::A5);
    case Paper::Square140:
        return QPageSize(QSizeF(140, 140), QPageSize::Millimeter, QStringLiteral("140 x 140 mm"),
                         QPageSize::ExactMatch);
    }
    // Reached only for a value outside the enum, which falls back to A4.
    return QPageSize(QPageSize::A4);
}

}  // namespace

QSizeF PageSetup::sizeMm() const
{
    const QSizeF portrait = pageSize(paper).size(QPageSize::Millimeter);
    // Landscape swaps the dimensions. A4 becomes 297 × 210 mm.
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QRectF PageSetup::printableMm() const
{
    const QSizeF size = sizeMm();
    // For A4 portrait with 10 mm margins the area is (10, 10, 190, 277).
    return QRectF(margins.left(), margins.top(), size.width() - margins.left() - margins.right(),
                  size.height() - margins.top() - margins.bottom());
}

QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(pageSize(paper), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace report
