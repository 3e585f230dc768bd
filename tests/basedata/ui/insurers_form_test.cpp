/*
 * Drives the TFmBimeh form, whose insurers grid lists organs_m rows and whose periods grid lists
 * periods with their deduct, subsidy and date range. Each grid opens its own entry panel from the
 * keyboard: with the grid focused, F2 opens it for a new row and F7 for the current row, and F4
 * saves the insurer panel and closes it. Checks that fail on save or when a box is left show one
 * message, a header followed by numbered problems. A screenshot test, skipped unless an
 * environment variable names a folder, saves pictures of the form and its panels.
 */
#include "basedata/ui/insurers_form.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/ui/mask_edit.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class InsurersFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // Every right and a logged-in session; SetUp builds and shows the form on empty tables,
        // and a test that needs rows stores them and then builds a new form.
        session_.CurrentRights = UserRights::all();
        session_.LoggedIn = true;
        form_ = std::make_unique<TFmBimeh>(session_);
        showActive(form_.get());
    }

    Database& db() { return test_.db(); }
    TFmBimeh* form() { return form_.get(); }
    QTableView* insurers() { return child<QTableView>(form(), "insurersGrid"); }
    QTableView* periods() { return child<QTableView>(form(), "periodsGrid"); }
    QLineEdit* entry(const char* name) { return child<QLineEdit>(form(), name); }
    // Display text of one cell, read through the grid's model.
    QString cell(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

    TestDatabase test_{Engine::Sqlite};
    Session session_{test_.db()};
    std::unique_ptr<TFmBimeh> form_;
};

TEST_F(InsurersFormTest, AnInsurerAndItsPeriodAreEnteredFromTheKeyboard)
{
    ModalWatch modals;
    insurers()->setFocus();
    // F2 opens the insurer panel because the insurers grid has the focus; the same key on the
    // periods grid opens the period panel below.
    press(form(), Qt::Key_F2);
    ASSERT_TRUE(child<QWidget>(form(), "insurerPanel")->isVisible());
    EXPECT_TRUE(child<QCheckBox>(form(), "insurerActive")->isChecked());
    EXPECT_EQ(focusName(form()), QStringLiteral("insurerName"));
    type(entry("insurerName"), QStringLiteral("تامين اجتماعي"));
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("Rcode_bimeh"));
    QTest::keyClicks(entry("Rcode_bimeh"), QStringLiteral("R77"));
    // F4 saves from inside the panel without leaving Rcode_bimeh; no message is expected, and the
    // failure report lists any that did come.
    press(form(), Qt::Key_F4);
    EXPECT_TRUE(modals.texts().isEmpty()) << modals.texts().join(u',').toStdString();
    EXPECT_FALSE(child<QWidget>(form(), "insurerPanel")->isVisible());
    ASSERT_EQ(insurers()->model()->rowCount(), 1);
    // The first insurer gets code 1, and column 2 shows its active state as text.
    EXPECT_EQ(cell(insurers(), 0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(insurers(), 0, 2), QStringLiteral("فعال"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT rcode_bimeh FROM organs_m WHERE code = 1"))->toString(),
              QStringLiteral("R77"));

    periods()->setFocus();
    press(form(), Qt::Key_F2);
    ASSERT_TRUE(child<QWidget>(form(), "periodPanel")->isVisible());
    EXPECT_EQ(focusName(form()), QStringLiteral("deduct"));
    // selectAll first, so the typed 70 replaces the value the deduct box was opened with instead
    // of being added to it.
    entry("deduct")->selectAll();
    QTest::keyClicks(entry("deduct"), QStringLiteral("70"));
    press(form(), Qt::Key_Return);
    entry("deductSalamat")->clear();  // an empty subsidy stores 0
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("fromDate"));

    // A wrong date is refused as the box is left, and the focus comes back to it.
    QTest::keyClicks(child<MaskEdit>(form(), "fromDate"), QStringLiteral("021301"));
    press(form(), Qt::Key_Return);
    // The refusal is shown after press returns, so the test waits for it; the recorded text joins
    // the header and the numbered problem with '|'.
    ASSERT_TRUE(waitFor([&] { return !modals.texts().isEmpty(); }));
    EXPECT_EQ(modals.texts(), QStringList{QStringLiteral(" قبل از ذخيره سازي اشكالات زيرا رفع نمائيد!|"
                                                         "1 ) تاريخ اشتباه است")});
    // The focus returns to fromDate only after the message, so this too is polled.
    ASSERT_TRUE(waitFor([&] { return focusName(form()) == QLatin1String("fromDate"); }));

    // A date typed with blanks is padded as it is left.
    child<MaskEdit>(form(), "fromDate")->setText(QStringLiteral("02/ 5/ 7"));
    press(form(), Qt::Key_Return);
    // Leaving the box pads each single digit with a zero, so 02/ 5/ 7 becomes 02/05/07, and then
    // the focus moves on.
    ASSERT_TRUE(waitFor([&] { return child<MaskEdit>(form(), "fromDate")->text() == QLatin1String("02/05/07"); }));
    EXPECT_EQ(focusName(form()), QStringLiteral("toDate"));
    QTest::keyClicks(child<MaskEdit>(form(), "toDate"), QStringLiteral("030101"));
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("periodSave"));
    // Return on periodSave saves the period and closes the panel.
    press(form(), Qt::Key_Return);

    ASSERT_TRUE(waitFor([&] { return !child<QWidget>(form(), "periodPanel")->isVisible(); }));
    // Still only the message from the refused date: the save added none.
    EXPECT_EQ(modals.texts().size(), 1);
    ASSERT_EQ(periods()->model()->rowCount(), 1);
    // Columns 0 to 3 are deduct, the subsidy, from and to; the cleared subsidy reads 0.
    EXPECT_EQ((QStringList{cell(periods(), 0, 0), cell(periods(), 0, 1), cell(periods(), 0, 2), cell(periods(), 0, 3)}),
              (QStringList{"70", "0", "02/05/07", "03/01/01"}));
    EXPECT_EQ(focusName(form()), QStringLiteral("periodsGrid"));
}

TEST_F(InsurersFormTest, ADuplicateNameIsListedAndNothingIsWritten)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO organs_m (code, name, active) VALUES (5, 'ارتش', 1)")));
    // The reassignment destroys the old form; the new one lists the inserted insurer 5.
    form_ = std::make_unique<TFmBimeh>(session_);
    showActive(form_.get());
    ModalWatch modals;
    insurers()->setFocus();
    press(form(), Qt::Key_F2);
    entry("insurerName")->setText(QStringLiteral("ارتش"));
    press(form(), Qt::Key_F4);
    ASSERT_TRUE(waitFor([&] { return !modals.texts().isEmpty(); }));
    // The duplicate name is reported as problem 1, the panel stays open, and no row is added.
    EXPECT_EQ(modals.texts().first(), QStringLiteral(" قبل از ذخيره سازي اشكالات زيرا رفع نمائيد!|1 ) اطلاعات تكراري است"));
    EXPECT_TRUE(child<QWidget>(form(), "insurerPanel")->isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM organs_m"))->toInt(), 1);

    // Editing keeps the code and may keep the name.
    press(form(), Qt::Key_F6);
    press(form(), Qt::Key_F7);
    EXPECT_EQ(entry("insurerName")->text(), QStringLiteral("ارتش"));
    entry("PathName")->setText(QStringLiteral("/claims/artesh.txt"));
    // Saving the edit under its own unchanged name passes the duplicate check and writes the new
    // pathname to row 5.
    press(form(), Qt::Key_F4);
    EXPECT_FALSE(child<QWidget>(form(), "insurerPanel")->isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT pathname FROM organs_m WHERE code = 5"))->toString(),
              QStringLiteral("/claims/artesh.txt"));
}

}  // namespace

namespace {

// Pictures of the form for a person to look at; written only when RADIOLOGY_SCREENSHOT_DIR names
// a folder.
TEST_F(InsurersFormTest, ScreenshotsForReview)
{
    const QString folder = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RADIOLOGY_SCREENSHOT_DIR to write the pictures";
    // Three insurers, one inactive, and two periods for insurer 1 give the pictures rows to show.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO organs_m (code, name, active) VALUES (1, 'تامين اجتماعي', 1), (2, 'خدمات درماني', 1), "
        "(3, 'نيروهاي مسلح', 0)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO organs_s (code, deduct, deduct_salamat, from_d, to_d) VALUES "
                                         "(1, 70, 0, '02/01/01', '03/01/01'), (1, 90, 10, '03/01/01', '04/01/01')")));
    form_ = std::make_unique<TFmBimeh>(session_);
    showActive(form_.get());
    // grab() renders the form into a pixmap that is saved as PNG; a failed save fails the test.
    ASSERT_TRUE(form()->grab().save(folder + QStringLiteral("/insurers.png")));
    periods()->setFocus();
    // F7 on each grid opens that grid's panel for the current row; F6 is pressed between the two
    // panel pictures.
    press(form(), Qt::Key_F7);
    ASSERT_TRUE(form()->grab().save(folder + QStringLiteral("/insurers_period_panel.png")));
    press(form(), Qt::Key_F6);
    insurers()->setFocus();
    press(form(), Qt::Key_F7);
    ASSERT_TRUE(form()->grab().save(folder + QStringLiteral("/insurers_panel.png")));
}

}  // namespace
