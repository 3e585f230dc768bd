/*
 * A QLineEdit that keeps its text exactly the shape of a fixed template: each blank is a one-digit
 * slot and every other template character is a fixed separator. Keys, input-method commits, paste
 * and the context menu all edit a copy of the text through typeText, backspaceSlot or deleteSlot,
 * and commitEdit then writes that copy. conform rebuilds any other text from the template.
 * updating_ marks the writes this class makes itself, so enforceTemplate, tied to textChanged,
 * reshapes only text that arrives through the plain line edit's own paths.
 */
#include "shell/ui/mask_edit.h"

#include "shell/shamsi_date.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Persian and Arabic-Indic digits read as ASCII; anything else comes back as it was.
QChar asciiDigit(QChar c)
{
    // Extended Arabic-Indic digits (U+06F0–U+06F9, used for Persian) and Arabic-Indic digits
    // (U+0660–U+0669) map by offset; for example U+06F5 becomes '0' + 5, that is '5'.
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(char16_t(u'0' + (u - 0x06F0)));
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(char16_t(u'0' + (u - 0x0660)));
    return c;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

QString MaskEdit::dateTemplate()
{
    return QString::fromLatin1(kBlankDateMask);
}

QString MaskEdit::timeTemplate()
{
    return QStringLiteral("  :  ");
}

MaskEdit::MaskEdit(const QString& maskTemplate, QWidget* parent)
    : QLineEdit(parent), template_(maskTemplate)
{
    setLayoutDirection(Qt::LeftToRight);
    // The length cap keeps the line edit's own insertions from growing the text past the template.
    setMaxLength(int(template_.size()));
    // A drop would insert characters outside the slot-wise edits, so drops are refused.
    setAcceptDrops(false);
    // Code that reaches the plain line edit (QLineEdit::setText, clear()) still must not
    // leave a text of another shape behind.
    connect(this, &QLineEdit::textChanged, this, &MaskEdit::enforceTemplate);
    // conform turns the empty string into the bare template. updating_ is set during this write,
    // so enforceTemplate does not react to it.
    setText(QString());
}

void MaskEdit::setText(const QString& text)
{
    // conform has already given the final text, so enforceTemplate must not rework this write.
    updating_ = true;
    QLineEdit::setText(conform(text));
    updating_ = false;
    // The plain line edit leaves the cursor at the end, where nothing can be typed.
    const int first = nextSlot(0);
    setCursorPosition(first >= 0 ? first : 0);
}

void MaskEdit::clear()
{
    setText(QString());
}

bool MaskEdit::isBlank() const
{
    // A text longer than the template cannot have digits past it counted, since isSlot is false
    // beyond the template.
    const QString current = text();
    for (int i = 0; i < current.size(); ++i)
        if (isSlot(i) && current.at(i) != u' ')
            return false;
    return true;
}

bool MaskEdit::isSlot(int pos) const
{
    // Positions outside the template are never slots, so callers can pass raw cursor positions,
    // including the end position.
    return pos >= 0 && pos < template_.size() && template_.at(pos) == u' ';
}

int MaskEdit::nextSlot(int from) const
{
    for (int i = qMax(from, 0); i < template_.size(); ++i)
        if (isSlot(i))
            return i;
    return -1;
}

int MaskEdit::previousSlot(int before) const
{
    // Searching starts just before `before`; in "  /  /  " with before = 3 it checks 2 (a
    // separator) and returns 1.
    for (int i = qMin(before, int(template_.size())) - 1; i >= 0; --i)
        if (isSlot(i))
            return i;
    return -1;
}

int MaskEdit::cursorAfter(int slot) const
{
    // In "  /  /  ", slot 1 gives nextSlot(2) = 3, so the cursor jumps over '/'. The last slot, 7,
    // has no next slot, so the cursor rests at the end, 8.
    const int next = nextSlot(slot + 1);
    return next >= 0 ? next : int(template_.size());
}

QString MaskEdit::conform(const QString& text) const
{
    // Characters are matched by position and never shifted: with the date template, "1402/05"
    // becomes "14/2 /5 ". The '0' at position 2 lands on a separator, the '/' at 4 is no digit,
    // and position 7 is past the text.
    QString out = template_;
    for (int i = 0; i < out.size(); ++i) {
        if (!isSlot(i) || i >= text.size())
            continue;
        const QChar c = asciiDigit(text.at(i));
        if (isAsciiDigit(c))
            out[i] = c;
    }
    return out;
}

QString MaskEdit::withSelectionBlanked(int* cursor) const
{
    // Only slots inside the selection are blanked; separators stay. The cursor moves to the
    // selection start so later typing fills from there.
    QString current = text();
    *cursor = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = start + selectionLength();
        for (int i = start; i < end; ++i)
            if (isSlot(i))
                current[i] = u' ';
        *cursor = start;
    }
    return current;
}

void MaskEdit::commitEdit(const QString& edited, int cursor)
{
    // An unchanged text is not rewritten. This keeps the modified flag and textEdited quiet for
    // no-op keys such as Backspace on a blank slot.
    if (edited != text()) {
        updating_ = true;
        QLineEdit::setText(edited);
        updating_ = false;
        // QLineEdit::setText neither marks the text modified nor emits textEdited, so both are
        // done here to make the edit look like user typing to listeners.
        setModified(true);
        // The cursor is set after the write because setText leaves it at the end.
        setCursorPosition(cursor);
        emit textEdited(edited);
    } else {
        setCursorPosition(cursor);
    }
}

void MaskEdit::typeText(const QString& typed)
{
    int cursor = 0;
    QString edited = withSelectionBlanked(&cursor);
    // Non-digits are skipped rather than ending the input. Typing "1a2" from slot 0 writes '1' at
    // 0 and '2' at 1, leaving the cursor at 3. The loop stops when no slot is left.
    for (QChar c : typed) {
        c = asciiDigit(c);
        if (!isAsciiDigit(c))
            continue;
        const int slot = nextSlot(cursor);
        if (slot < 0)
            break;
        edited[slot] = c;
        cursor = cursorAfter(slot);
    }
    commitEdit(edited, cursor);
}

void MaskEdit::backspaceSlot()
{
    if (hasSelectedText()) {
        int cursor = 0;
        const QString edited = withSelectionBlanked(&cursor);
        commitEdit(edited, cursor);
        return;
    }
    // With the cursor at 3 in "  /  /  ", slot 1 is blanked and the cursor rests on it. At
    // position 0 there is no earlier slot and nothing happens.
    const int slot = previousSlot(cursorPosition());
    if (slot < 0)
        return;
    QString edited = text();
    edited[slot] = u' ';
    commitEdit(edited, slot);
}

void MaskEdit::deleteSlot()
{
    if (hasSelectedText()) {
        int cursor = 0;
        const QString edited = withSelectionBlanked(&cursor);
        commitEdit(edited, cursor);
        return;
    }
    const int slot = nextSlot(cursorPosition());
    if (slot < 0)
        return;
    QString edited = text();
    edited[slot] = u' ';
    // The cursor moves past the blanked slot, so repeated Deletes clear forward.
    commitEdit(edited, cursorAfter(slot));
}

void MaskEdit::cutSelection()
{
    if (!hasSelectedText())
        return;
    // The copied text includes any separators in the selection; deleteSlot then blanks only the
    // selected slots.
    copy();
    deleteSlot();
}

void MaskEdit::pasteDigits()
{
    if (isReadOnly())
        return;
    // The clipboard text goes through typeText, so only its digits land, from the cursor or the
    // selection start.
    typeText(QApplication::clipboard()->text());
}

void MaskEdit::keyPressEvent(QKeyEvent* event)
{
    // A read-only field keeps all the base behaviour: moving, selecting and copying.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Paste and Cut are caught before the generic checks, since the base class would insert or
    // remove characters for them.
    if (event->matches(QKeySequence::Paste)) {
        pasteDigits();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        event->accept();
        return;
    }
    // Edits that would shift characters or bring back an earlier shape of the text.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine)
        || event->matches(QKeySequence::DeleteCompleteLine)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        backspaceSlot();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        deleteSlot();
        event->accept();
        return;
    }

    // A printable character: digits are written, everything else is swallowed so the plain
    // line edit never inserts it.
    const QString typed = event->text();
    // Keys with Ctrl or Meta, such as Copy or Select All, fall through to the base class along
    // with arrows, Home, End and Tab.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && !typed.isEmpty() && typed.at(0).isPrint()) {
        typeText(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is typed and preedit is dropped. The event is always accepted so the
    // base class never inserts anything itself.
    if (!isReadOnly() && !event->commitString().isEmpty())
        typeText(event->commitString());
    event->accept();
}

void MaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click puts the cursor where it was clicked; any other way in starts at the first slot.
    if (event->reason() != Qt::MouseFocusReason) {
        deselect();
        const int first = nextSlot(0);
        setCursorPosition(first >= 0 ? first : 0);
    }
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu's Cut, Paste, Delete and Undo would insert or remove characters, so the
    // menu is our own, with the editing commands going through the slot-wise edits.
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu deletes itself when it closes instead of being owned
    // until the widget dies.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();

    QAction* cut = menu->addAction(QStringLiteral("برش"), this, &MaskEdit::cutSelection);
    cut->setEnabled(editable && selected);
    QAction* copyAction = menu->addAction(QStringLiteral("کپی"), this, &QLineEdit::copy);
    copyAction->setEnabled(selected);
    QAction* paste = menu->addAction(QStringLiteral("چسباندن"), this, &MaskEdit::pasteDigits);
    // Paste is offered for any non-empty clipboard; if the clipboard has no digits, typeText
    // leaves the text unchanged.
    paste->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    QAction* remove = menu->addAction(QStringLiteral("حذف"), this, &MaskEdit::deleteSlot);
    remove->setEnabled(editable && selected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("انتخاب همه"), this, &QLineEdit::selectAll);

    menu->popup(event->globalPos());
}

void MaskEdit::enforceTemplate(const QString& current)
{
    // For example, QLineEdit::clear() yields "" and conform turns it into the template. The
    // setText that follows fires textChanged again, but updating_ makes that call return here.
    if (updating_)
        return;
    const QString conformed = conform(current);
    if (conformed != current)
        setText(conformed);
}
