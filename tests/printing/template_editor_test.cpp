/*
 * Drives TemplateEditor as a user would, through form_driver's typing, key presses and clicks.
 * ModalWatch records the text of any modal dialog and can answer it from a callback. Each test
 * starts from a fresh temporary folder, so the editor opens on the shipped source and saves under
 * that folder's print/ directory. The tests check the default source, the preview's width and page
 * count, the problems label, saving, closing with Esc or F10, and a save that fails.
 */
#include "printing/ui/template_editor.h"

#include "printing/template_store.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>

using namespace form_driver;

namespace {

class TemplateEditorTest : public ::testing::Test {
protected:
    // Stops the test before any editor opens on a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString savedTicket() const
    {
        // A missing file reads as an empty string, so a save that never happened fails the
        // comparison instead of the test.
        QFile file(dir_.filePath(QStringLiteral("print/fish.fr3")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Types at the end of the source, as the user would.
    static void typeAtEnd(TemplateEditor& editor, const QString& text)
    {
        auto* source = child<QPlainTextEdit>(&editor, "templateSource");
        source->setFocus();
        // Moving to the end first makes the typed text land after the shipped source, which the
        // save test's expected file depends on.
        source->moveCursor(QTextCursor::End);
        type(source, text);
    }

    static QString problems(TemplateEditor& editor)
    {
        auto* label = child<QLabel>(&editor, "templateProblems");
        // A hidden label counts as no problems even if it still holds old text.
        return label->isVisible() ? label->text() : QString();
    }

    QTemporaryDir dir_;
};

TEST_F(TemplateEditorTest, OpensOnTheDefaultAndPreviewsItRightToLeft)
{
    TemplateEditor editor(TemplateKind::Ticket, dir_.path());
    showActive(&editor);

    EXPECT_EQ(editor.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(child<QPlainTextEdit>(&editor, "templateSource")->toPlainText(),
              TemplateStore::shippedSource(TemplateKind::Ticket));
    EXPECT_NE(child<QWidget>(&editor, "templatePreview"), nullptr);
    // The shipped ticket fits on one preview page and has no problems.
    EXPECT_EQ(editor.previewPages(), 1);
    EXPECT_EQ(problems(editor), QString());
    EXPECT_FALSE(editor.isModified());
}

// The preview opens on about half the editor's width, for every template, not a sliver beside
// the source.
TEST_F(TemplateEditorTest, ThePreviewOpensOnHalfTheWidth)
{
    for (TemplateKind kind : TemplateStore::kinds()) {
        SCOPED_TRACE(TemplateStore::relativePath(kind).toStdString());
        TemplateEditor editor(kind, dir_.path());
        showActive(&editor);
        const int preview = child<QWidget>(&editor, "templatePreview")->width();
        const int source = child<QWidget>(&editor, "templateSource")->width();
        // Each pane must be wider than three quarters of the other: with a 600-pixel preview the
        // source needs more than 450, and the reverse.
        EXPECT_GT(preview, source * 3 / 4);
        EXPECT_GT(source, preview * 3 / 4);
        // A screenshot is saved only when the variable is set, and only for the ticket.
        if (const QString dir = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR");
            !dir.isEmpty() && kind == TemplateKind::Ticket)
            editor.grab().save(dir + QStringLiteral("/template-editor.png"));
    }
}

TEST_F(TemplateEditorTest, ThePreviewFollowsTheTypingAndListsTheProblems)
{
    TemplateEditor editor(TemplateKind::Ticket, dir_.path());
    showActive(&editor);

    // Enough rows to need a second page, and a name the ticket does not fill.
    QString more;
    // Forty extra paragraphs push the ticket past one page, and {{nam_bimar}} is a field its data
    // does not fill.
    for (int i = 0; i < 40; ++i)
        more += QStringLiteral("<p>سطر</p>");
    typeAtEnd(editor, more + QStringLiteral("{{nam_bimar}}"));
    // Waits on the condition rather than checking once, so a preview that updates after the typing
    // still passes.
    ASSERT_TRUE(waitFor([&] { return editor.previewPages() > 1; }));
    EXPECT_TRUE(problems(editor).contains(QStringLiteral("فيلد ناشناخته: {{nam_bimar}}"))) << problems(editor).toStdString();

    // A broken section keeps the last good pages and says the default prints meanwhile.
    const int pages = editor.previewPages();
    // An unclosed {{#each}} makes the source unparsable. The preview must keep its last page
    // count, and the problems must open with the note that the default template prints meanwhile.
    typeAtEnd(editor, QStringLiteral("{{#each services}}"));
    ASSERT_TRUE(waitFor([&] { return problems(editor).contains(QStringLiteral("بسته نشده است")); }));
    EXPECT_TRUE(problems(editor).startsWith(QStringLiteral("تا رفع اشكال، الگوي پيش فرض چاپ مي شود.")));
    EXPECT_EQ(editor.previewPages(), pages);
}

TEST_F(TemplateEditorTest, SaveWritesTheWorkingFoldersFileAndEscThenClosesWithoutAsking)
{
    TemplateEditor editor(TemplateKind::Ticket, dir_.path());
    ModalWatch watch;
    showActive(&editor);
    typeAtEnd(editor, QStringLiteral("<p>{{bimar}}</p>"));
    ASSERT_TRUE(editor.isModified());

    QTest::mouseClick(child<QPushButton>(&editor, "saveButton"), Qt::LeftButton);
    // The saved file is exactly the shipped source with the typed text appended, and saving clears
    // the modified flag.
    EXPECT_EQ(savedTicket(), TemplateStore::shippedSource(TemplateKind::Ticket) + QStringLiteral("<p>{{bimar}}</p>"));
    EXPECT_FALSE(editor.isModified());

    // With nothing unsaved, Esc must close without any dialog, which the empty watch list proves.
    press(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(watch.texts().isEmpty()) << watch.texts().join(QLatin1Char('|')).toStdString();

    // Opened again, the editor shows the saved file.
    TemplateEditor again(TemplateKind::Ticket, dir_.path());
    // A new editor on the same folder must read the saved file back in place of the shipped
    // source.
    EXPECT_EQ(child<QPlainTextEdit>(&again, "templateSource")->toPlainText(), savedTicket());
}

TEST_F(TemplateEditorTest, LeavingWithUnsavedChangesAsksFirst)
{
    struct Case {
        const char* answer;  // the button chosen in the question
        bool closes;
    };
    // BitBtn1 refuses to leave, so the editor stays open; BitBtn2 leaves without saving. Each case
    // starts a new editor.
    for (const Case& c : {Case{"BitBtn1", false}, Case{"BitBtn2", true}}) {
        SCOPED_TRACE(c.answer);
        TemplateEditor editor(TemplateKind::Receipt, dir_.path());
        QStringList asked;
        ModalWatch watch([&](QWidget* w) {
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("Label1")))
                asked << label->text();
            if (auto* button = w->findChild<QPushButton*>(QString::fromLatin1(c.answer)))
                button->click();
        });
        showActive(&editor);
        typeAtEnd(editor, QStringLiteral("x"));
        press(&editor, Qt::Key_F10);
        ASSERT_TRUE(waitFor([&] { return !asked.isEmpty(); }));
        // Gives the answered dialog time to close the editor before its visibility is read.
        QTest::qWait(50);
        EXPECT_EQ(editor.isVisible(), !c.closes);
        EXPECT_EQ(asked, QStringList{QStringLiteral("تغييرات ذخيره نشده است. بدون ذخيره خارج مي شويد؟")});
        // Neither answer may write the receipt file.
        EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("print/resid.fr3"))));
    }
}

TEST_F(TemplateEditorTest, ASaveThatFailsIsShownAndTheChangesStayUnsaved)
{
    // A plain file named print stops the print/ folder from being made, so the save must fail.
    QFile blocker(dir_.filePath(QStringLiteral("print")));  // a file where print/ should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TemplateEditor editor(TemplateKind::Answer, dir_.path());
    ModalWatch watch;
    showActive(&editor);
    typeAtEnd(editor, QStringLiteral("x"));
    press(&editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !watch.texts().isEmpty(); }));
    // The failure shows in a dialog that names print, and the editor stays modified so the changes
    // are not lost.
    EXPECT_TRUE(watch.texts().first().contains(QStringLiteral("print"))) << watch.texts().first().toStdString();
    EXPECT_TRUE(editor.isModified());
}

}  // namespace
