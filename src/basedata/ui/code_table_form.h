#pragma once

#include "basedata/code_table.h"
#include "shell/ui/keyboard_dialog.h"
#include "shell/ui/record_commands.h"

#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class Session;

// The editor of one plain code table: a code, a name, the active flag (and for the radiology
// executors whether the executor is a doctor), a grid of the whole table and the commands save,
// edit, delete and close on a tool bar, a button bar and the pop-up menu.
//
// Leaving the code box looks the code up: a code that is there fills the boxes and allows only
// edit and delete; one that is not allows only save. A click in the grid does the same with the
// clicked row. The form reports in the plain message box, titled with the form's caption. Enter
// moves to the next control (on a button it presses it); Esc and F10 close.
class CodeTableForm : public KeyboardDialog {
    Q_OBJECT
public:
    CodeTableForm(Session& session, const CodeTable& table, QWidget* parent = nullptr);

    const CodeTable& table() const { return store_.table(); }

    void save();
    void edit();
    void remove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void codeLeft();
    void gridRowChosen(int row);
    void reloadGrid();
    void showEntry(const CodeEntry& entry);
    CodeEntry typedEntry() const;
    void clearBoxes(bool checkActive);

    Session& session_;
    CodeTableStore store_;
    QLineEdit* code_;
    QLineEdit* name_;
    QCheckBox* active_;
    QCheckBox* doctor_ = nullptr;
    QTableView* grid_;
    QStandardItemModel* model_;
    std::vector<CodeEntry> shown_;
    RecordCommands commands_;
};

// The six forms by their established names, for the main menu.
class Tcode_takhfif : public CodeTableForm {  // discount givers
    Q_OBJECT
public:
    explicit Tcode_takhfif(Session& session, QWidget* parent = nullptr);
};

class Tplace : public CodeTableForm {  // wards
    Q_OBJECT
public:
    explicit Tplace(Session& session, QWidget* parent = nullptr);
};

class Tcode_film : public CodeTableForm {  // film types
    Q_OBJECT
public:
    explicit Tcode_film(Session& session, QWidget* parent = nullptr);
};

class Tcode_mojry_s : public CodeTableForm {  // radiology and mammography executors
    Q_OBJECT
public:
    explicit Tcode_mojry_s(Session& session, QWidget* parent = nullptr);
};

class Tcode_mojry_sS : public CodeTableForm {  // sonography executors
    Q_OBJECT
public:
    explicit Tcode_mojry_sS(Session& session, QWidget* parent = nullptr);
};

class TFrmTakhasos : public CodeTableForm {  // specialities of prescribing doctors
    Q_OBJECT
public:
    explicit TFrmTakhasos(Session& session, QWidget* parent = nullptr);
};
