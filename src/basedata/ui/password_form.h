#pragma once

#include "basedata/user_store.h"
#include "shell/ui/keyboard_dialog.h"

class Database;
class QLineEdit;
class QPushButton;

// The logged-in user's own password change. The new password may not be the current one; it is
// never compared with other users' passwords, since a refusal would reveal one of theirs.
// Enter walks old password, new password, the change button (which it then presses).
class TFrmUser : public KeyboardDialog {
    Q_OBJECT
public:
    TFrmUser(Database& db, qint64 currentUserCode, QWidget* parent = nullptr);

    void changePassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    UserStore store_;
    qint64 userCode_;
    QLineEdit* ghadim_;
    QLineEdit* jadid_;
    QPushButton* change_;
};
