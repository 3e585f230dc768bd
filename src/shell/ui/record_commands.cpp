/*
 * Holds a record form's three actions and sends every command through the same gate and the same
 * ending. show() enables the actions for the record state, mayRun checks the action and the
 * allowed step, and finish reports the outcome.
 */
#include "shell/ui/record_commands.h"

#include "shell/status.h"
#include "shell/ui/dialogs.h"

#include <QAction>

RecordCommands::RecordCommands(QWidget* form, RefusalShown refusals, ConfirmationShown confirmations, Steps steps)
    : form_(form), refusals_(refusals), confirmations_(confirmations), steps_(std::move(steps))
{
}

void RecordCommands::setActions(QAction* save, QAction* edit, QAction* remove)
{
    save_ = save;
    edit_ = edit;
    remove_ = remove;
}

QAction* RecordCommands::action(Command command) const
{
    switch (command) {
    case Command::Save: return save_;
    case Command::Edit: return edit_;
    case Command::Delete: return remove_;
    }
    return nullptr;
}

void RecordCommands::show(Record record)
{
    // Undecided leaves every action disabled.
    if (save_)
        save_->setEnabled(record == Record::New);
    for (QAction* a : {edit_, remove_})
        if (a)
            a->setEnabled(record == Record::Found);
}

bool RecordCommands::mayRun(Command command) const
{
    // A null action does not block; a disabled one blocks without asking the allowed step.
    if (QAction* a = action(command); a && !a->isEnabled())
        return false;
    return !steps_.allowed || steps_.allowed();
}

bool RecordCommands::finish(Command command, const Status& done, const QString& confirmation) const
{
    // On failure nothing is reloaded or cleared, so the entries stay for correction.
    if (!done) {
        showFailure(form_, done, refusals_);
        return false;
    }
    // The lists are read again before the confirmation, and the entries are cleared only after it
    // is shown.
    if (steps_.reload)
        steps_.reload();
    if (confirmations_ == ConfirmationShown::InPlainMessage)
        showPlainMessage(form_, confirmation);
    else
        Tok::showConfirmation(form_, confirmation);
    if (steps_.clear)
        steps_.clear(command);
    return true;
}
