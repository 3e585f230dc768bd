#pragma once

#include <functional>

class QAction;
class QString;
class QWidget;
class Status;
enum class RefusalShown;

// The commands of a form that keeps one record at a time (a code, a doctor, a user): save a new
// record, edit or delete the one the look-up found, and the way each ends, alike on every such
// form. A command runs only while its action is enabled and the user may write (the form's
// `allowed` step, which says why not). It ends with its failure shown as the form shows refusals
// (a refusal focuses its field) and nothing else; or with the form's lists read again, the
// confirmation shown and the entries cleared for the next record.
class RecordCommands {
public:
    enum class Command { Save, Edit, Delete };
    // What the entries show: not looked up yet (no command runs), a new record (save), or the
    // record found (edit and delete).
    enum class Record { Undecided, New, Found };
    // Where the confirmation is shown: the plain message box, or the confirmation strip.
    enum class ConfirmationShown { InPlainMessage, InStrip };

    struct Steps {
        std::function<bool()> allowed = {};            // empty: every user may write
        std::function<void()> reload = {};             // reads the form's lists again
        std::function<void(Command done)> clear = {};  // clears the entries for the next record
    };

    RecordCommands(QWidget* form, RefusalShown refusals, ConfirmationShown confirmations, Steps steps);

    // The actions of the three commands (any may be null) that show() enables.
    void setActions(QAction* save, QAction* edit, QAction* remove);
    void show(Record record);

    // Whether the command may run now; a refusal for want of a right has been shown.
    bool mayRun(Command command) const;
    // Ends the command with its outcome; returns whether it succeeded.
    bool finish(Command command, const Status& done, const QString& confirmation) const;

private:
    QAction* action(Command command) const;

    QWidget* form_;
    RefusalShown refusals_;
    ConfirmationShown confirmations_;
    Steps steps_;
    QAction* save_ = nullptr;
    QAction* edit_ = nullptr;
    QAction* remove_ = nullptr;
};
