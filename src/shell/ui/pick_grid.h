#pragma once

class QAbstractItemModel;
class QTableView;
class QWidget;

// The read-only grid a list is picked from: whole rows selected one at a time, nothing edited,
// Tab leaving the grid, no row numbers, the last column taking the spare width. Named DBGrid1,
// as every pick grid is, and watched by the parent for its keys.
QTableView* pickGrid(QWidget* parent, QAbstractItemModel* model);
