#pragma once

#include "shell/ui/keyboard_dialog.h"

#include <memory>

class Database;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;
class Tmenue;

// The log-in form: the program's first window. Closing it (Esc, F10, its cancel button) ends the
// program; a successful log-in hides it behind the main menu until the user logs out.
class Tdemo : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tdemo(QWidget* parent = nullptr);
    ~Tdemo() override;

    // Connects to the database the connection file names, brings an old users table up to date,
    // reads the social-security insurer codes, and on a database without users asks for the
    // first administrator. A failure is shown; the form stays open either way.
    bool connectDatabase(const QString& configPath);

    Session* session() const { return session_.get(); }
    Tmenue* mainMenu() const { return menu_; }

    // The log-in command of the "تاييد" button.
    void btnOKClick();

signals:
    void exitRequested();

private:
    void logOut();
    // Brings an old users table up to date and reads the social-security insurer codes; a
    // failure is shown.
    bool prepareData();
    bool structureReady();
    void askFirstAdministrator();

    QLineEdit* code_;
    QLineEdit* pass_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QListWidget* lstTaminCode_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Session> session_;
    Tmenue* menu_ = nullptr;
};
