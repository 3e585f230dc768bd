#pragma once

// The dialogs every screen reports through.
//   Terrore::showError          refuse an input (the caller then focuses the field)
//   Tok::showConfirmation       an action was carried out
//   Twarning::askYesNo          ask before repeating an action
//   ProblemList::showIfAny      every problem found before a save
//   ShowMsgDialog               a message with "تاييد", or a question with "بله" / "خير"
//   showPlainMessage            the plain message box some base-data forms report in
//   showSystemError             a database or configuration failure, with the reason's text
//   showFailure                 any failed command: a refusal or a database failure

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

// The plain message box titled with the form's caption (objectName "message"): how the editors of
// the code tables and of the doctors report, refusals and confirmations alike.
void showPlainMessage(QWidget* form, const QString& message);

// Where a form shows a refusal: in the error strip (Terrore), or, on the forms that report in it,
// in the plain message box.
enum class RefusalShown { InErrorStrip, InPlainMessage };

// Shows a failed command's status on a form, the one way every screen does: a database failure
// in the error box (showSystemError); a refusal where the form shows refusals, then the focus on
// the control it names (looked up by objectName in form).
void showFailure(QWidget* form, const Status& status, RefusalShown shown = RefusalShown::InErrorStrip);
