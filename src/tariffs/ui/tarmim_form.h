#pragma once

#include "shell/ui/keyboard_dialog.h"

class ChosenCodes;
class QLineEdit;
class QPushButton;
class Session;

// The percentage change of the tariffs of chosen service groups: the groups are picked from the
// active ones (each listed once), the percentage typed, and "ترميــــــــــم " asks once for the
// year and raises every chosen group not yet changed in that year, naming those that were.
class TfrmTarmim : public KeyboardDialog {
    Q_OBJECT
public:
    explicit TfrmTarmim(Session& session, QWidget* parent = nullptr);

    void search();
    void removeSelected();
    void tarmim();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    ChosenCodes* chosen_;
    QPushButton* search_;
    QPushButton* delete_;
    QLineEdit* darsad_;
    QPushButton* tarmim_;
    QPushButton* cancel_;
};
