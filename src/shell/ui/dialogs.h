#pragma once

// The dialogs every screen reports through.
//   Terrore::showError          refuse an input (the caller then focuses the field)
//   Tok::showConfirmation       an action was carried out
//   Twarning::askYesNo          ask before repeating an action
//   ProblemList::showIfAny      every problem found before a save
//   ShowMsgDialog               a message with "تاييد", or a question with "بله" / "خير"
//   showSystemError             a database or configuration failure, with the reason's text

#include "shell/ui/problem_list.h"
#include "shell/ui/terrore.h"
#include "shell/ui/tmsg.h"
#include "shell/ui/tmymsg1.h"
#include "shell/ui/tok.h"
#include "shell/ui/twarning.h"

class QWidget;
class Status;

// The plain critical message box, titled "خطا", that shows a database or configuration failure.
// The command that failed stops; the program goes on.
void showSystemError(QWidget* parent, const QString& reason);

// Shows a failed command's status on a form: a refusal in the error strip, then the focus on the
// control it names (looked up by objectName in form); a database failure in the error box.
void showFailure(QWidget* form, const Status& status);
