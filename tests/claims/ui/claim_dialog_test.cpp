/*
 * Drives the radiology claim dialog through its widgets: entering insurers by code, the tag and
 * general diskette forms, the list preview, the desk's default folder and the report right. Each
 * test starts from a fresh SQLite schema seeded with insurer 3 and one outpatient prescription of
 * two lines, a session holding every right, the diskette folder set to a temporary directory, and
 * the dialog shown. Nested modal windows are answered by a ModalWatch callback made before the
 * call that opens them, and zero-delay timers act on a form once its own loop is running.
 */
#include "claims/ui/claim_dialog.h"

#include "app/desktop.h"

#include "claims/ui/diskette_form.h"
#include "printing/ui/report_preview.h"
#include "shell/ui/message_strip.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <QPushButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Insurer 3 with its claim codes and a claim file named for another machine's drive; one
// outpatient prescription of two lines printed in the month.
class ClaimDialogTest : public ::testing::Test {
protected:
    // The order is required: schema and seed rows first, then the Session over that database, then
    // the desk folder, then the dialog, so anything the dialog writes lands in folder_. A fatal
    // assertion here makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // Both eventsradio rows carry rid 1 and radif 10, so they make one prescription of two
        // lines, printed on 03/05/02 inside period(); the second splits the 1000 tariff as 700.4
        // and 299.6. The pathname is a Windows path, yet the diskette test finds the file as
        // tamin.txt in the desk folder.
        const char* seed[] = {
            "UPDATE r_s_properties SET sarbarg = 'Centre'",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'c:\\bimeh\\tamin.txt')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (1, 1, 1, 'A-1')",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, datep, tarefeh, pardakhtibimeh, sahmp, "
            "noe_bimary) VALUES (1, 10, 101, 1, 3, '03/05/02', 1000, 700, 300, 0)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, datep, tarefeh, pardakhtibimeh, sahmp, "
            "noe_bimary) VALUES (1, 10, 101, 1, 3, '03/05/02', 1000, 700.4, 299.6, 0)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        ASSERT_TRUE(session_->ServerDate());
        Tp_disket::setDeskFolder(folder_.path());
        dialog_ = std::make_unique<ClaimDialog>(*session_, ClaimDialog::Kind::Radiology);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }
    // Sets the period to the whole of month 05 of year 03, covering the seeded print date; tests
    // expecting the incomplete-input message leave out either this or the insurer.
    void period()
    {
        box("MEdit1")->setText("03/05/01");
        box("MEdit2")->setText("03/05/31");
    }

    // Members are destroyed in reverse order, so the dialog goes before the session and the
    // session before the test database it uses.
    TestDatabase test_{Engine::Sqlite};
    QTemporaryDir folder_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ClaimDialog> dialog_;
};

// Typing 3 and Return twice adds insurer 3 twice, so the list keeps duplicates and the code box is
// cleared after each entry; Delete on row 1 then removes just that entry, leaving {3}.
TEST_F(ClaimDialogTest, EnterAddsTheTypedInsurerAndDeleteRemovesIt)
{
    auto* list = child<QListWidget>(dialog_.get(), "film_m");
    for (int i = 0; i < 2; ++i) {
        box("c_bimeh")->setFocus();
        type(box("c_bimeh"), "3");
        press(dialog_.get(), Qt::Key_Return);
    }
    ASSERT_EQ(list->count(), 2);  // typed twice, chosen twice
    EXPECT_EQ(list->item(0)->text(), "Tamin");
    EXPECT_TRUE(box("c_bimeh")->text().isEmpty());
    EXPECT_EQ(dialog_->request().insurers, (QList<qint64>{3, 3}));
    list->setFocus();
    list->setCurrentRow(1);
    press(list, Qt::Key_Delete);
    EXPECT_EQ(dialog_->request().insurers, QList<qint64>{3});
}

TEST_F(ClaimDialogTest, TheDisketteNeedsAnInsurerThenWritesTheTagFileIntoTheDesksFolder)
{
    period();
    {
        // The inner scope ends this watch before the second is made, so it sees only the first
        // attempt, which has no insurer and gets just the incomplete-input message.
        ModalWatch messages;
        dialog_->openTagDiskette();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
    }
    box("c_bimeh")->setFocus();
    type(box("c_bimeh"), "3");
    press(dialog_.get(), Qt::Key_Return);

    QStringList seen;
    bool shown = false;
    // The Tp_disket form is checked against the seed (one prescription in DBGrid1, its two lines
    // in DBGrid2) and for its two social-security actions, then asked for the file with Shift+D;
    // if it comes back it is rejected so openTagDiskette returns, and every other window is
    // recorded by class name and dismissed.
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() == QLatin1String("Tp_disket")) {
            if (shown) {
                static_cast<QDialog*>(w)->reject();
                return;
            }
            shown = true;
            EXPECT_EQ(child<QTableView>(w, "DBGrid1")->model()->rowCount(), 1);
            EXPECT_EQ(child<QTableView>(w, "DBGrid2")->model()->rowCount(), 2);
            // The tag file's social-security names, on the tool bar and in the menu.
            EXPECT_EQ(child<QAction>(w, "tlbTaminDisket")->text(), QStringLiteral("ساخت ديسکت تأمين اجتماعي (Shift+D)"));
            EXPECT_EQ(child<QAction>(w, "mnuTaminDisket")->text(), QStringLiteral("ساخت ديسکت تأمين اجتماعي"));
            EXPECT_TRUE(child<QAction>(w, "tlbTaminDisket")->isVisible());
            EXPECT_TRUE(child<QAction>(w, "mnuTaminDisket")->isVisible());
            // Posted with a zero timer so the press arrives once the form runs its own event loop;
            // with w as context, the call is dropped if the form is already gone.
            QTimer::singleShot(0, w, [w] { press(w, Qt::Key_D, Qt::ShiftModifier); });
            return;
        }
        seen << QString::fromLatin1(w->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
    });
    dialog_->openTagDiskette();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(seen.contains("Tok")) << seen.join(',').toStdString();
    // The file takes the last part of the insurer's pathname and is written into the desk folder;
    // it starts with the <Y> tag and a CRLF line end.
    QFile file(folder_.filePath("tamin.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<Y>\r\n"));
}

TEST_F(ClaimDialogTest, TheDiskettesMenuItemCarriesItsSocialSecurityNameAndTheGeneralFormHidesThem)
{
    // On the claim dialog itself this item has a longer label than the diskette form's action of
    // the same object name, and belongs to PopupMenu1.
    auto* item = child<QAction>(dialog_.get(), "mnuTaminDisket");
    EXPECT_EQ(item->text(), QStringLiteral("ديسکت بيمه تأمين اجتماعي"));
    auto* menu = child<QMenu>(dialog_.get(), "PopupMenu1");
    EXPECT_TRUE(menu->actions().contains(item));

    period();
    bool shown = false;
    // The general diskette opens the same Tp_disket form with both social-security actions hidden;
    // other dialogs are rejected, and the form is rejected once checked so openGeneralDiskette
    // returns.
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() != QLatin1String("Tp_disket")) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
            return;
        }
        shown = true;
        EXPECT_FALSE(child<QAction>(w, "tlbTaminDisket")->isVisible());
        EXPECT_FALSE(child<QAction>(w, "mnuTaminDisket")->isVisible());
        static_cast<QDialog*>(w)->reject();
    });
    dialog_->openGeneralDiskette();
    EXPECT_TRUE(shown);
}

// The radiology list command previews the claim view's list, all insurers when none is chosen.
TEST_F(ClaimDialogTest, TheRadiologyListIsPreviewed)
{
    {
        ModalWatch messages;
        child<QPushButton>(dialog_.get(), "btnListButton")->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
    }
    period();
    QString title, pdfCaption;
    int previews = 0;
    // Counts previews and keeps the window title and the caption of its savePdf action; every
    // dialog is rejected so click() returns.
    ModalWatch watch([&](QWidget* w) {
        if (auto* preview = qobject_cast<report::ReportPreview*>(w)) {
            ++previews;
            title = preview->windowTitle();
            pdfCaption = child<QAction>(w, "savePdf")->text();
            // Only when RADIOLOGY_SCREENSHOT_DIR is set is a picture saved there; otherwise the
            // test writes nothing.
            if (const QString dir = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR"); !dir.isEmpty())
                w->grab().save(dir + QStringLiteral("/radiology-list.png"));
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
    });
    child<QPushButton>(dialog_.get(), "btnListButton")->click();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(title.contains(QStringLiteral("03/05/01"))) << title.toStdString();
    // The preview's own save command is captioned in Persian.
    EXPECT_FALSE(pdfCaption.isEmpty());
    EXPECT_FALSE(pdfCaption.contains(QRegularExpression("[A-Za-z]"))) << pdfCaption.toStdString();
}

// A fresh desk has no claim folder saved: the documents folder is made if missing, and the
// general files say the folder they went to.
TEST_F(ClaimDialogTest, AFreshDeskWritesIntoItsDocumentsFolderAndSaysWhere)
{
    // HOME and XDG_CONFIG_HOME are moved into an empty temporary home so no saved folder is found,
    // and the old values are kept for restoring. Clearing the desk folder then makes deskFolder
    // fall back to Documents under that home, creating it.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    Tp_disket::setDeskFolder(QString());
    const QString documents = home.filePath("Documents");
    EXPECT_EQ(Tp_disket::deskFolder(), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir());

    period();
    QStringList said;
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() == QLatin1String("Tp_disket")) {
            // Deferred until the form runs: make the diskette, then close the form. Each
            // MessageStrip passed to the callback adds its message to said.
            QTimer::singleShot(0, w, [w] {
                child<QPushButton>(w, "mnuMakeDisketButton")->click();
                static_cast<QDialog*>(w)->reject();
            });
            return;
        }
        if (auto* strip = qobject_cast<MessageStrip*>(w))
            said << strip->message();
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
    });
    dialog_->openGeneralDiskette();
    // The environment is restored before the first ASSERT, so a failing assertion cannot leave
    // later tests pointed at the temporary home, which is deleted when the test ends.
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(documents)) << said.first().toStdString();
    EXPECT_FALSE(QDir(documents).entryList(QDir::Files).isEmpty());
}

// The folder button's file dialog speaks Persian whatever the machine's locale: the list's
// columns, the kind of a folder, sizes and Solar Hijri dates.
TEST_F(ClaimDialogTest, TheFolderDialogOfTheDisketteFormIsPersian)
{
    // The subfolder old gives the list a row whose kind and date are checked, and the 3000-byte
    // tamin.txt sits beside it.
    QDir(folder_.path()).mkdir("old");
    QFile sample(folder_.filePath("tamin.txt"));
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.write(QByteArray(3000, 'x'));
    sample.close();
    // Qt's own labels come from its Persian catalogue, which the program loads at start.
    ASSERT_TRUE(installQtTranslations());
    // The form is built directly in Tag mode with an empty request, so only its folder button is
    // exercised.
    Tp_disket form(*session_, claims::ClaimRequest{}, {}, Tp_disket::Mode::Tag, QStringLiteral("ديسکت"));
    showActive(&form);
    QStringList headers, cells;
    QString lookIn;
    bool pathsLeftToRight = false;
    ModalWatch watch([&](QWidget* w) {
        auto* ask = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(ask, nullptr);
        auto* list = w->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        const QModelIndex root = list->rootIndex();
        // The list fills in after the dialog appears, so the test waits until the root has a row
        // before reading headers and cells.
        waitFor([&] { return list->model()->rowCount(root) >= 1; });
        for (int c = 0; c < 4; ++c)
            headers << list->model()->headerData(c, Qt::Horizontal).toString();
        // Cells 1 to 3 of the first row are its size, kind and modification date, in the order of
        // the headers read above.
        for (int c = 1; c < 4; ++c)
            cells << list->model()->index(0, c, root).data().toString();
        lookIn = child<QLabel>(w, "lookInLabel")->text();
        pathsLeftToRight = child<QWidget>(w, "lookInCombo")->layoutDirection() == Qt::LeftToRight;
        if (const QString dir = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(dir + QStringLiteral("/folder-dialog.png"));
        ask->reject();
    });
    child<QToolButton>(&form, "btnFolder")->click();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("نام"), QStringLiteral("اندازه"), QStringLiteral("نوع"),
                                    QStringLiteral("تاريخ تغيير")}));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[1], QStringLiteral("پوشه"));  // the folder "old" is the only row shown
    EXPECT_TRUE(cells[2].contains(QStringLiteral("/"))) << cells[2].toStdString();
    EXPECT_FALSE(cells[2].contains(QRegularExpression("[A-Za-z]"))) << cells[2].toStdString();
    EXPECT_FALSE(lookIn.contains(QRegularExpression("[A-Za-z]"))) << lookIn.toStdString();
    EXPECT_TRUE(pathsLeftToRight);
    // Removes and deletes the application's direct-child translators named qtbase_fa, so later
    // tests see Qt's default texts.
    for (QTranslator* t : qApp->findChildren<QTranslator*>(QStringLiteral("qtbase_fa"), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

TEST_F(ClaimDialogTest, WithoutTheReportRightNothingIsRead)
{
    session_->CurrentRights.gozareshR = false;
    period();
    ModalWatch messages;
    dialog_->openGeneralDiskette();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}

}  // namespace
