/*
 * Tests the restore form and the backup and restore commands on both engines. The fixture opens a
 * database, seeds it and builds a session over it. desk() gives a ModalWatch handler that records
 * each window the screens raise and then closes it, or answers the save dialog with a chosen file.
 * The tests check the form's texts and its one restore command. They also check that a blank or
 * empty backup is refused without touching the data, that a good backup restores the earlier
 * state, and what the two commands raise.
 */
#include "database/backup.h"
#include "database/ui/backup_screen.h"
#include "database/ui/tmessagef.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "support/backup_data.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace backup_data;
using namespace form_driver;

namespace {

class TmessagefTest : public EngineTest {
protected:
    void SetUp() override
    {
        // When the database does not open, seeding and the session are skipped, so session stays
        // null.
        if (!openDatabase())
            return;
        seed(db());
        session = std::make_unique<Session>(db());
    }

    // Records each window the screens raise as "class|text" and closes it; the save dialog
    // takes `saveAs` (none: cancelled). The progress of the work is left to the work.
    ModalWatch::Handler desk(QStringList& seen, const QString& saveAs = QString())
    {
        // The list is shared through a shared_ptr, so every call of the copied handler sees the
        // same list and records a window only once however often the watch reports it. QPointer
        // turns null when a window is destroyed, so a new window at a freed address is not taken
        // for an old one.
        auto handled = std::make_shared<std::vector<QPointer<QWidget>>>();
        return [&seen, saveAs, handled](QWidget* w) {
            // Progress dialogs are neither recorded nor closed.
            if (qobject_cast<QProgressDialog*>(w))
                return;
            for (const QPointer<QWidget>& done : *handled)
                if (done == w)
                    return;
            handled->push_back(w);
            if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
                seen << chooser->objectName();
                // An empty saveAs means cancel: the chooser is recorded by object name, such as
                // "SaveDialog1", and rejected.
                if (saveAs.isEmpty()) {
                    chooser->reject();
                    return;
                }
                chooser->selectFile(saveAs);
                // Accepting is queued, so it runs after this handler returns, once the chooser's
                // own loop is running; the chooser as context drops the call if it is gone by
                // then.
                QTimer::singleShot(0, chooser, [chooser] { static_cast<QDialog*>(chooser)->accept(); });
                return;
            }
            // A message strip is recorded as class name, a bar and its message, such as "Tok|"
            // followed by the text, which is the form the expected lists use.
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                seen << QString::fromLatin1(w->metaObject()->className()) + '|' + strip->message();
            else
                seen << w->objectName();
            // Only dialogs are closed; any other window is just recorded.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        };
    }

    std::unique_ptr<Session> session;
    // Backups written by the tests go here and are removed with the fixture.
    QTemporaryDir folder;
};

TEST_P(TmessagefTest, ShowsTheWarningAndReadsThePathLeftToRight)
{
    Tmessagef form(*session, folder.path());
    EXPECT_EQ(form.windowTitle(), "بازگرداندن اطلاعات");
    QStringList labels;
    for (int n = 1; n <= 4; ++n)
        labels << child<QLabel>(&form, QString("Label%1").arg(n).toLatin1().constData())->text();
    EXPECT_EQ(labels, QStringList({"توجه توجه : ", "درصورت بازگرداندن بانک اطلاعاتي قبلي , اطلاعات بانک فعلي",
                                   "حذف خواهد شد  . اگر از انجام اين کار اطمينان داريد  بايد ابتدا",
                                   "فايل مورد نظر خود را با کليک روي کليد زير انتخاب نماييد : "}));
    // The path field runs left to right, so a file path reads in order inside the form.
    EXPECT_EQ(child<QLineEdit>(&form, "me_path")->layoutDirection(), Qt::LeftToRight);
    ASSERT_NE(child<QPushButton>(&form, "but_restore"), nullptr);
    EXPECT_EQ(child<QPushButton>(&form, "btnClose")->text(), "انصراف و خروج");
    // One command, three ways: the button, the tool button and the pop-up item.
    auto* command = child<QAction>(&form, "RestoreAction");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "بازگرداندن  اطلاعات");
    EXPECT_EQ(child<QPushButton>(&form, "RestoreButton")->text(), "بازگرداندن  اطلاعات");
    // A widget exists for the action only if the toolbar carries it.
    EXPECT_NE(child<QToolBar>(&form, "ToolBar1")->widgetForAction(command), nullptr);
    // With this policy the form's own actions become its pop-up menu, and the next line checks the
    // command is among them.
    EXPECT_EQ(form.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(form.actions().contains(command));
}

TEST_P(TmessagefTest, RefusesABadFileAndRestoresAGoodOneWithBlanksAroundItsPath)
{
    // This snapshot is taken before good.bak is written, so restoring that file must give this
    // state back, while change() makes a different one.
    const auto before = snapshot(db());
    auto written = backup::write(db(), QDir(folder.path()).filePath("good.bak"));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    change(db());
    const auto changed = snapshot(db());
    writeFile(QDir(folder.path()).filePath("empty.bak"), {});

    // Blanks only count as no path. The empty file's message is its own text and the intact-data
    // text joined by a separator. The good path is padded with two blanks on each side, so
    // restoring it shows the blanks are trimmed.
    const struct {
        const char* name;
        QString typed;
        QString told;
        bool restored;
    } cases[] = {
        {"nothing typed", "   ", "Terrore|" + backup_text::noPath, false},
        {"an empty file", QDir(folder.path()).filePath("empty.bak"),
         "Terrore|" + backup_text::emptyFile.arg(QDir(folder.path()).filePath("empty.bak")) + "؛ "
             + backup_text::dataIntact,
         false},
        {"a good file", "  " + written->path + "  ", "Tok|" + backup_text::restored, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen;
        // A fresh form per case keeps restored() and visibility from leaking between cases.
        Tmessagef form(*session, folder.path());
        // The form is shown active and the field focused first, so the typed keys reach the field.
        showActive(&form);
        auto* path = child<QLineEdit>(&form, "me_path");
        path->setFocus();
        type(path, c.typed);
        {
            // The watch lives only in this block, so its handler, which refers to seen, is gone
            // before seen is checked.
            ModalWatch watch(desk(seen));
            child<QPushButton>(&form, "RestoreButton")->click();
            // The click can return before the message is raised, so the test waits for the first
            // recorded window.
            ASSERT_TRUE(waitFor([&] { return !seen.isEmpty(); }));
        }
        // Exactly one window: a refusal or a success raises nothing else.
        EXPECT_EQ(seen, QStringList{c.told});
        EXPECT_EQ(form.restored(), c.restored);
        // The form closes only after a restore; after a refusal it stays open for another try.
        EXPECT_EQ(form.isVisible(), !c.restored);
        // Refused cases must leave the changed state untouched.
        EXPECT_EQ(snapshot(db()), c.restored ? before : changed);
    }
}

TEST_P(TmessagefTest, TheRestoreCommandOpensTheFormEvenWhenItsBackupIsCancelled)
{
    QStringList seen;
    {
        ModalWatch watch(desk(seen));
        // The command first offers a backup. The handler cancels it, since no file is given, and
        // then the form still opens. The handler rejects the form, so nothing is restored.
        EXPECT_FALSE(backup_screen::restore(*session, nullptr));
    }
    // The order shows the backup offer comes before the form.
    EXPECT_EQ(seen, QStringList({"SaveDialog1", "Tmessagef"}));
}

TEST_P(TmessagefTest, TheBackupCommandWritesTheChosenFileAndConfirms)
{
    const QString target = QDir(folder.path()).filePath("desk.bak");
    QStringList seen;
    std::optional<QString> written;
    {
        // Here the save dialog is given target and accepted.
        ModalWatch watch(desk(seen, target));
        written = backup_screen::makeBackup(*session, nullptr);
    }
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, target);
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_EQ(seen, QStringList({"SaveDialog1", "Tok|" + backup_text::backupWritten}));
}

// Each test runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, TmessagefTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
