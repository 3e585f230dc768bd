/*
 * Tests the two patient day-book dialogs, Tm_g_geraphy for radiology and Tm_g_sono for sonography,
 * and the menu commands that open them. SetUp installs the schema on SQLite and stores four
 * services, radiology staff in g_aks, sonography staff in g_aks2, and one patient with a radiology
 * line and a sonography line on file 100. Tests drive a dialog through its named widgets: group
 * boxes and a name filter shape the service check list, and staff codes are looked up when Enter
 * leaves their box. showReport returns the title followed by the printed cells.
 */
#include "reports/ui/day_book_dialog.h"

#include "app/screens.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/report_dialog_run.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Radiology services Chest and Skull, the mammography service Mammo and the sonography service
// Abdomen. File 100 (an outpatient's): a Skull line done by Ali (1) and answered by Dr Radi (2),
// and a sonography line by Sono One (1) answered by Sono Two (2); Gone (3) has left.
class DayBookDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (11, 'Chest', 1, 1), "
                              "(12, 'Skull', 1, 1), (13, 'Mammo', 0, 1), (21, 'Abdomen', 2, 1)"));
        ASSERT_TRUE(db().exec("INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (1, 'Ali', 1, 0), "
                              "(2, 'Dr Radi', 1, 1), (3, 'Gone', 0, 0)"));
        ASSERT_TRUE(db().exec("INSERT INTO g_aks2 (code, name, activ) VALUES (1, 'Sono One', 1), (2, 'Sono Two', 1)"));
        ASSERT_TRUE(db().exec("INSERT INTO register (rid, pid, bimar_kind) VALUES (100, 100, 1)"));
        ASSERT_TRUE(db().exec("INSERT INTO bimar (pid, pid_s, name, family) VALUES (100, 100, 'Sara', 'Ahmadi')"));
        // The Skull line has tedadgrafi 2 and a patient payment of 500, printed below as 500 × 2 =
        // 1,000.
        ASSERT_TRUE(db().exec("INSERT INTO eventsradio (rid, radif, tservice, service, sdate, stime, dcode, pezeshk_p, "
                              "pardakhtibimar, tedadgrafi) VALUES (100, 10, 1, 12, '03/05/01', '08:00', 1, 2, 500, 2)"));
        ASSERT_TRUE(db().exec("INSERT INTO eventssono (rid, radif, tservice, service, sdate, stime, dcode, pezeshk_p, "
                              "pardakhtibimar, tedadgrafi) VALUES (100, 30, 2, 21, '03/05/02', '09:00', 1, 2, 900, 1)"));
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
        session_->Today = QStringLiteral("03/07/01");
    }
    Database& db() { return test_.db(); }

    // Reads the service check list in display order, so the expected lists also check that names
    // are sorted.
    static QStringList items(QWidget* form)
    {
        QStringList out;
        auto* list = child<QListWidget>(form, "CheckListBox1");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void setPeriod(QWidget* form)
    {
        child<QLineEdit>(form, "MEdit1")->setText("03/05/01");
        child<QLineEdit>(form, "MEdit2")->setText("03/05/31");
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
};

}  // namespace

TEST_F(DayBookDialogTest, RadiologyOffersTheTickedGroupsServicesAndListsTheLinesChosen)
{
    Tm_g_geraphy dialog(*session_);
    showActive(&dialog);
    EXPECT_EQ(dialog.objectName(), "Tm_g_geraphy");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("تعيين محدوده گزارشي از گرافي هاي بيماران"));
    EXPECT_EQ(focusName(&dialog), "CheckBox3");
    EXPECT_TRUE(child<QRadioButton>(&dialog, "RadioButton1")->isChecked());
    // -1 means no entry is picked here. The sonography test picks entry 0 before printing.
    EXPECT_EQ(child<QComboBox>(&dialog, "ComboBox1")->currentIndex(), -1);

    // The list follows the groups ticked and the name typed; no group offers mammography.
    const struct {
        bool radiology, mammography, sonography;
        const char* filter;
        QStringList offered;
    } lists[] = {
        {true, false, false, "", {"Chest", "Skull"}},
        {false, false, false, "", {"Mammo"}},
        {false, true, true, "", {"Abdomen", "Mammo"}},
        {true, false, true, "o", {"Abdomen"}},
        {true, false, false, "k", {"Skull"}},
    };
    // With nothing ticked, only Mammo is offered. With radiology ticked and mammography not, Mammo
    // is absent. Radiology with sonography and filter "o" keeps Abdomen but not Mammo, though
    // Mammo also contains an o. Mammography with sonography offers both, in name order.
    for (const auto& l : lists) {
        child<QLineEdit>(&dialog, "Edit1")->setText(QString::fromLatin1(l.filter));
        child<QCheckBox>(&dialog, "CheckBox3")->setChecked(l.radiology);
        child<QCheckBox>(&dialog, "CheckBox2")->setChecked(l.mammography);
        child<QCheckBox>(&dialog, "CheckBox4")->setChecked(l.sonography);
        EXPECT_EQ(items(&dialog), l.offered);
    }

    // Without a period, the report is refused as incomplete.
    EXPECT_EQ(showReport(&dialog), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
    setPeriod(&dialog);
    // Skull is ticked from the list; the executor and the answering doctor are typed.
    child<QLineEdit>(&dialog, "Edit1")->clear();
    child<QCheckBox>(&dialog, "CheckBox2")->setChecked(false);
    child<QCheckBox>(&dialog, "CheckBox4")->setChecked(false);
    child<QCheckBox>(&dialog, "CheckBox3")->setChecked(true);
    // Item 1 is Skull, since with radiology alone the list reads Chest, Skull.
    child<QListWidget>(&dialog, "CheckListBox1")->item(1)->setCheckState(Qt::Checked);
    // Both boxes look up g_aks in this dialog: code 2 gives Dr Radi, not the sonography Sono Two.
    for (const auto& [code, name, value] : {std::tuple{"c_g_aks", "n_g_aks", "1"}, std::tuple{"c_g_aks2", "n_g_aks2", "2"}}) {
        child<QLineEdit>(&dialog, code)->setFocus();
        type(child<QLineEdit>(&dialog, code), QString::fromLatin1(value));
        press(&dialog, Qt::Key_Return);
    }
    EXPECT_EQ(child<QLineEdit>(&dialog, "n_g_aks")->text(), "Ali");
    EXPECT_EQ(child<QLineEdit>(&dialog, "n_g_aks2")->text(), "Dr Radi");
    const QStringList shown = showReport(&dialog);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("گزارشي از گرافي هاي بيماران از تاريخ :  03/05/01   لغايت  :  03/05/31"
                                            "   مجري س  :   Ali   پزشک  :   Dr Radi"));
    // The row holds a leading 1, the radif 10, the date and time, the patient's name and family
    // joined, the service, both staff names, and 500 × 2 = 1,000 grouped by thousands.
    EXPECT_EQ(shown.mid(1), printed({"1", "10", "03/05/01", "08:00", "Sara Ahmadi", "Skull", "Ali", "Dr Radi", "1,000"}));

    // A person who has left is refused as the box is left, and the name stays empty.
    QStringList refused;
    {
        // The watch gathers strip messages and closes any dialog. The braces end it before the
        // rights check below.
        ModalWatch watch([&refused](QWidget* w) {
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                refused << strip->message();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
        child<QLineEdit>(&dialog, "c_g_aks")->setFocus();
        child<QLineEdit>(&dialog, "c_g_aks")->setText("3");
        press(&dialog, Qt::Key_Return);
        QTest::qWait(30);
    }
    EXPECT_EQ(refused, QStringList{QStringLiteral(".كد اين فرد در حال حاضر قابل قبول نمي باشد")});
    EXPECT_TRUE(child<QLineEdit>(&dialog, "n_g_aks")->text().isEmpty());
    EXPECT_EQ(focusName(&dialog), "c_g_aks");

    session_->CurrentRights = UserRights{};
    EXPECT_EQ(showReport(&dialog), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}

TEST_F(DayBookDialogTest, SonographyNamesItsDoctorsFromTheSonographyStaff)
{
    Tm_g_sono dialog(*session_);
    showActive(&dialog);
    EXPECT_EQ(dialog.objectName(), "Tm_g_sono");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("تعيين محدوده گزارشي از سونوگرافي بيماران"));
    EXPECT_EQ(focusName(&dialog), "Edit1");
    // The sonography dialog has neither a second staff box nor group boxes, and offers only the
    // sonography service.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("c_g_aks2"), nullptr);
    EXPECT_EQ(dialog.findChild<QCheckBox*>("CheckBox3"), nullptr);
    EXPECT_EQ(items(&dialog), QStringList{"Abdomen"});

    setPeriod(&dialog);
    child<QLineEdit>(&dialog, "c_g_aks")->setFocus();
    type(child<QLineEdit>(&dialog, "c_g_aks"), "2");
    press(&dialog, Qt::Key_Return);
    // Here code 2 is read from g_aks2, so it names Sono Two, where the radiology dialog named Dr
    // Radi for the same code.
    EXPECT_EQ(child<QLineEdit>(&dialog, "n_g_aks")->text(), "Sono Two");
    child<QComboBox>(&dialog, "ComboBox1")->setCurrentIndex(0);
    const QStringList shown = showReport(&dialog);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("گزارشي از سونوگرافي هاي بيماران از تاريخ :  03/05/01   لغايت  :  03/05/31"
                                            "   پزشک  :   Sono Two"));
    // The line's dcode 1 names Sono One from g_aks2, and its amount is 900 × 1 = 900.
    EXPECT_EQ(shown.mid(1),
              printed({"1", "30", "03/05/02", "09:00", "Sara Ahmadi", "Abdomen", "Sono One", "Sono Two", "900"}));
}

// The menu's p4 and P5 open their dialogs modally, for a user with the right only.
TEST_F(DayBookDialogTest, TheMenuCommandsOpenTheirDialogs)
{
    // Each command is found in screens() by exact, case-sensitive comparison, so p4 and P5 must
    // match as written. If several screens matched, the last would win.
    for (const auto& [command, form] : {std::pair{"p4", "Tm_g_geraphy"}, std::pair{"P5", "Tm_g_sono"}}) {
        const Screen* screen = nullptr;
        for (const Screen& s : screens())
            if (QLatin1String(s.command) == QLatin1String(command))
                screen = &s;
        ASSERT_NE(screen, nullptr) << command;
        EXPECT_STREQ(screen->form, form);
        session_->CurrentRights = UserRights::all();
        QStringList opened;
        {
            // The dialog is modal, so the watch records its object name and rejects it, which lets
            // open return. The braces end this watch before the no-rights call.
            ModalWatch watch([&opened](QWidget* w) {
                opened << w->objectName();
                static_cast<QDialog*>(w)->reject();
            });
            screen->open(*session_, nullptr);
        }
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(form)});
        session_->CurrentRights = UserRights{};
        // Without the right no dialog opens. This watch, with no callback, only collects the
        // message shown.
        ModalWatch messages;
        screen->open(*session_, nullptr);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
    }
}
