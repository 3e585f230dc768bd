/*
 * Drives the dialog that merges claim tag files into one output file, and checks which screens may
 * open it. Each test seeds a SQLite database and a temporary folder of tag files. clerk() then
 * answers the program's modal windows in order. The save dialog fixes the output, and only after
 * that does F1 open the file-list form. There F3 adds files through open dialogs and F4 merges
 * them and previews the list. The recorded sequence of windows, the file-list entries and the
 * bytes written to the output are then compared with what the clerk's answers should produce.
 */
#include "claims/ui/merge_dialog.h"

#include "app/screens.h"
#include "claims/claim_merge.h"
#include "claims/tag_file_samples.h"
#include "claims/ui/merge_files_form.h"
#include "database/schema_installer.h"
#include "printing/ui/report_preview.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// A file that cannot be opened reads as "<missing>", so a failed comparison shows a readable value
// instead of an empty array.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The centre's name in ts_s, insurer 3 active and 6 inactive; tag files a.txt (10 prescriptions)
// and b.txt (15) and last month's merged file old.txt in a folder of their own.
class MergeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        const char* seed[] = {
            "UPDATE ts_s SET name = 'Centre'",
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (6, 'Closed', 0)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        // sampleTagFile builds tag files holding 10 and 15 prescriptions; old.txt holds plain text
        // that later doubles as the output, so whether it was overwritten can be seen.
        for (const auto& [name, bytes] : {std::pair{"a.txt", sampleTagFile("A", 10, 5, 7)},
                                          {"b.txt", sampleTagFile("B", 15, 1, 5)}, {"old.txt", QByteArray("last month")}}) {
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    Database& db() { return test_.db(); }
    // Every file lives in dir_, which is removed with the fixture, so the tests never share files.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Answers the program's modals as a clerk would: the save dialog takes `output` (and the
    // question whether to replace it, yes), each open dialog the next of `toAdd`; the file list
    // runs `onFileList` once; every other window is recorded ("class|text") and closed.
    ModalWatch::Handler clerk(const QString& output, std::deque<QString>& toAdd, std::function<void(QWidget*)> onFileList,
                              QStringList& seen)
    {
        // Both pieces of state are held by shared_ptr so that every copy of the returned handler
        // sees the same flag and the same list.
        auto listed = std::make_shared<bool>(false);
        // A dialog is handed over again when a message over it closes; it is answered once.
        auto answered = std::make_shared<std::vector<QPointer<QWidget>>>();
        return [=, &toAdd, &seen](QWidget* w) {
            // A dialog handed over a second time is ignored, so it is never given a second file or
            // a second accept.
            for (const QPointer<QWidget>& done : *answered)
                if (done == w)
                    return;
            if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
                answered->push_back(chooser);
                QString file;
                // The save dialog always receives the output; each open dialog takes the next
                // queued file, or an empty name once the queue is used up.
                if (chooser->objectName() == QLatin1String("SaveDialog1")) {
                    file = output;
                } else if (!toAdd.empty()) {
                    file = toAdd.front();
                    toAdd.pop_front();
                }
                seen << chooser->objectName();
                chooser->selectFile(file);
                // Accepted as the dialog's own button would: it checks the name first.
                QTimer::singleShot(0, chooser, [chooser] { static_cast<QDialog*>(chooser)->accept(); });
                return;
            }
            // Any message box offering Yes is treated as the question whether to replace the
            // existing output, and it is always answered yes.
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::Yes)) {
                seen << QStringLiteral("replace?");
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
                return;
            }
            // The file-list form is not closed here; onFileList runs on it after the handler
            // returns, and only the first time it appears.
            if (w->objectName() == QLatin1String("TfrmDisket_Koli_2")) {
                if (!*listed) {
                    *listed = true;
                    QTimer::singleShot(0, w, [w, onFileList] { onFileList(w); });
                }
                return;
            }
            if (auto* preview = qobject_cast<report::ReportPreview*>(w)) {
                // The preview is summarised by its detail texts divided by 10; with ten texts per
                // prescription, the files of 10 and 15 give 25.
                qsizetype details = 0;
                for (const auto& page : preview->report().pages)
                    details += page.texts(report::BandKind::Detail).size();
                seen << QStringLiteral("preview|") + preview->windowTitle() + QLatin1Char('|') +
                            QString::number(details / 10);
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << box->text();
            } else if (auto* strip = qobject_cast<MessageStrip*>(w)) {
                seen << strip->message();
            } else {
                seen << w->objectName();
            }
            // Closing each recorded dialog lets the code that opened it carry on.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        };
    }

    TestDatabase test_{Engine::Sqlite};
    QTemporaryDir dir_;
    std::unique_ptr<Session> session_;
};

}  // namespace

TEST_F(MergeDialogTest, TheOutputFirstThenTheFilesAndF4MergesThemAndPreviewsTheList)
{
    Tdisket_koli dialog(*session_);
    showActive(&dialog);
    // The dialog starts with no output, so the files button stays disabled until btnPath has
    // chosen one.
    auto* code = child<QLineEdit>(&dialog, "bimeh_c");
    auto* outputBox = child<QLineEdit>(&dialog, "me_path");
    auto* files = child<QPushButton>(&dialog, "btnFilesButton");
    EXPECT_EQ(focusName(&dialog), "bimeh_c");
    EXPECT_EQ(child<QLineEdit>(&dialog, "bimeh_n")->text(), QStringLiteral("همة بيمه ها"));
    EXPECT_TRUE(outputBox->text().isEmpty());
    EXPECT_FALSE(files->isEnabled());
    {
        ModalWatch nothing;
        press(&dialog, Qt::Key_F1);  // no output yet: nothing opens
        QTest::qWait(30);
        EXPECT_TRUE(nothing.texts().isEmpty());
    }
    // Tab leaves the code box, which looks the insurer up and shows its name.
    type(code, "3");
    press(&dialog, Qt::Key_Tab);
    EXPECT_EQ(child<QLineEdit>(&dialog, "bimeh_n")->text(), "Tamin");

    // The third file is the output itself, so the merge must refuse it while still keeping the
    // first two.
    std::deque<QString> toAdd{path("a.txt"), path("b.txt"), path("old.txt")};
    QStringList seen;
    QStringList listed;
    // In the file list, three F3 presses use up the three queued files; the list is read before
    // F4, and the output is checked for being still untouched.
    ModalWatch watch(clerk(path("old.txt"), toAdd, [&](QWidget* form) {
        for (int i = 0; i < 3; ++i) {
            press(form, Qt::Key_F3);
            QTest::qWait(30);
        }
        auto* list = child<QListWidget>(form, "ListBox1");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // Nothing is written before F4.
        EXPECT_EQ(read(path("old.txt")), "last month");
        press(form, Qt::Key_F4);
    }, seen));

    // This click opens the save dialog; the clerk picks old.txt and agrees to replace it, which
    // fills me_path and enables the files button.
    child<QToolButton>(&dialog, "btnPath")->click();
    EXPECT_EQ(outputBox->text(), QDir::toNativeSeparators(path("old.txt")));
    EXPECT_TRUE(files->isEnabled());
    // F1 now opens the file list; the call returns only after onFileList has pressed F4 and the
    // preview has been closed.
    press(&dialog, Qt::Key_F1);

    const QString a = QDir::toNativeSeparators(path("a.txt"));
    const QString b = QDir::toNativeSeparators(path("b.txt"));
    // Each entry shows the native path, three spaces and the file's prescription count; old.txt is
    // missing because it was refused.
    EXPECT_EQ(listed, (QStringList{a + "   (10)", b + "   (15)"}));
    // Expected order: save, replace, three open dialogs, the refusal naming the output, then the
    // preview titled with insurer 3's name and 25 prescriptions.
    EXPECT_EQ(seen, (QStringList{"SaveDialog1", "replace?", "OpenDialog1", "OpenDialog1", "OpenDialog1",
                                 claim_merge::merge_text::inputIsOutput.arg(QDir::toNativeSeparators(
                                     path("old.txt"))),
                                 QStringLiteral("preview|ليست بيمه Tamin|25")}))
        << seen.join(" | ").toStdString();
    const QByteArray merged = read(path("old.txt"));
    // RC carries the merged total, 10 + 15 = 25, and each prescription contributes one SQ tag.
    EXPECT_TRUE(merged.contains("<RC>25</RC>\r\n"));
    EXPECT_EQ(merged.count("<SQ>"), 25);
    // Ready for the next merged file: a new output first.
    EXPECT_TRUE(outputBox->text().isEmpty());
    EXPECT_FALSE(files->isEnabled());
}

TEST_F(MergeDialogTest, EscLeavesTheOldOutputAsItWasAndF4WithoutFilesIsRefused)
{
    Tdisket_koli dialog(*session_);
    showActive(&dialog);
    std::deque<QString> toAdd{path("a.txt")};
    QStringList seen;
    // F4 comes before any file has been added, so it gives the no-input refusal; Esc then leaves
    // after one file was chosen, without a merge.
    ModalWatch watch(clerk(path("old.txt"), toAdd, [&](QWidget* form) {
        press(form, Qt::Key_F4);  // nothing chosen yet
        QTest::qWait(30);
        press(form, Qt::Key_F3);
        QTest::qWait(30);
        press(form, Qt::Key_Escape);
    }, seen));
    child<QToolButton>(&dialog, "btnPath")->click();
    press(&dialog, Qt::Key_F1);
    // Only one open dialog appears because F3 was pressed once, and the output keeps its old bytes
    // because no merge ran.
    EXPECT_EQ(seen, (QStringList{"SaveDialog1", "replace?", claim_merge::merge_text::noInput, "OpenDialog1"}))
        << seen.join(" | ").toStdString();
    EXPECT_EQ(read(path("old.txt")), "last month");
    EXPECT_FALSE(child<QLineEdit>(&dialog, "me_path")->text().isEmpty());  // still chosen
}

TEST_F(MergeDialogTest, AnUnknownOrInactiveInsurerIsRefusedAndEveryInsurerIsNamed)
{
    Tdisket_koli dialog(*session_);
    showActive(&dialog);
    auto* code = child<QLineEdit>(&dialog, "bimeh_c");
    auto* name = child<QLineEdit>(&dialog, "bimeh_n");
    const struct {
        const char* typed;
        const char* message;
        const char* name;
    } cases[] = {
        {"99", "اين كد بيمه موجود نمي باشد", "همه بيمه ها"},
        {"6", ". اين بيمه در حال حاضر فعال نيست", "همة بيمه ها"},
    };
    // Each refused code empties the code box, resets the name box and returns the focus to it,
    // ready for the next code.
    for (const auto& c : cases) {
        ModalWatch watch;
        code->setFocus();
        type(code, c.typed);
        press(&dialog, Qt::Key_Return);
        // The refusal appears once the code box is left, so the test waits until the watch has
        // recorded some text.
        ASSERT_TRUE(waitFor([&] { return !watch.texts().isEmpty(); }));
        EXPECT_EQ(watch.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(code->text().isEmpty());
        EXPECT_EQ(name->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(focusName(&dialog), "bimeh_c");
    }
    // Left empty, the box names every insurer.
    name->setText(QStringLiteral("x"));
    code->setFocus();
    press(&dialog, Qt::Key_Return);
    EXPECT_EQ(name->text(), QStringLiteral("همه بيمه ها"));
}

TEST_F(MergeDialogTest, TheMenuOpensTheFormsOnlyForTheReportRights)
{
    // Looks up the screens table by form name; an unknown name yields an empty Opener, which the
    // ASSERT_TRUE below rejects.
    auto opener = [](const char* form) {
        for (const Screen& s : screens())
            if (QLatin1String(s.form) == QLatin1String(form))
                return s.open;
        return screen_directory::Opener();
    };
    for (const char* form : {"Tdisket_koli", "Tp_bimeh_bastari"}) {
        SCOPED_TRACE(form);
        const screen_directory::Opener open = opener(form);
        ASSERT_TRUE(open);
        // Either the cash or the gozareshR right opens the form, whose object name the watch
        // records; no rights show the refusal instead.
        const struct {
            UserRights rights;
            const char* shown;
        } cases[] = {
            {UserRights{}, "شما مجوز استفاده از اين قسمت را نداريد"},
            {UserRights{.cash = true}, form},
            {UserRights{.gozareshR = true}, form},
        };
        for (const auto& c : cases) {
            session_->CurrentRights = c.rights;
            ModalWatch watch;
            // Each form is opened without a parent widget, straight from the session.
            open(*session_, nullptr);
            EXPECT_EQ(watch.texts(), QStringList{QString::fromUtf8(c.shown)});
        }
    }
}
