/*
 * Drives each code-table form offscreen through its boxes, keys and actions against a freshly
 * installed SQLite schema, then checks both what the form shows and what CodeTableStore holds. The
 * parameterised fixture builds one CodeTableForm per kind from CodeTable::kinds(), over a
 * logged-in session with every right, and shows it before each test. The tests type codes and
 * leave the code box with Return or Tab so that the form looks the code up, then read the enabled
 * state of the save, edit and delete actions. One plain test checks the table names and the object
 * name that the named form classes report.
 */
#include "basedata/ui/code_table_form.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace text = code_table_text;

// Names each parameterised instance after its form's formName, so a failure report shows which
// form broke; gtest needs these names to be distinct and made only of letters, digits and
// underscores.
std::string kindName(const ::testing::TestParamInfo<CodeTable::Kind>& info)
{
    return CodeTable::of(info.param).formName.toStdString();
}

// Each of the six forms, driven offscreen through its controls and keys.
class CodeTableFormTest : public ::testing::TestWithParam<CodeTable::Kind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        // The schema is installed in every SetUp, so each test and each form kind starts on empty
        // tables.
        auto installed = SchemaInstaller::install(db());
        ASSERT_TRUE(installed) << installed.message().toStdString();
        session_ = std::make_unique<Session>(db());
        session_->LoggedIn = true;
        session_->CurrentRights = UserRights::all();
        // The form takes the session by reference, which is why session_ is declared before form_:
        // members are destroyed in reverse order, so the form goes before the session it uses.
        form_ = std::make_unique<CodeTableForm>(*session_, table());
        showActive(form_.get());
    }

    const CodeTable& table() const { return CodeTable::of(GetParam()); }
    Database& db() { return test_.db(); }
    CodeTableStore store() { return CodeTableStore(db(), table()); }
    CodeTableForm* form() { return form_.get(); }
    QLineEdit* entry(const char* name) { return child<QLineEdit>(form(), name); }
    bool enabled(const char* action) { return child<QAction>(form(), action)->isEnabled(); }
    void trigger(const char* action) { child<QAction>(form(), action)->trigger(); }
    // Row count of the grid's model, used to check that save, edit and delete refresh the grid.
    int gridRows() { return child<QTableView>(form(), "grid")->model()->rowCount(); }

    // The look-up's own result is checked first, so a database error fails the test; the inner
    // optional it returns is empty when no entry has this code, which lets callers assert absence
    // as well as presence.
    std::optional<CodeEntry> stored(const char* code)
    {
        auto found = store().find(QString::fromLatin1(code));
        EXPECT_TRUE(found);
        return found ? *found : std::nullopt;
    }

    // Focus goes to the code box first so the key clicks land there and a following Return or Tab
    // leaves it and starts the look-up; clearing drops any code left from an earlier step.
    void typeCode(const char* code)
    {
        entry("code")->setFocus();
        entry("code")->clear();
        // Key clicks rather than setText, so the form receives real key events as it would from a
        // user.
        QTest::keyClicks(entry("code"), QString::fromLatin1(code));
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<CodeTableForm> form_;
};

TEST_P(CodeTableFormTest, SaveEditAndDeleteFromTheKeyboard)
{
    ModalWatch messages;
    EXPECT_EQ(form()->windowTitle(), table().caption);
    EXPECT_EQ(form()->layoutDirection(), Qt::RightToLeft);
    // The wards form keeps delete on its tool bar and menu only.
    EXPECT_EQ(child<QPushButton>(form(), "deleteButton")->isVisibleTo(form()), table().deleteButtonShown);

    // A new code: Enter leaves the code box, the look-up finds nothing and offers only save.
    typeCode("7");
    press(form(), Qt::Key_Return);
    EXPECT_EQ(focusName(form()), QStringLiteral("active"));
    EXPECT_TRUE(enabled("saveAction"));
    EXPECT_FALSE(enabled("editAction"));
    EXPECT_FALSE(enabled("deleteAction"));
    press(form(), Qt::Key_Return);
    ASSERT_EQ(focusName(form()), QStringLiteral("name"));
    type(entry("name"), QStringLiteral("رادیولوژی"));
    // Return is pressed until saveButton has the focus, at most three times, so the test does not
    // fix how many controls lie between the name box and save; if three presses are not enough,
    // the ASSERT below stops the test.
    for (int i = 0; i < 3 && focusName(form()) != QStringLiteral("saveButton"); ++i)
        press(form(), Qt::Key_Return);
    ASSERT_EQ(focusName(form()), QStringLiteral("saveButton"));
    press(form(), Qt::Key_Return);

    EXPECT_EQ(messages.texts(), QStringList{text::saved});
    ASSERT_TRUE(stored("7"));
    EXPECT_EQ(stored("7")->name, QStringLiteral("رادیولوژی"));
    // The active box was passed over with Return and never touched, so a new entry starts out
    // active.
    EXPECT_TRUE(stored("7")->active);
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(entry("code")->text(), QString());
    EXPECT_EQ(focusName(form()), QStringLiteral("code"));

    // The same code again: found, so only edit and delete.
    messages.clear();
    typeCode("7");
    // Tab leaves the code box just as Return does and runs the same look-up, which finds 7 and
    // fills the name box from the stored entry.
    press(form(), Qt::Key_Tab);
    EXPECT_EQ(entry("name")->text(), QStringLiteral("رادیولوژی"));
    EXPECT_FALSE(enabled("saveAction"));
    EXPECT_TRUE(enabled("editAction"));
    entry("name")->setText(QStringLiteral("سونو"));
    child<QCheckBox>(form(), "active")->setChecked(false);
    // The action is triggered directly, not through a key or button, so only the form's edit
    // handling is exercised.
    trigger("editAction");
    EXPECT_EQ(messages.texts(), QStringList{text::edited});
    ASSERT_TRUE(stored("7"));
    EXPECT_EQ(stored("7")->name, QStringLiteral("سونو"));
    EXPECT_FALSE(stored("7")->active);
    // Editing rewrites the stored entry in place, so the grid still has one row.
    EXPECT_EQ(gridRows(), 1);

    // Delete asks nothing.
    messages.clear();
    typeCode("7");
    press(form(), Qt::Key_Tab);
    trigger("deleteAction");
    EXPECT_EQ(messages.texts(), QStringList{text::deleted});
    EXPECT_FALSE(stored("7"));
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(entry("name")->text(), QString());
}

TEST_P(CodeTableFormTest, RefusalsLeaveTheBoxesAsTyped)
{
    // Entry 3 is stored before any look-up runs, so it is the store, not the form's offered
    // actions, that has to refuse the duplicate below.
    ASSERT_TRUE(store().add({"3", QStringLiteral("قبلي")}));
    ModalWatch messages;

    // Save from the menu while the code box still has the focus: the look-up has not run, so
    // save is still offered; the store refuses the existing code.
    typeCode("3");
    entry("name")->setText(QStringLiteral("تازه"));
    trigger("saveAction");
    EXPECT_EQ(messages.texts(), QStringList{text::codeExists});
    // The stored name is unchanged while the typed name stays in its box, so the user can correct
    // the entry without retyping it.
    EXPECT_EQ(stored("3")->name, QStringLiteral("قبلي"));
    EXPECT_EQ(entry("name")->text(), QStringLiteral("تازه"));

    messages.clear();
    // Code 4 is unknown, so save stays offered after Tab; the refusal then comes from the form's
    // check for missing input, not from the store, and the focus is sent to the name box.
    typeCode("4");
    press(form(), Qt::Key_Tab);
    trigger("saveAction");
    EXPECT_EQ(messages.texts(), QStringList{text::incompleteOnSave});
    EXPECT_EQ(focusName(form()), QStringLiteral("name"));
    EXPECT_EQ(entry("code")->text(), QStringLiteral("4"));
    EXPECT_FALSE(stored("4"));
}

TEST_P(CodeTableFormTest, AGridClickChoosesTheRow)
{
    // The third and fourth fields come back below as the active box, unchecked, and the t_or_d
    // box, checked.
    CodeEntry doctor{"12", QStringLiteral("دکتر"), false, true};
    ASSERT_TRUE(store().add(doctor));
    form()->hide();
    showActive(form());  // showing again reads the table again
    auto* grid = child<QTableView>(form(), "grid");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // A left click in the second column of the first row loads that row into the boxes; the row's
    // code then counts as found, so save is off and delete is on.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_EQ(entry("code")->text(), QStringLiteral("12"));
    EXPECT_EQ(entry("name")->text(), QStringLiteral("دکتر"));
    EXPECT_FALSE(child<QCheckBox>(form(), "active")->isChecked());
    // t_or_d is read only for tables that have a doctorColumn.
    if (!table().doctorColumn.isEmpty()) {
        EXPECT_TRUE(child<QCheckBox>(form(), "t_or_d")->isChecked());
    }
    EXPECT_FALSE(enabled("saveAction"));
    EXPECT_TRUE(enabled("deleteAction"));
}

// A film size keeps its order in the right-to-left grid; the name box and the table keep the name
// as typed.
TEST_P(CodeTableFormTest, LeftToRightNamesKeepTheirOrderInTheGrid)
{
    const QString size = QStringLiteral("18×24");
    ASSERT_TRUE(store().add(CodeEntry{"3", size, true, false}));
    form()->hide();
    showActive(form());
    auto* grid = child<QTableView>(form(), "grid");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Finds the grid column that shows the name by scanning the table's column list; the last
    // match wins, and -1 means there is none, which the ASSERT refuses.
    int nameColumn = -1;
    for (int c = 0; c < table().grid.size(); ++c)
        if (table().grid[c].shown == CodeTable::Shown::Name)
            nameColumn = c;
    ASSERT_GE(nameColumn, 0);
    // The grid's display text wraps the name in U+2066 (left-to-right isolate) and U+2069 (pop
    // directional isolate), so 18×24 is not reordered inside the right-to-left grid.
    EXPECT_EQ(grid->model()->index(0, nameColumn).data().toString(), QChar(0x2066) + size + QChar(0x2069));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    // The isolate marks appear only in the grid's display text: loading the row by a click gives
    // the name box the bare text, and the store still holds the name as it was added.
    EXPECT_EQ(entry("name")->text(), size);
    EXPECT_EQ(stored("3")->name, size);
}

// Runs every TEST_P above once for each kind that CodeTable::kinds() returns.
INSTANTIATE_TEST_SUITE_P(Forms, CodeTableFormTest, ::testing::ValuesIn(CodeTable::kinds()), kindName);

TEST(CodeTableFormNames, TheSixFormsKeepTheirNames)
{
    // Needs no login and shows no form: it only constructs each form and reads the table it is
    // bound to.
    TestDatabase test(Engine::Sqlite);
    ASSERT_TRUE(test.ready());
    ASSERT_TRUE(SchemaInstaller::install(test.db()));
    Session session(test.db());
    EXPECT_EQ(Tcode_takhfif(session).table().table, QStringLiteral("takhfif"));
    EXPECT_EQ(Tplace(session).table().table, QStringLiteral("place"));
    EXPECT_EQ(Tcode_film(session).table().table, QStringLiteral("film"));
    EXPECT_EQ(Tcode_mojry_s(session).table().table, QStringLiteral("g_aks"));
    EXPECT_EQ(Tcode_mojry_sS(session).table().table, QStringLiteral("g_aks2"));
    // TFrmTakhasos is checked by its object name instead of by a table.
    EXPECT_EQ(TFrmTakhasos(session).objectName(), QStringLiteral("TFrmTakhasos"));
}

}  // namespace
