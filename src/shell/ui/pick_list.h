#pragma once

#include "shell/lookup_query.h"

#include <QDialog>
#include <optional>

class Database;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class LookupRowsModel;

// The code pick list a code field opens with PageDown or Insert: the rows of one code table,
// narrowed as the user types. Letters, digits and blanks typed while the grid has the focus go to
// the search box, so the user never has to leave the grid; Backspace there takes the last
// character back. Enter (or "درج  Enter") picks the current row, Esc (or "انصراف ESC") leaves.
//
// The name and tariff searches are this list with their own captions and a few keys of their own.
class Tsearch_c2 : public QDialog {
    Q_OBJECT
public:
    Tsearch_c2(Database& db, LookupRequest request, QWidget* parent = nullptr);
    ~Tsearch_c2() override;

    // Shows the list modally: the row picked, or nothing when the list was left or could not be
    // read (the reason is shown first).
    static std::optional<PickedRow> pick(Database& db, const LookupRequest& request, QWidget* parent = nullptr);

    // The row picked; nothing until a row is picked.
    const std::optional<PickedRow>& chosen() const { return chosen_; }
    // Reads the list again for the text in the search box and puts the first row current. On a
    // failure it shows the reason and returns false, keeping the rows it had.
    bool refresh();

protected:
    // What tells the searches apart from the pick list.
    struct Look {
        QString objectName;
        QString caption;
        QString searchLabel;  // empty: no label
        QString pickText;
        QString leaveText;
        QString nameCaption;  // heading of the name column when the request names no columns
        bool pickOnClick = false;  // a single click picks; otherwise a double click does
    };
    Tsearch_c2(Database& db, LookupRequest request, const Look& look, QWidget* parent);

    // A key pressed in the search box; true when it was handled. Up and Down go to the grid,
    // Enter picks the current row.
    virtual bool searchBoxKey(QKeyEvent* event);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void pickCurrent();
    QLineEdit* searchBox() const { return searchBox_; }
    QTableView* grid() const { return grid_; }

private:
    bool gridKey(QKeyEvent* event);

    LookupRequest request_;
    LookupQuery query_;
    LookupRowsModel* model_;
    QLabel* searchLabel_;
    QLineEdit* searchBox_;
    QTableView* grid_;
    QPushButton* pickButton_;
    QPushButton* leaveButton_;
    std::optional<PickedRow> chosen_;
    bool loaded_ = false;
};
