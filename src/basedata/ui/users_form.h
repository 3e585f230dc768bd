#pragma once

#include "basedata/user_store.h"

#include <QDialog>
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
class Tt_user : public QDialog {
    Q_OBJECT
public:
    explicit Tt_user(Database& db, QWidget* parent = nullptr);

    void save();        // F1
    void edit();        // F2
    void remove();      // F3
    void newUser();     // F4

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Mode { Undecided, NewUser, ExistingUser };

    void codeTyped(const QString& code);
    void codeLeft();
    void gridRowChosen(int row);
    void reloadGrid();
    void setMode(Mode mode);
    void showRights(const UserRights& rights);
    UserRights tickedRights() const;
    std::optional<qint64> enteredCode() const;
    // Code and name (and, for a new user, the password) must be filled; refuses otherwise.
    bool entriesComplete(bool needPassword);
    void clearForNext();
    // After a command: the failure shown, or the grid reloaded, the confirmation shown and the
    // entries cleared for the next user.
    void finish(const Status& done, const QString& confirmation);

    UserStore store_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* pass_;
    std::array<QCheckBox*, 10> rights_{};
    QTableView* grid_;
    QStandardItemModel* model_;
    std::vector<User> shown_;  // the grid's rows, in order
    QAction* saveAction_;
    QAction* editAction_;
    QAction* deleteAction_;
};
