/*
 * Drives the family-name search window and the file-lines list through their widgets, on a SQLite
 * test database. SetUp installs the schema and seeds four patients who differ in opening date, in
 * outpatient or inpatient kind, and in Arabic or Persian letters in the family name, then builds
 * the search window on the session. The tests show the window and work its date boxes, sort choice
 * and grid keys as a user would. They read the result back as the file numbers in the grid's first
 * column, in grid order.
 */
#include "reception/ui/family_search.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "reception/line_display.h"
#include "shell/ui/line_list.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class FamilySearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        session_ = std::make_unique<Session>(db());
        // Patients seeded as opened today must match the dates the window fills in, so both come
        // from the same server date.
        today_ = *session_->ServerDate();
        patient(1, QStringLiteral("علي"), QStringLiteral("كريمي"), 1, today_);
        // Opened long ago and written with Persian letters, unlike patients 1 and 4.
        patient(2, QStringLiteral("مريم"), QStringLiteral("کریمی"), 1, QStringLiteral("01/01/01"));
        patient(3, QStringLiteral("سارا"), QStringLiteral("کرمانی"), 1, today_);
        patient(4, QStringLiteral("رضا"), QStringLiteral("كريمي"), 0, today_);  // inpatient
        search_ = std::make_unique<Tfind_familyB>(*session_);
    }
    void patient(int rid, const QString& name, const QString& family, int kind, const QString& opened)
    {
        // The file number is used as the register's pid too, which links the register row to the
        // bimar row below.
        ASSERT_TRUE(db().exec("INSERT INTO register (rid, pid, from_date, bimar_kind, ins_code) VALUES (?, ?, ?, ?, 0)",
                              {rid, rid, opened, kind}));
        ASSERT_TRUE(db().exec("INSERT INTO bimar (pid_s, name, family) VALUES (?, ?, ?)", {rid, name, family}));
    }
    QStringList listed()
    {
        QStringList files;
        // Column 0 holds the file number; rows are read in the grid's order, so a comparison also
        // checks the sort.
        QAbstractItemModel* m = child<QTableView>(search_.get(), "DBGrid1")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            files << m->index(r, 0).data().toString();
        return files;
    }
    Database& db() { return test_.db(); }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tfind_familyB> search_;
    QString today_;
};

TEST_F(FamilySearchTest, SearchesByNameAndDateAndNarrowsAsTheUserTypesInTheGrid)
{
    search_->showSearch();
    ASSERT_TRUE(QTest::qWaitForWindowActive(search_.get()));
    // The search opens with focus in the name box and both dates set to today.
    EXPECT_EQ(focusName(search_.get()), QStringLiteral("Edit1"));
    EXPECT_EQ(child<QLineEdit>(search_.get(), "MaskEdit1")->text(), today_);
    EXPECT_EQ(child<QLineEdit>(search_.get(), "MaskEdit2")->text(), today_);

    // Today's outpatients: the one opened long ago and the inpatient are not listed.
    child<QPushButton>(search_.get(), "btnView")->click();
    EXPECT_EQ(listed(), (QStringList{"1", "3"}));  // by family name

    // Without dates, a name typed with Persian letters finds the old Arabic ones.
    child<QLineEdit>(search_.get(), "MaskEdit1")->clear();
    child<QLineEdit>(search_.get(), "MaskEdit2")->clear();
    child<QComboBox>(search_.get(), "ComboBox1")->setCurrentIndex(2);  // by file number
    child<QPushButton>(search_.get(), "btnView")->click();
    // Without dates the old file 2 is found too, while the inpatient stays out.
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    QTableView* grid = child<QTableView>(search_.get(), "DBGrid1");
    grid->setFocus();
    // Keys typed in the grid go to Edit1 and filter the list; this prefix matches the families of
    // files 1 and 2 but not that of file 3.
    type(grid, QStringLiteral("کری"));
    EXPECT_EQ(child<QLineEdit>(search_.get(), "Edit1")->text(), QStringLiteral("کری"));
    EXPECT_EQ(listed(), (QStringList{"1", "2"}));
    // Removing a letter widens the filter again and brings file 3 back.
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));

    // Enter on a row hands its file back and closes the search.
    QSignalSpy picked(search_.get(), &Tfind_familyB::filePicked);
    // Row 1 in file-number order is file 2.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toLongLong(), 2);
    EXPECT_FALSE(search_->isVisible());
}

TEST_F(FamilySearchTest, AWrongDateIsReportedAndKeepsTheFocus)
{
    search_->showSearch();
    ASSERT_TRUE(QTest::qWaitForWindowActive(search_.get()));
    ModalWatch messages;
    QLineEdit* from = child<QLineEdit>(search_.get(), "MaskEdit1");
    from->setFocus();
    // Month 13 is out of range; the blank in the year is padded to a zero when the box is left.
    from->setText(QStringLiteral("03/13/ 1"));
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("تاريخ وارد شده نادرست مي باشد")});
    EXPECT_EQ(from->text(), QStringLiteral("03/13/01"));
    // Focus stays in the bad box so the date can be corrected.
    EXPECT_EQ(focusName(search_.get()), QStringLiteral("MaskEdit1"));
}

TEST(FileLinesList, PicksTheChosenLineOrNone)
{
    std::vector<ServiceLine> lines(2);
    lines[0].prescription = 7;
    lines[0].date = "03/02/01";
    lines[0].time = "10:00";
    lines[0].serviceName = QStringLiteral("گرافي قفسه سينه");
    lines[0].row = 11;
    lines[1].prescription = 8;
    lines[1].date = "03/02/02";
    lines[1].time = "11:30";
    lines[1].serviceName = QStringLiteral("گرافي جمجمه");
    lines[1].row = 12;
    {
        Tbimeh list(LineDisplay::listRows(lines));
        showActive(&list);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("ليست گرافي هاي اين بيمار"));
        // Down moves from the first row to the second, so Return chooses index 1.
        press(&list, Qt::Key_Down);
        press(&list, Qt::Key_Return);
        ASSERT_TRUE(list.chosen());
        EXPECT_EQ(*list.chosen(), 1);
    }
    {
        Tbimeh list(LineDisplay::listRows(lines));
        showActive(&list);
        // F10 closes the list without a choice.
        press(&list, Qt::Key_F10);
        EXPECT_FALSE(list.chosen());
        EXPECT_FALSE(list.isVisible());
    }
}

}  // namespace
