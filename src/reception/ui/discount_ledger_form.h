#pragma once

#include "reception/discount_ledger.h"
#include "shell/ui/keyboard_dialog.h"

#include <vector>

class MaskEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Session;

// The discounts granted on one patient file: a grid of the entries with their givers, the total,
// and the entry boxes (giver, date, amount) showing the entry current in the grid.
//
// "جديد" readies the boxes for a new entry (giver 0, today, amount 0); "ذخيره" adds it, or
// changes the entry shown; an amount of 0 deletes the entry shown; without a giver nothing is
// saved. The form leaves "new" after a save, "انصراف" or a move in the grid, so an entry is never
// added twice. In the boxes Enter or Down moves giver, date, amount, "ذخيره"; Up goes back (from
// the giver to "ذخيره"). PageDown in the giver box lists the active givers. " خروج", F10 and
// Esc close.
class Ttakhfif_par : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Ttakhfif_par(Session& session, QWidget* parent = nullptr);

    // Shows the ledger of the file modally.
    void showFor(qint64 fileNumber);
    // The file the next show lists.
    void prepare(qint64 fileNumber) { file_ = fileNumber; }

    void startNew();
    void save();
    void cancel();

    bool isNewEntry() const { return newEntry_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload(std::optional<qint64> selectRow);
    void showEntry(int index);
    void currentRowChanged();
    void giverTyped();
    void giverLeft();
    void pickGiver();

    Session& session_;
    DiscountLedger ledger_;
    qint64 file_ = 0;
    bool newEntry_ = false;
    bool filling_ = false;  // the grid is being refilled: not a move by the user
    std::vector<DiscountEntry> entries_;
    QTableView* grid_;
    QStandardItemModel* model_;
    QLineEdit* total_;
    QLineEdit* giver_;
    QLineEdit* giverName_;
    MaskEdit* date_;
    QLineEdit* amount_;
    QPushButton* newButton_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
    QPushButton* exitButton_;
};
