#pragma once

#include "claims/claim_records.h"

#include <QDialog>
#include <QKeySequence>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// What the diskette forms show: the claim's title, its prescriptions (DBGrid1) and under them the
// service lines of the one selected (DBGrid2), the two control totals (Edit2 the list's insurer
// share, Edit3 the file's) and the folder where claim files named for another machine's drive go
// (edtFolder, with a browse button). The forms keep their own commands.
class DisketteView : public QWidget {
    Q_OBJECT
public:
    // The grids report their keys to `form`, as every pick grid does to its form.
    DisketteView(QWidget* form, const QString& title, const QString& folder);

    // The prescriptions in the order given; the first is selected. The records must outlive the
    // view.
    void setPrescriptions(std::vector<const claims::ClaimPrescription*> prescriptions);

    QTableView* prescriptionGrid() const { return grid_; }
    void setTitle(const QString& title);
    // Both totals as the last file left them; "0" when a file starts.
    void setTotals(const QString& list, const QString& file);
    QString folder() const;

private:
    void showServices(int row);

    std::vector<const claims::ClaimPrescription*> prescriptions_;
    QLabel* title_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* servicesGrid_ = nullptr;
    QStandardItemModel* services_ = nullptr;
    QLineEdit* listTotal_ = nullptr;  // Edit2
    QLineEdit* fileTotal_ = nullptr;  // Edit3
    QLineEdit* folder_ = nullptr;
};

// A command of a diskette form: an action of the form under `name` (with its key, if any) and a
// button named name + "Button" that triggers it.
QPushButton* disketteCommand(QWidget* form, const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> run);
// The close button "خروج (F10)" (btnExit).
QPushButton* disketteCloseButton(QDialog* form);
