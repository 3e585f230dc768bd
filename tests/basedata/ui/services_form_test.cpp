/*
 * Exercises TFmservices, the form that lists service groups and their services, against SQLite
 * seeded with three groups, one tariff row and three services. The fixture builds and shows a
 * fresh form for each test, and its helpers pick a group row, read grid cells and count services
 * rows that match a SQL condition. Tests take the service panel through new (F2), edit (F7), save
 * (F4) and cancel (Escape), check which problems keep the panel open and write nothing, and edit a
 * group through its own panel. A last test writes screenshots only when an environment variable
 * names a folder.
 */
#include "basedata/ui/services_form.h"

#include "basedata/service_store.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class ServicesFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // The groups grid lists these three in code order, so chooseGroup(2) reaches group 10000,
        // the only group where the service code entry is shown.
        for (auto [code, name] : {std::pair{1, "راديولوژي"}, {2, "سونوگرافي"}, {10000, "جراحي"}})
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO tservices (code, name, active) VALUES (?, ?, 1)"),
                                  {code, QString::fromUtf8(name)}));
        // One tariff row under rvuverjen 1403, the same as the session's RvuVersion, so code
        // 700010 can be looked up.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, is_star, rvuverjen) VALUES "
            "('700010', 'گرافي قفسه سينه', 0.5, 2.25, 1, 1403)")));
        // rvucode '0' stands for no tariff code; the edit panel shows it as an empty entry.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO services (code, name, tcode, tarefeh, active, sercode, rvucode) VALUES "
            "(1000, 'گرافي جمجمه', 1, 90000, 1, 1, '0'), (11, 'عمل يك', 10000, 1, 1, 2, '0'), "
            "(12, 'عمل دو', 10000, 1, 1, 2, '0')")));
        // RvuVersion and the rights are set before the form is created from this session.
        session_.RvuVersion = 1403;
        session_.CurrentRights = UserRights::all();
        session_.LoggedIn = true;
        form_ = std::make_unique<TFmservices>(session_);
        showActive(form_.get());
    }

    Database& db() { return test_.db(); }
    TFmservices* form() { return form_.get(); }
    QTableView* groups() { return child<QTableView>(form(), "groupsGrid"); }
    QTableView* services() { return child<QTableView>(form(), "servicesGrid"); }
    QLineEdit* entry(const char* name) { return child<QLineEdit>(form(), name); }
    bool panelOpen() { return child<QWidget>(form(), "servicePanel")->isVisible(); }

    // Focuses the groups grid first, so keys pressed afterwards act on groups, then moves its
    // current row.
    void chooseGroup(int row)
    {
        groups()->setFocus();
        groups()->setCurrentIndex(groups()->model()->index(row, 0));
    }

    QString cell(QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }

    // The condition is pasted into the SQL as text, so callers pass a literal clause such as code
    // = 11.
    qint64 count(const char* where)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM services WHERE %1").arg(QString::fromUtf8(where)))
            ->toLongLong();
    }

    TestDatabase test_{Engine::Sqlite};
    // Declared after test_, so the database already exists when the session is constructed from
    // it.
    Session session_{test_.db()};
    std::unique_ptr<TFmservices> form_;
};

TEST_F(ServicesFormTest, NewWorksOnlyInTheServicesGridAndStoresTheGroupRules)
{
    chooseGroup(0);
    // F2 does nothing while the groups grid has the focus, and the new button stays disabled.
    press(form(), Qt::Key_F2);
    EXPECT_FALSE(panelOpen());
    EXPECT_FALSE(child<QPushButton>(form(), "newButton")->isEnabled());

    services()->setFocus();
    EXPECT_TRUE(child<QPushButton>(form(), "newButton")->isEnabled());
    // Opened for a new service, the panel hides the code entry, starts num at 1 and the tariff at
    // 0, and locks the grid and the exit button until it closes.
    press(form(), Qt::Key_F2);
    ASSERT_TRUE(panelOpen());
    EXPECT_FALSE(entry("serviceCode")->isVisible());
    EXPECT_EQ(focusName(form()), QStringLiteral("serviceName"));
    EXPECT_EQ(entry("num")->text(), QStringLiteral("1"));
    EXPECT_EQ(entry("tarefeh")->text(), QStringLiteral("0"));
    EXPECT_FALSE(services()->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form(), "exitButton")->isEnabled());

    type(entry("serviceName"), QStringLiteral("ماموگرافي دو طرفه"));
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("rvuCode"));
    // Typing a known code fills its title and shows the star label, since the row has is_star 1.
    QTest::keyClicks(entry("rvuCode"), QStringLiteral("700010"));
    EXPECT_EQ(entry("rvuTitle")->text(), QStringLiteral("گرافي قفسه سينه"));
    EXPECT_TRUE(child<QLabel>(form(), "starLabel")->isVisible());
    press(form(), Qt::Key_Return);
    entry("tarefeh")->selectAll();
    QTest::keyClicks(entry("tarefeh"), QStringLiteral("250000"));
    child<QCheckBox>(form(), "mammography")->setChecked(true);
    press(form(), Qt::Key_F4);

    EXPECT_FALSE(panelOpen());
    EXPECT_TRUE(services()->isEnabled());
    // Group 1 already holds code 1000 and the new service is expected as 1001, stored with the
    // typed tariff and tariff code.
    EXPECT_EQ(count("code = 1001 AND sercode = 0 AND rvucode = '700010' AND tarefeh = 250000 AND tcode = 1"), 1);
    const int row = services()->currentIndex().row();
    EXPECT_EQ(cell(services(), row, 0), QStringLiteral("1001"));
    // Column 7 of the grid shows the mammography label for the ticked box.
    EXPECT_EQ(cell(services(), row, 7), QStringLiteral("مامو گرافي"));
}

TEST_F(ServicesFormTest, ProblemsKeepThePanelOpenAndWriteNothing)
{
    ModalWatch modals;
    chooseGroup(0);
    services()->setFocus();
    press(form(), Qt::Key_F2);
    type(entry("serviceName"), QStringLiteral("گرافی جمجمه"));  // Persian yeh: the same name
    // A non-numeric tariff adds a second problem, so the message lists both, numbered.
    entry("tarefeh")->setText(QStringLiteral("نه"));
    press(form(), Qt::Key_F4);
    // The message box can appear after the key press returns, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return !modals.texts().isEmpty(); }));
    EXPECT_EQ(modals.texts().first(), QStringLiteral(" قبل از ذخيره سازي اشكالات زيرا رفع نمائيد!|"
                                                     "1 ) اطلاعات تكراري است\n2 ) تعرفه بايد عدد باشد"));
    EXPECT_TRUE(panelOpen());
    // Group 1 still has its single service: nothing was written.
    EXPECT_EQ(count("tcode = 1"), 1);

    // Cancel closes the panel without writing; the services grid has the focus again.
    press(form(), Qt::Key_Escape);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(focusName(form()), QStringLiteral("servicesGrid"));
    EXPECT_EQ(count("tcode = 1"), 1);
}

TEST_F(ServicesFormTest, AnUnknownTariffCodeIsClearedWhenLeft)
{
    ModalWatch modals;
    chooseGroup(0);
    services()->setFocus();
    // F7 edits the current service, here 1000, the only one in group 1.
    press(form(), Qt::Key_F7);
    ASSERT_TRUE(panelOpen());
    EXPECT_EQ(entry("serviceName")->text(), QStringLiteral("گرافي جمجمه"));
    EXPECT_EQ(entry("rvuCode")->text(), QString());  // stored as "0"
    entry("rvuCode")->setFocus();
    // 123 is not in tbl_rvu_total, so leaving the entry warns, clears it and puts the focus back.
    QTest::keyClicks(entry("rvuCode"), QStringLiteral("123"));
    press(form(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !modals.texts().isEmpty(); }));
    EXPECT_EQ(modals.texts(), QStringList{QStringLiteral("اين كد موجود نمي باشد.")});
    EXPECT_EQ(entry("rvuCode")->text(), QString());
    // The focus comes back only after the message box closes, so it is waited for as well.
    ASSERT_TRUE(waitFor([&] { return focusName(form()) == QLatin1String("rvuCode"); }));
}

TEST_F(ServicesFormTest, ASurgicalCodeTakenByAnotherServiceIsWarnedAndKept)
{
    ModalWatch modals;
    chooseGroup(2);
    services()->setFocus();
    // Row 0 of group 10000 is service 11.
    services()->setCurrentIndex(services()->model()->index(0, 0));
    press(form(), Qt::Key_F7);
    ASSERT_TRUE(entry("serviceCode")->isVisible());
    EXPECT_EQ(entry("serviceCode")->text(), QStringLiteral("11"));
    // Code 12 belongs to another service, so saving warns; the rest of the edit is still stored
    // under code 11, and service 12 is left untouched.
    entry("serviceCode")->setText(QStringLiteral("12"));
    entry("serviceName")->setText(QStringLiteral("عمل يك اصلاح شده"));
    press(form(), Qt::Key_F4);
    ASSERT_TRUE(waitFor([&] { return !modals.texts().isEmpty(); }));
    EXPECT_EQ(modals.texts(), QStringList{QStringLiteral("هشـــــــــدار|كد سرويس تكراري است! ")});
    EXPECT_EQ(count("code = 11 AND name = 'عمل يك اصلاح شده'"), 1);
    EXPECT_EQ(count("code = 12 AND name = 'عمل دو'"), 1);
    EXPECT_FALSE(panelOpen());
}

TEST_F(ServicesFormTest, GroupsChangeNameAndStateThroughTheirPanel)
{
    chooseGroup(1);
    // With the groups grid focused, F7 opens the group panel instead of the service panel.
    press(form(), Qt::Key_F7);
    ASSERT_TRUE(child<QWidget>(form(), "groupPanel")->isVisible());
    EXPECT_EQ(focusName(form()), QStringLiteral("groupName"));
    entry("groupName")->setText(QStringLiteral("سونو"));
    child<QCheckBox>(form(), "groupActive")->setChecked(false);
    press(form(), Qt::Key_F4);
    EXPECT_FALSE(child<QWidget>(form(), "groupPanel")->isVisible());
    // Row 1 shows the new name and the inactive label, stays current, and the focus returns to the
    // groups grid.
    EXPECT_EQ(cell(groups(), 1, 0), QStringLiteral("سونو"));
    EXPECT_EQ(cell(groups(), 1, 1), QStringLiteral("غير فعال"));
    EXPECT_EQ(groups()->currentIndex().row(), 1);
    EXPECT_EQ(focusName(form()), QStringLiteral("groupsGrid"));
}

}  // namespace

namespace {

// Pictures of the form for a person to look at (right-to-left layout, Persian shaping); written
// only when RADIOLOGY_SCREENSHOT_DIR names a folder.
TEST_F(ServicesFormTest, ScreenshotsForReview)
{
    const QString folder = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RADIOLOGY_SCREENSHOT_DIR to write the pictures";
    chooseGroup(0);
    // grab renders the form as it stands; the second picture is taken with the edit panel open for
    // service 1000.
    ASSERT_TRUE(form()->grab().save(folder + QStringLiteral("/services.png")));
    services()->setFocus();
    press(form(), Qt::Key_F7);
    ASSERT_TRUE(panelOpen());
    ASSERT_TRUE(form()->grab().save(folder + QStringLiteral("/services_panel.png")));
}

}  // namespace
