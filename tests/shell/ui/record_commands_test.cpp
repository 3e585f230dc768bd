/*
 * Checks the record-command helpers on a hand-built form. CommandBar turns each command into an
 * action with a key, a button and, when it has a picture, a tool-bar entry. RecordCommands decides
 * from the record shown which of save, edit and delete may run, and how a finished command reports
 * back. The fixture wires the allowed, reload and clear callbacks to its own allowed flag and
 * steps list, so tests read what ran from steps and what was shown from a ModalWatch. A last test
 * registers a form factory in the screen directory by name and opens it.
 */
#include "shell/ui/record_commands.h"

#include "shell/session.h"
#include "shell/status.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/screen_directory.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

using Command = RecordCommands::Command;
using Record = RecordCommands::Record;

// A record form in miniature: a code box, the three commands on a button bar and a tool bar, and
// steps that record when they run.
class RecordForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setWindowTitle(QStringLiteral("form"));
        code = new QLineEdit(&form);
        code->setObjectName(QStringLiteral("code"));
        other = new QLineEdit(&form);
        auto* layout = new QVBoxLayout(&form);
        toolBar = new QToolBar(&form);
        layout->addWidget(toolBar);
        layout->addWidget(code);
        layout->addWidget(other);
        auto* buttons = new QHBoxLayout;
        layout->addLayout(buttons);
        // The bar itself is local; the actions it returns are kept in the fixture's fields and
        // remain on the form.
        CommandBar bar(&form, buttons, toolBar);
        // Only save gets an icon, and that is what puts it on the tool bar.
        save = bar.add({.name = "save", .text = QStringLiteral("ذخيره"), .key = Qt::Key_F1,
                        .icon = QStyle::SP_DialogSaveButton},
                       [this] { steps << "save"; });
        // buttonText sets the button's caption while the action keeps its own text.
        edit = bar.add({.name = "edit", .text = QStringLiteral("ويرايش"), .buttonText = QStringLiteral("اصلاح")},
                       [this] { steps << "edit"; });
        // onButtonBar false leaves delete's button hidden; its step does nothing.
        remove = bar.add({.name = "delete", .text = QStringLiteral("حذف"), .onButtonBar = false}, [] {});
        // The form must be the active window for F1 to reach the save action.
        showActive(&form);
    }

    // Builds the commands with the given ways of showing refusals and confirmations; clear logs
    // the command it ends as its integer, so Save shows up as "clear 0".
    RecordCommands commands(RefusalShown refusals, RecordCommands::ConfirmationShown confirmations)
    {
        RecordCommands c(&form, refusals, confirmations,
                         {.allowed = [this] { return allowed; },
                          .reload = [this] { steps << "reload"; },
                          .clear = [this](Command done) { steps << QStringLiteral("clear %1").arg(int(done)); }});
        c.setActions(save, edit, remove);
        return c;
    }

    QDialog form;
    QToolBar* toolBar = nullptr;
    QLineEdit* code = nullptr;
    QLineEdit* other = nullptr;
    QAction* save = nullptr;
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    bool allowed = true;
    QStringList steps;
};

TEST_F(RecordForm, EachCommandIsAnActionAButtonAndAToolBarPicture)
{
    EXPECT_EQ(save->objectName(), "saveAction");
    EXPECT_EQ(child<QPushButton>(&form, "saveButton")->text(), QStringLiteral("ذخيره"));
    EXPECT_EQ(child<QPushButton>(&form, "editButton")->text(), QStringLiteral("اصلاح"));
    EXPECT_FALSE(child<QPushButton>(&form, "deleteButton")->isVisible());
    EXPECT_EQ(toolBar->actions(), QList<QAction*>{save});  // only the command with a picture
    EXPECT_TRUE(form.actions().contains(remove));

    // The key and the button reach the action; a disabled action greys its button.
    press(&form, Qt::Key_F1);
    child<QPushButton>(&form, "editButton")->click();
    EXPECT_EQ(steps, (QStringList{"save", "edit"}));
    edit->setEnabled(false);
    EXPECT_FALSE(child<QPushButton>(&form, "editButton")->isEnabled());
}

TEST_F(RecordForm, TheRecordShownDecidesWhichCommandsRun)
{
    RecordCommands c = commands(RefusalShown::InErrorStrip, RecordCommands::ConfirmationShown::InStrip);
    const struct {
        Record record;
        bool save, edit, remove;
    } cases[] = {{Record::Undecided, false, false, false},
                 {Record::New, true, false, false},
                 {Record::Found, false, true, true}};
    for (const auto& k : cases) {
        // Undecided enables nothing, New enables only save, and Found enables only edit and
        // delete.
        c.show(k.record);
        EXPECT_EQ(c.mayRun(Command::Save), k.save) << int(k.record);
        EXPECT_EQ(c.mayRun(Command::Edit), k.edit) << int(k.record);
        EXPECT_EQ(c.mayRun(Command::Delete), k.remove) << int(k.record);
    }
    // The right is asked only of a command that is enabled.
    allowed = false;
    EXPECT_FALSE(c.mayRun(Command::Delete));
}

TEST_F(RecordForm, ACommandEndsWithItsFailureOrWithReloadConfirmationAndClearing)
{
    const struct {
        const char* what;
        RefusalShown refusals;
        RecordCommands::ConfirmationShown confirmations;
        Status done;
        QStringList steps;
        QString kind;  // the dialog that said so
        QString focus;
    } cases[] = {
        {"saved, strips", RefusalShown::InErrorStrip, RecordCommands::ConfirmationShown::InStrip, Status::success(),
         {"reload", "clear 0"}, "Tok", ""},
        {"saved, plain", RefusalShown::InPlainMessage, RecordCommands::ConfirmationShown::InPlainMessage,
         Status::success(), {"reload", "clear 0"}, "QMessageBox", ""},
        {"refused, strip", RefusalShown::InErrorStrip, RecordCommands::ConfirmationShown::InStrip,
         Status::failure("no", "code"), {}, "Terrore", "code"},
        {"refused, plain", RefusalShown::InPlainMessage, RecordCommands::ConfirmationShown::InStrip,
         Status::failure("no", "code"), {}, "QMessageBox", "code"},
        {"database failure", RefusalShown::InErrorStrip, RecordCommands::ConfirmationShown::InStrip,
         Status::systemFailure("server gone"), {}, "QMessageBox", ""},
    };
    for (const auto& k : cases) {
        RecordCommands c = commands(k.refusals, k.confirmations);
        steps.clear();
        // Focus starts on the other box so that a refusal naming "code" can be seen moving focus
        // back to the code box.
        other->setFocus();
        // The watch rejects each modal as it appears and records its class name and text, so
        // exactly one message per case is expected.
        ModalWatch watch;
        // finish returns whether the status was ok, and only success runs reload and clear. The
        // database failure case shows a plain message box even with the error-strip setting.
        EXPECT_EQ(c.finish(Command::Save, k.done, QStringLiteral("done")), k.done.ok()) << k.what;
        EXPECT_EQ(steps, k.steps) << k.what;
        ASSERT_EQ(watch.messages().size(), 1u) << k.what;
        EXPECT_EQ(watch.messages()[0].kind, k.kind) << k.what;
        // Success shows the text passed to finish; a failure shows its own message instead.
        EXPECT_EQ(watch.messages()[0].text, k.done.ok() ? QStringLiteral("done") : k.done.message()) << k.what;
        if (!k.focus.isEmpty()) {
            EXPECT_EQ(form.focusWidget(), code) << k.what;
        }
    }
}

TEST(ScreenDirectory, OpensAFormByNameAndSaysWhenItHasNone)
{
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    Session session(t.db());
    Session* given = nullptr;
    QWidget* parent = nullptr;
    // The directory is keyed by name; open calls the factory with the session and parent it was
    // given, and returns false for a name never added.
    screen_directory::add(QStringLiteral("TestForm"), [&](Session& s, QWidget* p) {
        given = &s;
        parent = p;
    });
    QWidget opener;
    EXPECT_TRUE(screen_directory::open(QStringLiteral("TestForm"), session, &opener));
    EXPECT_EQ(given, &session);
    EXPECT_EQ(parent, &opener);
    EXPECT_FALSE(screen_directory::open(QStringLiteral("NoSuchForm"), session, &opener));
}

}  // namespace
