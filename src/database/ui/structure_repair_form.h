#pragma once

#include "shell/ui/keyboard_dialog.h"

class Database;
class QPushButton;
class Session;

// The repair the log-in offers, and insists on, while the database lacks the tariff book's K
// coefficients: its one button brings the database up to date and closes the form (accepted).
// Closed any other way, nothing is changed and the form is rejected.
class TfrmBazyabi : public KeyboardDialog {
    Q_OBJECT
public:
    TfrmBazyabi(Database& db, Session* session, QWidget* parent = nullptr);

    // The button's command.
    void repair();

private:
    Database& db_;
    Session* session_;
    QPushButton* button_;
};
