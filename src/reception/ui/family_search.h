#pragma once

#include "reception/patient_search.h"
#include "reception/service_group.h"
#include "shell/ui/keyboard_dialog.h"

#include <vector>

class MaskEdit;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Session;

// The search of outpatient files by family and first name, with a range of dates and a sort
// order. It stays open beside the reception screen; picking a row hands its file number back
// (filePicked) and closes. Letters, digits and blanks typed in the result grid go to the family
// name box and search again, so the list narrows as the user types; Backspace takes the last
// character back. "مشاهده" searches, "درج" or Enter in the grid picks, Esc, F10 or
// "خروج (Esc)" close.
class Tfind_familyB : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tfind_familyB(Session& session, QWidget* parent = nullptr);

    // The reception's group: sonography looks at sonography lines for the date range.
    void setGroup(reception::ServiceGroup group) { group_ = group; }

    // Opens the search afresh: names empty, both dates today, the first sort order, the family
    // name box focused.
    void showSearch();
    // Opens the search on rows found elsewhere (the files holding an insurance number), with the
    // result grid focused.
    void showFound(const std::vector<FoundPatient>& files);

    // "مشاهده": runs the search for the boxes; false when the database refused (shown).
    bool search();
    // The file number of the grid's current row is handed back and the search closes.
    void pickCurrent();

signals:
    void filePicked(qint64 fileNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetBoxes();
    void fill(const std::vector<FoundPatient>& files);
    bool gridKey(QKeyEvent* event);
    void dateLeft(MaskEdit* box);

    Session& session_;
    reception::ServiceGroup group_ = reception::ServiceGroup::Radiology;
    QLineEdit* family_;
    QLineEdit* name_;
    MaskEdit* from_;
    MaskEdit* to_;
    QComboBox* sort_;
    QTableView* grid_;
    QStandardItemModel* model_;
    QPushButton* view_;
    QPushButton* pick_;
    QPushButton* exit_;
};
