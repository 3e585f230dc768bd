/*
 * Tests the performance dialog for its two desks. The fixture seeds radiology services 11 and 14,
 * mammography 13 and sonography 21, two insurers, an active executor 7 and an inactive executor 8,
 * and two May lines by executor 7. open() builds and shows the dialog for a Desk. The tests cover
 * how the service list follows the kind checkboxes and the typed name, the counts with and without
 * checked services and insurers, the refusal of an inactive executor, and the sonography desk's
 * own list.
 */
#include "reports/ui/performance_dialog.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/report_dialog_run.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Radiology services 11 and 14, mammography 13, sonography 21; one line of 11 and one of 13 in
// May by executor 7; executor 8 has left.
class PerformanceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // Service 14's name, 50% O'Neil, holds both a percent sign and a quote, so the name filter
        // can be checked to take typed wildcards and quotes literally.
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (11, 'Chest', 1, 1), "
                              "(13, 'Mammo', 0, 1), (14, '50% O''Neil', 1, 1), (21, 'Abdomen', 2, 1)"));
        ASSERT_TRUE(db().exec("INSERT INTO organs_m (code, name, active) VALUES (1, 'Azad', 1), (2, 'Tamin', 1)"));
        ASSERT_TRUE(db().exec("INSERT INTO g_aks (code, name, activ) VALUES (7, 'Dr Seven', 1), (8, 'Dr Eight', 0)"));
        // The Chest line is billed to insurer 2 (Tamin) and the Mammo line to insurer 1 (Azad).
        // The insurer check below relies on this.
        ASSERT_TRUE(db().exec("INSERT INTO eventsradio (rid, radif, service, sdate, tarefeh, pardakhtibimar, "
                              "pardakhtibimeh, ins_code, pezeshk_p) VALUES "
                              "(1, 1, 11, '03/05/10', 1000, 300, 700, 2, 7), (1, 2, 13, '03/05/11', 5000, 5000, 0, 1, 7)"));
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
    }
    void open(Tp_karkerd::Desk desk)
    {
        dialog_ = std::make_unique<Tp_karkerd>(*session_, desk);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }
    QCheckBox* check(const char* name) { return child<QCheckBox>(dialog_.get(), name); }
    // Returns the item texts of the named QListWidget in display order, as the dialog filled it.
    QStringList items(const char* list)
    {
        QStringList out;
        auto* w = child<QListWidget>(dialog_.get(), list);
        for (int i = 0; i < w->count(); ++i)
            out << w->item(i)->text();
        return out;
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tp_karkerd> dialog_;
};

}  // namespace

TEST_F(PerformanceDialogTest, TheRadiologyServiceListFollowsTheKindsAndTheNameTyped)
{
    open(Tp_karkerd::Desk::Radiology);
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("تعيين محدوده كاركرد پرسنل راديولوژي و ماموگرافي"));
    EXPECT_EQ(focusName(dialog_.get()), "MEdit1");
    EXPECT_EQ(box("MEdit1")->text(), QStringLiteral("  /  /  "));
    EXPECT_TRUE(check("CheckBox3")->isVisible() && check("CheckBox3")->isChecked());
    EXPECT_TRUE(check("CheckBox2")->isVisible() && check("CheckBox2")->isChecked());
    // The radiology desk lists its services sorted by name and leaves out the sonography service
    // 21.
    EXPECT_EQ(items("CheckListBox1"), (QStringList{"50% O'Neil", "Chest", "Mammo"}));
    EXPECT_EQ(items("CheckListbimeh"), (QStringList{"Azad", "Tamin"}));

    const struct {
        bool radiology, mammography;
        const char* typed;
        QStringList listed;
    } cases[] = {
        {true, false, "", {"50% O'Neil", "Chest"}},
        {false, true, "", {"Mammo"}},
        {false, false, "", {}},
        {true, true, "%", {"50% O'Neil"}},
        {true, true, "'", {"50% O'Neil"}},
        {true, true, "e", {"50% O'Neil", "Chest"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh watcher for each case: its texts must stay empty, so no message may pop up while
        // the list is filtered.
        ModalWatch watch;
        check("CheckBox3")->setChecked(c.radiology);
        check("CheckBox2")->setChecked(c.mammography);
        // The box is cleared first so each case filters on its own text alone.
        box("Edit1")->clear();
        type(box("Edit1"), QString::fromUtf8(c.typed));
        EXPECT_EQ(items("CheckListBox1"), c.listed);
        EXPECT_TRUE(watch.texts().isEmpty()) << watch.texts().join(u'\n').toStdString();
    }
}

TEST_F(PerformanceDialogTest, CountsTheServicesCheckedOrAllOfThem)
{
    open(Tp_karkerd::Desk::Radiology);
    EXPECT_EQ(showReport(dialog_.get()), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});

    box("MEdit1")->setText("03/05/01");
    box("MEdit2")->setText("03/05/31");
    QStringList shown = showReport(dialog_.get());
    // One title line plus ten printed cells for each of the two seeded lines gives 1 + 2*10 = 21.
    ASSERT_EQ(shown.size(), 1 + 2 * 10);
    EXPECT_EQ(shown.first(), QStringLiteral("گزارش كاركرد پزشكان راديولوژي و ماموگرافي براي بيماران سرپايي از تاريخ :  "
                                            "03/05/01   لغايت  :  03/05/31"));
    EXPECT_EQ(shown.mid(1, 4), printed({"1", "Chest", "1", "1"}));
    // The second row starts at index 1 + 10 = 11 with its running number and the service name.
    EXPECT_EQ(shown.mid(11, 2), printed({"2", "Mammo"}));

    // Mammo checked (the third of the list), then Tamin only: no line is left.
    child<QListWidget>(dialog_.get(), "CheckListBox1")->item(2)->setCheckState(Qt::Checked);
    shown = showReport(dialog_.get());
    ASSERT_EQ(shown.size(), 1 + 10);
    EXPECT_EQ(shown.at(2), isolateLeftToRight("Mammo"));
    // Item 1 of the insurer list is Tamin, but the Mammo line is billed to Azad, so only the title
    // remains.
    child<QListWidget>(dialog_.get(), "CheckListbimeh")->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(showReport(dialog_.get()).size(), 1);

    // A performer who has left is refused as the box is left.
    QStringList said;
    {
        ModalWatch watch([&said](QWidget* w) {
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                said << strip->message();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
        box("c_g_aks")->setFocus();
        // Executor 8 has activ 0. Leaving the box with Return raises the refusal, and the focus
        // stays on c_g_aks.
        type(box("c_g_aks"), "8");
        press(dialog_.get(), Qt::Key_Return);
        QTest::qWait(30);
    }
    EXPECT_EQ(said, QStringList{QStringLiteral(".كد اين فرد در حال حاضر قابل قبول نمي باشد")});
    EXPECT_EQ(focusName(dialog_.get()), "c_g_aks");
}

TEST_F(PerformanceDialogTest, TheSonographyDeskOffersItsOwnServicesOnly)
{
    open(Tp_karkerd::Desk::Sonography);
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("تعيين محدوده كاركرد پرسنل سونوگرافي"));
    // On the sonography desk the kind checkboxes are hidden and only service 21, the one with
    // tcode 2, is listed.
    EXPECT_FALSE(check("CheckBox3")->isVisible());
    EXPECT_FALSE(check("CheckBox2")->isVisible());
    EXPECT_EQ(items("CheckListBox1"), QStringList{"Abdomen"});
    box("MEdit1")->setText("03/05/01");
    box("MEdit2")->setText("03/05/31");
    // Both May lines are radiology or mammography, so the sonography report is the title alone.
    EXPECT_EQ(showReport(dialog_.get()),
              QStringList{QStringLiteral("گزارش كاركرد پزشكان سونوگرافي براي بيماران سرپايي از تاريخ :  "
                                         "03/05/01   لغايت  :  03/05/31")});
}
