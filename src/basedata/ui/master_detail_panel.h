#pragma once

#include "shell/ui/keyboard_dialog.h"

#include <QStringList>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QGridLayout;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Session;

// The way the services and insurers forms work: a master grid (groups, insurers) and a detail
// grid (the services of the group, the periods of the insurer), both read only, and editor
// panels that open over the grids. The grid last entered is the active one and every command
// acts on it.
//
// Commands: New F2, Save F4, Cancel F6, Edit F7, Exit F10 (side buttons and the pop-up menu),
// and a hidden search F1 that does nothing. Normally New, Edit, Exit (and the search) are
// enabled; while a panel is open only Save and Cancel are, and both grids are disabled. A
// command that is disabled does nothing, however it is reached. A double click on a grid edits.
// Esc while a panel is open cancels it; Esc otherwise does nothing.
class MasterDetailPanel : public KeyboardDialog {
    Q_OBJECT
public:
    enum class Grid { Master = 1, Detail = 2 };
    enum class EditState { None, New, Edit };

    Grid activeGrid() const { return activeGrid_; }
    EditState editState() const { return editState_; }

    void newRecord();  // F2
    void save();       // F4
    void cancel();     // F6
    void edit();       // F7
    void exit();       // F10

protected:
    // rightsItem: the main-menu item whose right allows writing (checked again on every save).
    MasterDetailPanel(Session& session, const QString& rightsItem, Qt::Orientation gridsAlong, QWidget* parent);

    Session& session() { return session_; }

    // Names and headings of the two grids; call once from the constructor.
    void setGrids(const QString& masterName, const QStringList& masterHeadings, const QString& detailName,
                  const QStringList& detailHeadings);
    QTableView* grid(Grid which) const;
    QStandardItemModel* model(Grid which) const;
    // The grid's rows, each a list of cell texts; the current row afterwards is `current` (or the
    // first row when it is out of range).
    void fillGrid(Grid which, const QList<QStringList>& rows, int current = 0);
    // The grid's rows from records, one row of cells each; the current row afterwards is the one
    // whose key is `select` (or the first).
    template <class Record, class Cells, class Key>
    void fillGrid(Grid which, const std::vector<Record>& records, Cells cells, Key key, std::optional<qint64> select)
    {
        QList<QStringList> rows;
        int current = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            rows << cells(records[i]);
            if (select && key(records[i]) == *select)
                current = int(i);
        }
        fillGrid(which, rows, current);
    }
    int currentRow(Grid which) const;
    // The record under the grid's current row, or null.
    template <class Record>
    const Record* currentRecord(Grid which, const std::vector<Record>& records) const
    {
        const int row = currentRow(which);
        return row >= 0 && row < int(records.size()) ? &records[size_t(row)] : nullptr;
    }

    // A new editor panel over the grids, hidden until opened, with its own "ذخيره" and
    // "انصراف" buttons (named prefix + "Save", prefix + "Cancel").
    QFrame* addPanel(const QString& objectName, const QString& buttonPrefix);
    QPushButton* panelSaveButton(QFrame* panel) const;
    // Shows the panel in the given state with the focus on `focus`.
    void openPanel(QFrame* panel, EditState state, QWidget* focus);
    QFrame* openPanelWidget() const { return openPanel_; }

    // Whether New works while the grid is active (service groups are fixed, for instance).
    virtual bool mayAddTo(Grid) const { return true; }
    // Fill and open the panel for a new row or for the current row of the grid.
    virtual void startNew(Grid grid) = 0;
    virtual void startEdit(Grid grid) = 0;
    // Validates and stores the open panel; true when stored (the panel then closes).
    virtual bool store(Grid grid, EditState state) = 0;
    // The master grid's current row changed (-1: none): load the detail grid.
    virtual void masterRowChanged(int row) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeByKey(int key) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* command(const char* name, const QString& text, int key, void (MasterDetailPanel::*slot)(),
                     bool hidden = false);
    void setActiveGrid(Grid grid);
    void setEditing(bool editing);
    void closePanel();
    void watchGrid(QTableView* grid);

    Session& session_;
    QString rightsItem_;
    Grid activeGrid_ = Grid::Master;
    EditState editState_ = EditState::None;
    QTableView* grids_[2] = {};
    QStandardItemModel* models_[2] = {};
    QGridLayout* stage_;
    QFrame* openPanel_ = nullptr;
    QList<QFrame*> panels_;
    QAction* newAction_;
    QAction* saveAction_;
    QAction* cancelAction_;
    QAction* editAction_;
    QAction* exitAction_;
    QAction* searchAction_;
};
