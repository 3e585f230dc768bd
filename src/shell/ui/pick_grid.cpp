/*
 * Creates the table view every pick dialog uses, with one whole row selected at a time, no
 * editing, no row numbers, and the parent as the grid's event filter.
 */
#include "shell/ui/pick_grid.h"

#include <QHeaderView>
#include <QTableView>

QTableView* pickGrid(QWidget* parent, QAbstractItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The parent's eventFilter receives the grid's events; the pick dialogs use this to catch
    // Enter and the keys that narrow the search.
    grid->installEventFilter(parent);
    return grid;
}
