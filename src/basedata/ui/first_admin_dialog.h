#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class UserStore;

// Asked once, on a database that has no user yet: the first administrator's code, name and
// password (typed twice). That user gets every right. There is no built-in user or password.
class FirstAdminDialog : public QDialog {
    Q_OBJECT
public:
    FirstAdminDialog(UserStore& users, QWidget* parent = nullptr);

    // Checks the entries and creates the user; refusals are shown and focus the field.
    Q_INVOKABLE void save();

private:
    UserStore& users_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* pass_;
    QLineEdit* repeat_;
    QPushButton* btnSave_;
};
