#include "claims/ui/claim_dialog.h"

#include "claims/ui/diskette_form.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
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
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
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
    void period()
    {
        box("MEdit1")->setText("03/05/01");
        box("MEdit2")->setText("03/05/31");
    }

    TestDatabase test_{Engine::Sqlite};
    QTemporaryDir folder_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ClaimDialog> dialog_;
};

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
        ModalWatch messages;
        dialog_->openTagDiskette();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
    }
    box("c_bimeh")->setFocus();
    type(box("c_bimeh"), "3");
    press(dialog_.get(), Qt::Key_Return);

    QStringList seen;
    bool shown = false;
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
    QFile file(folder_.filePath("tamin.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<Y>\r\n"));
}

TEST_F(ClaimDialogTest, TheDiskettesMenuItemCarriesItsSocialSecurityNameAndTheGeneralFormHidesThem)
{
    auto* item = child<QAction>(dialog_.get(), "mnuTaminDisket");
    EXPECT_EQ(item->text(), QStringLiteral("ديسکت بيمه تأمين اجتماعي"));
    auto* menu = child<QMenu>(dialog_.get(), "PopupMenu1");
    EXPECT_TRUE(menu->actions().contains(item));

    period();
    bool shown = false;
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

TEST_F(ClaimDialogTest, WithoutTheReportRightNothingIsRead)
{
    session_->CurrentRights.gozareshR = false;
    period();
    ModalWatch messages;
    dialog_->openGeneralDiskette();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}

}  // namespace
