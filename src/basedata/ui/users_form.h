#pragma once

#include "basedata/user_store.h"
#include "shell/ui/keyboard_dialog.h"
#include "shell/ui/record_commands.h"

#include <array>
#include <vector>

class Database;
class QAction;
class QCheckBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// The users form: creates, edits and deletes users and their ten rights. A code the look-up did
// not find can only be saved as a new user; a code it found can only be edited or deleted.
// Passwords are never shown: the grid has no password column, and on editing an empty password
// keeps the current one.
class Tt_user : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tt_user(Database& db, QWidget* parent = nullptr);

    void save();        // F1
    void edit();        // F2
    void remove();      // F3
    void newUser();     // F4

protected:
    void showEvent(QShowEvent* event) override;

private:
    void codeTyped(const QString& code);
    void codeLeft();
    void gridRowChosen(int row);
    void reloadGrid();
    void showRights(const UserRights& rights);
    UserRights tickedRights() const;
    std::optional<qint64> enteredCode() const;
    // Code and name (and, for a new user, the password) must be filled; refuses otherwise.
    bool entriesComplete(bool needPassword);
    void clearForNext();

    UserStore store_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* pass_;
    std::array<QCheckBox*, 10> rights_{};
    QTableView* grid_;
    QStandardItemModel* model_;
    std::vector<User> shown_;  // the grid's rows, in order
    RecordCommands commands_;
};
