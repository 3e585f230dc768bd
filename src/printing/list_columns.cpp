/*
 * Builds report cells that sit in a fixed list column, copying the column's width and its start
 * offset from the right margin into the cell.
 */
#include "printing/list_columns.h"

namespace list_layout {

report::Cell in(report::Cell cell, const Column& column)
{
    cell.width = column.width;
    return std::move(cell.at(column.at));
}

report::Cell caption(const QString& text, const Column& column)
{
    return in(report::Cell::text(text), column).boxed().bold().align(kCentre);
}

}  // namespace list_layout
