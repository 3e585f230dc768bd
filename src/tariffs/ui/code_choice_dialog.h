#pragma once

#include "shell/lookup_query.h"
#include "shell/ui/keyboard_dialog.h"

class ChosenCodes;
class QGridLayout;
class QPushButton;
class Session;

// A dialog that applies one command to codes chosen from a table: "..." picks a row of the table
// into the list, "X" or Delete takes the selected ones out, "ترميــــــــــم " runs the command and
// "انصـــراف" closes. The table, the name of the codes list and what the command does are the
// concrete dialog's.
class CodeChoiceDialog : public KeyboardDialog {
    Q_OBJECT
public:
    void search();
    void removeSelected();
    virtual void tarmim() = 0;

protected:
    CodeChoiceDialog(Session& session, LookupRequest pickFrom, const char* codesName, const QString& deleteTip,
                     QWidget* parent);

    // The grid whose first row is the label, the chosen names and their two buttons.
    QGridLayout* choiceGrid(const QString& label);
    // The rest of the dialog's own fields, cleared each time it opens.
    virtual void clearFields() {}

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Session& session_;
    ChosenCodes* chosen_;
    QPushButton* search_;
    QPushButton* delete_;
    QPushButton* tarmim_;
    QPushButton* cancel_;

private:
    LookupRequest pickFrom_;
};
