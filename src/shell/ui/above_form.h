#pragma once

class QDialog;

// Keeps a modal message above its form: raised and given the keyboard when it shows, and again
// whenever its own form takes the activation back while the message is up (a form's deferred
// focus move can do that), so the form never sits on top of a message it waits for and looks
// frozen. Another program taking the activation is left alone.
void keepAboveForm(QDialog* dialog);
