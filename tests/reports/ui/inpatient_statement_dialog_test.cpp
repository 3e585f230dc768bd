/*
 * Tests the inpatient-statement dialog, which opens modeless, and the two routes that open it. The
 * fixture seeds one Chest service and two files, 200 an inpatient's and 100 an outpatient's, each
 * with one radiology line, then shows the dialog. print() runs the report through btnPrintButton
 * and collects its Detail band. The first test walks through date entry, file-number entry, the
 * printed line and each refusal. The others find the dialog as a child of the parent it was opened
 * under, after the menu screen N14 or the reception form's statement action has run.
 */
#include "reports/ui/inpatient_statement_dialog.h"

#include "app/screens.h"
#include "database/schema_installer.h"
#include "reception/ui/reception_form.h"
#include "shell/session.h"
#include "shell/ui/screen_directory.h"
#include "support/demo_desk.h"
#include "support/report_dialog_run.h"
#include "support/test_database.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// File 200, an inpatient's: a Chest line twice in May; file 100 an outpatient's.
class InpatientStatementDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (11, 'Chest', 1, 1)"));
        // bimar_kind 0 marks file 200 as the inpatient's and 1 marks file 100 as the outpatient's.
        // The same flag is repeated on each event row.
        ASSERT_TRUE(db().exec("INSERT INTO register (rid, pid, bimar_kind, from_date) VALUES (200, 200, 0, '03/05/01'), "
                              "(100, 100, 1, '03/05/01')"));
        ASSERT_TRUE(db().exec("INSERT INTO bimar (pid, pid_s, name, family) VALUES (200, 200, 'Ina', 'Patient')"));
        // File 200's line has tedadgrafi 2, which shows up as doubled amounts in the printed
        // statement.
        ASSERT_TRUE(db().exec("INSERT INTO eventsradio (rid, radif, service, sdate, tarefeh, sahmins, sahmp, "
                              "pardakhtibimar, tedadgrafi, bimar_kind) VALUES "
                              "(200, 13, 11, '03/05/02', 10000, 7000, 3000, 3000, 2, 0), "
                              "(100, 10, 11, '03/05/02', 10000, 7000, 3000, 3000, 1, 1)"));
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
        dialog_ = std::make_unique<Tr_sorathesab>(*session_);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }
    // Printing goes through btnPrintButton and only Detail band text is collected, so an empty
    // list means nothing was printed and no message was shown.
    QStringList print() { return showReport(dialog_.get(), report::BandKind::Detail, "btnPrintButton"); }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tr_sorathesab> dialog_;
};

}  // namespace

TEST_F(InpatientStatementDialogTest, TakesTheDatesAsTheStatementDoesAndPrintsTheFilesLines)
{
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("صورتحساب بيماران بستري"));
    EXPECT_FALSE(dialog_->isModal());
    EXPECT_EQ(focusName(dialog_.get()), "MaskEdit1");
    EXPECT_TRUE(child<QRadioButton>(dialog_.get(), "rdbRadio")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog_.get(), "Check1")->isChecked());

    // A short date is completed as it is left; a wrong one is refused and keeps the focus.
    QStringList shown;
    {
        // Refusals in this dialog come as a QMessageBox, so its text is what gets collected. Every
        // dialog is rejected so the test keeps running.
        ModalWatch watch([&shown](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                shown << box->text();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
        box("MaskEdit1")->setText("5 /3 /9 ");
        press(dialog_.get(), Qt::Key_Return);
        // The blank-padded date is rewritten in full when Return leaves the box, and the focus
        // then moves on to MaskEdit2.
        EXPECT_EQ(box("MaskEdit1")->text(), "99/03/09");
        EXPECT_EQ(focusName(dialog_.get()), "MaskEdit2");
        box("MaskEdit2")->setText("03/12/31");
        press(dialog_.get(), Qt::Key_Return);
        QTest::qWait(30);
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("تاريخ اشتباه وارد شده است")});
    EXPECT_EQ(focusName(dialog_.get()), "MaskEdit2");

    // No file number: nothing but the focus on it.
    box("MaskEdit1")->setText("03/05/01");
    // "  /  /  " is the mask with no digits, that is, an empty end date.
    box("MaskEdit2")->setText("  /  /  ");
    // With Edit1 still empty, printing yields nothing and only moves the focus to Edit1.
    EXPECT_EQ(print(), QStringList());
    EXPECT_EQ(focusName(dialog_.get()), "Edit1");

    // Enter in the file number goes to "چاپ".
    type(box("Edit1"), "100");
    press(dialog_.get(), Qt::Key_Return);
    EXPECT_EQ(focusName(dialog_.get()), "btnPrintButton");
    // File 100 holds only an outpatient line, so no service is found for it.
    EXPECT_EQ(print(), QStringList{QStringLiteral("سرويسي براي اين شماره پرونده ثبت نشده است")});

    // One date only: every line of the file.
    box("Edit1")->setText("200");
    // Worked line: radif 13 of 03/05/02 has tedadgrafi 2 and prints 7000×2 = 14,000, 3000×2 =
    // 6,000 and 10000×2 = 20,000. These are sahmins, sahmp and tarefeh, each doubled.
    EXPECT_EQ(print(), QStringList{QStringLiteral("صورتحساب بيماران بستري")} +
                           printed({"1", "13", "03/05/02", "Chest", "14,000", "6,000", "20,000"}));
    EXPECT_EQ(focusName(dialog_.get()), "Edit1");
    // Both dates, the start after the end: refused, not a statement without lines.
    box("MaskEdit1")->setText("03/05/31");
    box("MaskEdit2")->setText("03/05/01");
    EXPECT_EQ(print(), QStringList{QStringLiteral("تاريخ شروع بعد از تاريخ پايان مي باشد")});
    box("MaskEdit2")->setText("  /  /  ");
    // With sonography chosen, file 200 has no lines, because its only service row is in
    // eventsradio.
    child<QRadioButton>(dialog_.get(), "rdbSono")->setChecked(true);
    EXPECT_EQ(print(), QStringList{QStringLiteral("سرويسي براي اين شماره پرونده ثبت نشده است")});

    session_->CurrentRights = UserRights{};
    EXPECT_EQ(print(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}

// The menu's N14 and the reception's command open the same dialog, beside the window.
TEST_F(InpatientStatementDialogTest, TheMenuCommandOpensTheDialog)
{
    // The screen table is scanned for the command "N14". If several entries share it, the last one
    // found is kept.
    const Screen* n14 = nullptr;
    for (const Screen& s : screens())
        if (QLatin1String(s.command) == QLatin1String("N14"))
            n14 = &s;
    ASSERT_NE(n14, nullptr);
    EXPECT_STREQ(n14->form, "Tr_sorathesab");
    QWidget host;
    // Opened with host as parent, the dialog is then found among host's children.
    n14->open(*session_, &host);
    auto* opened = host.findChild<Tr_sorathesab*>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_FALSE(opened->isModal());
    opened->close();
}

// The reception form's "صورتحساب بيمار" opens the statement beside it.
TEST(ReceptionStatementCommand, OpensTheStatementBesideTheReception)
{
    TestDatabase test(Engine::Sqlite);
    ASSERT_TRUE(test.ready());
    // openDemoDesk supplies the session, and the screens are registered before the reception form
    // is built and its action triggered.
    auto session = openDemoDesk(test.db());
    ASSERT_TRUE(session);
    registerScreens();
    Tpaziresh_pasokh form(*session);
    showActive(&form);
    QAction* statement = child<QAction>(&form, "mnuStatement");
    ASSERT_NE(statement, nullptr);
    EXPECT_TRUE(statement->isEnabled());
    statement->trigger();
    auto* opened = form.findChild<Tr_sorathesab*>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_FALSE(opened->isModal());
    EXPECT_EQ(focusName(opened), "MaskEdit1");
    opened->close();
}
