#pragma once

#include "basedata/doctor_store.h"
#include "shell/ui/keyboard_dialog.h"
#include "shell/ui/record_commands.h"

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class Session;

// The prescribing doctors form. On showing it proposes the next code; leaving the code box or
// the council number box looks the doctor up and fills the boxes. A found doctor can be edited
// or deleted, a new one saved. The speciality box shows the name of an active speciality;
// Page Down or Insert there opens the list of active specialities. The form reports in the plain
// message box.
class Tcode_pezeshk : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tcode_pezeshk(Session& session, QWidget* parent = nullptr);

    void save();
    void edit();
    void remove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lookUp(const Result<std::optional<Doctor>>& found);
    void specialityTyped();
    void specialityLeft();
    void pickSpeciality();
    void gridRowChosen(int row);
    void reloadGrid();
    void showDoctor(const Doctor& doctor);
    Doctor typedDoctor() const;
    // Empties the boxes for the next doctor; with proposeCode, the next free code is offered.
    void clearBoxes(bool proposeCode);

    Session& session_;
    DoctorStore store_;
    QLineEdit* code_;
    QLineEdit* firstName_;
    QLineEdit* family_;
    QLineEdit* council_;
    QComboBox* title_;
    QLineEdit* speciality_;
    QLineEdit* specialityName_;
    QComboBox* group_;
    QPlainTextEdit* address_;
    QPlainTextEdit* tel_;
    QLineEdit* count_;
    QCheckBox* active_;
    QTableView* grid_;
    QStandardItemModel* model_;
    std::vector<Doctor> shown_;
    QString proposed_;  // the code offered; saving it draws the next free code again
    RecordCommands commands_;
};
