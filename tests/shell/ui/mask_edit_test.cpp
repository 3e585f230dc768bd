/*
 * Checks a masked line edit by sending it key events, clipboard pastes and direct setText calls,
 * then comparing its text with what the template should give. The expected texts show how the mask
 * works: a blank slot is a space, separators never move, and the text is always as long as the
 * template. Form builds a right-to-left window with a plain line edit ahead of the MaskEdit, so
 * focus can be tabbed in from outside. Each test, and each table case, builds new widgets, so no
 * text or cursor state carries over.
 */
#include "shell/ui/mask_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// Readable failure messages for texts (file-local: other test files may print them their way).
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// One right-to-left form holding the entry and a neighbour to take the focus from it.
struct Form {
    // The window is the Qt parent of the layout and both edits, so destroying the Form also frees
    // them.
    QWidget window;
    QLineEdit* before = nullptr;
    MaskEdit* edit = nullptr;

    explicit Form(const QString& maskTemplate = MaskEdit::dateTemplate())
    {
        // Only the window is set right-to-left, so the last test can check that the edit still
        // lays out its text left to right.
        window.setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        edit = new MaskEdit(maskTemplate, &window);
        edit->setObjectName(QStringLiteral("tarikh"));
        layout->addWidget(before);
        layout->addWidget(edit);
        window.show();
    }

    // Types each character as a key press, the way a keyboard (of any layout) delivers it.
    void type(const QString& keys)
    {
        for (QChar c : keys) {
            // Key_unknown carries just the character, so the edit has to read the event's text,
            // not its key code, just as it would from a Persian or Arabic keyboard.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(edit, key, modifiers);
    }
};

TEST(MaskEdit, TypingFillsSlotsLeftToRightAndSkipsSeparators)
{
    struct Case {
        QString maskTemplate;
        QString keys;
        QString expected;
    };
    // For example, "02050799" fills the date template's six slots with 020507, and the last two
    // digits have no slot left.
    const Case cases[] = {
        {MaskEdit::dateTemplate(), "020507", "02/05/07"},
        {MaskEdit::dateTemplate(), "02", "02/  /  "},
        {MaskEdit::dateTemplate(), "0205", "02/05/  "},
        {MaskEdit::dateTemplate(), "02050799", "02/05/07"},  // nothing past the last slot
        {MaskEdit::dateTemplate(), "0a2/b0-5 x", "02/05/  "},  // letters, separators refused
        {MaskEdit::dateTemplate(),
         QString::fromUtf16(u"\u06F0\u06F2\u06F0\u06F5\u0660\u0667"), "02/05/07"},
        {MaskEdit::timeTemplate(), "0905", "09:05"},
        {MaskEdit::timeTemplate(), "9", "9 :  "},
    };
    for (const Case& c : cases) {
        Form form(c.maskTemplate);
        form.type(c.keys);
        EXPECT_EQ(form.edit->text(), c.expected) << c.keys.toStdString();
        // The length must match the template in every case: 8 for a date and 5 for a time.
        EXPECT_EQ(form.edit->text().size(), c.maskTemplate.size());
    }
}

TEST(MaskEdit, LettersAloneLeaveTheBlankMaskAndNoEdit)
{
    Form form;
    // A refused letter must emit no textEdited and leave the modified flag unset.
    QSignalSpy edited(form.edit, &QLineEdit::textEdited);
    QTest::keyClicks(form.edit, QStringLiteral("abc"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("  /  /  "));
    EXPECT_TRUE(form.edit->isBlank());
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(form.edit->isModified());
}

TEST(MaskEdit, TypedDigitsAreReportedAsUserEdits)
{
    Form form;
    QSignalSpy edited(form.edit, &QLineEdit::textEdited);
    QTest::keyClicks(form.edit, QStringLiteral("02"));
    // Each accepted digit emits one signal, so "02" gives two, and the last one carries the full
    // masked text.
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("02/  /  "));
    EXPECT_TRUE(form.edit->isModified());
}

TEST(MaskEdit, BackspaceBlanksPreviousSlotAndKeepsSeparators)
{
    Form form;
    form.type(QStringLiteral("0205"));

    form.press(Qt::Key_Backspace);
    EXPECT_EQ(form.edit->text(), QStringLiteral("02/0 /  "));
    // With the cursor after "02/", the first press blanks the '2', skipping over the '/' on its
    // way.
    form.press(Qt::Key_Backspace, Qt::NoModifier, 2);  // steps over the '/'
    EXPECT_EQ(form.edit->text(), QStringLiteral("0 /  /  "));
    form.type(QStringLiteral("7"));  // writes where the last blank was made
    EXPECT_EQ(form.edit->text(), QStringLiteral("07/  /  "));

    // Ten presses are more than the filled slots, so the extra presses stop at position 0.
    form.press(Qt::Key_Backspace, Qt::NoModifier, 10);  // more than there is to erase
    EXPECT_EQ(form.edit->text(), QStringLiteral("  /  /  "));
    EXPECT_TRUE(form.edit->isBlank());
    EXPECT_EQ(form.edit->cursorPosition(), 0);
}

TEST(MaskEdit, DeleteAndSelectionBlankSlotsInPlace)
{
    Form form;
    form.edit->setText(QStringLiteral("02/05/07"));

    form.press(Qt::Key_Home);
    form.press(Qt::Key_Delete);
    EXPECT_EQ(form.edit->text(), QStringLiteral(" 2/05/07"));
    form.press(Qt::Key_Delete, Qt::NoModifier, 2);  // clears forward, over the '/'
    EXPECT_EQ(form.edit->text(), QStringLiteral("  / 5/07"));

    // A selection across a separator: every selected slot blanks, nothing shifts.
    form.edit->setSelection(4, 3);  // "5/0"
    // The selection from index 4, three characters long, covers "5/0": the 5 and the 0 are blanked
    // and the '/' stays.
    form.press(Qt::Key_Backspace);
    EXPECT_EQ(form.edit->text(), QStringLiteral("  /  / 7"));

    // Typing over a selection replaces it from its start.
    form.edit->selectAll();
    // After selectAll, the four digits are written from slot 0, so the last slot pair stays blank.
    form.type(QStringLiteral("1402"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("14/02/  "));

    // Word and line deletions would shift characters; they do nothing.
    form.press(Qt::Key_Backspace, Qt::ControlModifier);
    // Ctrl+Backspace and Ctrl+Z must leave the text exactly as it was.
    form.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.edit->text(), QStringLiteral("14/02/  "));
}

TEST(MaskEdit, SetTextRoundTripsTheLegacyForm)
{
    // setText pads short input with blanks, blanks non-digits, accepts '-' in place of '/', and
    // turns Persian digits into ASCII.
    const std::pair<QString, QString> cases[] = {
        {"02/05/07", "02/05/07"},
        {"02/ 5/ 7", "02/ 5/ 7"},
        {"02/05", "02/05/  "},
        {"", "  /  /  "},
        {"ab/cd/ef", "  /  /  "},
        {"02-05-07", "02/05/07"},
        {QString::fromUtf16(u"\u06F0\u06F2/\u06F0\u06F5/\u06F0\u06F7"), "02/05/07"},
    };
    for (const auto& [given, expected] : cases) {
        MaskEdit edit;
        edit.setText(given);
        EXPECT_EQ(edit.text(), expected) << given.toStdString();
        // isBlank holds only when the result is the all-blank date mask.
        EXPECT_EQ(edit.isBlank(), expected == QStringLiteral("  /  /  "));
    }

    // Code holding the plain line edit still cannot change the text's shape.
    MaskEdit edit;
    // The calls go through the base class, so the mask has to hold there too: "1" lands in the
    // first slot and clear() gives the blank mask.
    QLineEdit* plain = &edit;
    plain->setText(QStringLiteral("1"));
    EXPECT_EQ(edit.text(), QStringLiteral("1 /  /  "));
    plain->clear();
    EXPECT_EQ(edit.text(), QStringLiteral("  /  /  "));

    MaskEdit time(MaskEdit::timeTemplate());
    time.setText(QStringLiteral("09:05"));
    EXPECT_EQ(time.text(), QStringLiteral("09:05"));
}

TEST(MaskEdit, PasteTypesTheClipboardDigits)
{
    Form form;
    // The clipboard text includes separators, but only its digits are typed into the slots.
    QApplication::clipboard()->setText(QStringLiteral("02/05/07"));
    form.press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.edit->text(), QStringLiteral("02/05/07"));
}

TEST(MaskEdit, KeyboardFocusStartsAtFirstSlotAndTextStaysLeftToRight)
{
    Form form;
    // The window has to be active before the Tab, or the focus change may not happen and hasFocus
    // would fail.
    form.window.activateWindow();
    form.edit->setText(QStringLiteral("02/05/07"));
    form.before->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));

    // Tabbing in puts the cursor at slot 0 with nothing selected, so "13" overwrites the first two
    // digits.
    QTest::keyClick(form.before, Qt::Key_Tab);
    ASSERT_TRUE(form.edit->hasFocus());
    EXPECT_EQ(form.edit->cursorPosition(), 0);
    EXPECT_FALSE(form.edit->hasSelectedText());
    QTest::keyClicks(form.edit, QStringLiteral("13"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("13/05/07"));

    EXPECT_EQ(form.window.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.edit->layoutDirection(), Qt::LeftToRight);
}

}  // namespace
