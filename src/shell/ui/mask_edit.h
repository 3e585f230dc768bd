#pragma once

#include <QLineEdit>

class QContextMenuEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;

// A fixed-width digit entry for the old date mask "  /  /  " (yy/mm/dd) and time mask
// "  :  " (HH:MM). Every blank of the template is a slot for one digit; every other character
// is a separator that is always shown and never removed.
//
// The text is always exactly as wide as the template, with blanks where nothing was typed
// ("02/ 5/  "; the blank template when empty), which is the form the date helpers
// (FillMaskDate, CheckMaskDate) and the stored data expect. Qt's inputMask cannot keep those
// blanks in place, hence this widget.
//
// Typing a digit overwrites the next slot and the cursor skips the separators; Persian and
// Arabic-Indic digits are stored as ASCII digits; any other character is refused. Backspace
// blanks the slot before the cursor, Delete the slot under it (moving on, so repeated Deletes
// clear forward); with a selection both blank the selected slots. Paste types the digits of
// the clipboard text; the right-click menu offers the same edits. On keyboard focus, and
// after setText, the cursor is at the first slot.
//
// Dates and times read left to right even inside a right-to-left form, so the widget's
// layout direction is fixed to left-to-right.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    static QString dateTemplate();  // "  /  /  "
    static QString timeTemplate();  // "  :  "

    explicit MaskEdit(const QString& maskTemplate = dateTemplate(), QWidget* parent = nullptr);

    const QString& maskTemplate() const { return template_; }

    // Takes text in the template's form; characters past a short text count as blanks, and a
    // character that is not a digit in a slot becomes a blank. Separators come from the template.
    void setText(const QString& text);
    // Back to the blank template.
    void clear();
    // No slot holds a digit.
    bool isBlank() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool isSlot(int pos) const;
    int nextSlot(int from) const;          // first slot at or after `from`, or -1
    int previousSlot(int before) const;    // last slot before `before`, or -1
    int cursorAfter(int slot) const;       // where the cursor rests once `slot` is written
    QString conform(const QString& text) const;
    QString withSelectionBlanked(int* cursor) const;

    void typeText(const QString& typed);
    void backspaceSlot();
    void deleteSlot();
    void cutSelection();
    void pasteDigits();
    void commitEdit(const QString& text, int cursor);
    void enforceTemplate(const QString& text);

    QString template_;
    bool updating_ = false;
};
