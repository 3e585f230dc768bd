/*
 * Checks the store shared by the code tables against one table of cases, run on every table kind
 * and on both engines. Each case empties the table, adds its starting rows, carries out one save,
 * edit or delete, and compares the resulting status (refusal text and field) and the listed rows
 * with the expected ones. Further tests cover a row number kept across an edit, name search that
 * treats Arabic and Persian letter forms and digits alike while taking pattern characters
 * literally, codes that do not fit the film column, and which rights allow changes.
 */
#include "basedata/code_table.h"

#include "basedata/user_store.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

namespace text = code_table_text;

// What a row holds, as compared after each command. The doctor flag only counts where the table
// keeps one.
struct Row {
    QString code;
    QString name;
    bool active = true;
    bool doctor = false;
    bool operator==(const Row&) const = default;
};

// gtest calls this to print a Row in a failed comparison instead of dumping its bytes.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << "{" << r.code.toStdString() << ", " << r.name.toStdString() << ", active " << r.active << ", doctor "
        << r.doctor << "}";
}

enum class Op { Save, Edit, Delete };

// One command on one table: the starting rows, the entry given to the command, the expected
// refusal, and the rows listed afterwards.
struct Case {
    const char* what;
    std::vector<Row> before;
    Op op;
    Row entry;
    QString refusal;   // empty: the command is carried out
    QString field;     // the control a refusal points at
    bool removed = false;  // for a delete carried out: whether a row went
    std::vector<Row> after;
};

const QString kA = QStringLiteral("الف");
const QString kB = QStringLiteral("ب");

// One behaviour table for the six code tables.
const std::vector<Case>& cases()
{
    // Fields in order: description, starting rows, command, entry, refusal, refused field,
    // removed, expected rows. For example the second case saves code 1 when 1 exists: refused with
    // codeExists on "code", and the table still lists only {"1", kA}.
    static const std::vector<Case> all{
        {"save of a new code stores it", {{"1", kA}}, Op::Save, {"2", kB, false, true}, {}, {}, false,
         {{"1", kA}, {"2", kB, false, true}}},
        {"save of a code that is there is refused and changes nothing", {{"1", kA}}, Op::Save, {"1", kB, false, true},
         text::codeExists, "code", false, {{"1", kA}}},
        {"save without a code is refused", {}, Op::Save, {"", kB}, text::incompleteOnSave, "code", false, {}},
        {"save of a blank name is refused", {}, Op::Save, {"3", "  "}, text::incompleteOnSave, "name", false, {}},
        {"save takes Persian digits as the code", {}, Op::Save, {"۱۲", kB}, {}, {}, false, {{"12", kB}}},
        {"edit of a code that is there changes it in place", {{"1", kA}, {"2", kA}}, Op::Edit, {"1", kB, false, true},
         {}, {}, false, {{"1", kB, false, true}, {"2", kA}}},
        {"edit of a code that is not there adds it", {{"1", kA}}, Op::Edit, {"5", kB}, {}, {}, false,
         {{"1", kA}, {"5", kB}}},
        {"edit without a name is refused", {{"1", kA}}, Op::Edit, {"1", ""}, text::incomplete, "name", false,
         {{"1", kA}}},
        {"delete of a code that is there removes it", {{"1", kA}, {"2", kB}}, Op::Delete, {"1", kA}, {}, {}, true,
         {{"2", kB}}},
        {"delete of a code that is not there does nothing", {{"1", kA}}, Op::Delete, {"7", kB}, {}, {}, false,
         {{"1", kA}}},
        {"delete without a name is refused", {{"1", kA}}, Op::Delete, {"1", ""}, text::incomplete, "name", false,
         {{"1", kA}}},
    };
    return all;
}

// Turns a compared Row into the entry the store takes; the entry's fifth field, which Row leaves
// out, is passed as 0.
CodeEntry entryOf(const Row& r) { return CodeEntry{r.code, r.name, r.active, r.doctor, 0}; }

class CodeTableTest : public EngineTest {
protected:
    // A failed listing is recorded as a test failure and yields an empty vector; only the four
    // compared fields are kept from each entry.
    std::vector<Row> rowsOf(CodeTableStore& store)
    {
        auto rows = store.list();
        EXPECT_TRUE(rows) << rows.message().toStdString();
        std::vector<Row> out;
        if (rows)
            for (const CodeEntry& e : *rows)
                out.push_back({e.code, e.name, e.active, e.doctor});
        return out;
    }
};

TEST_P(CodeTableTest, BehaviourTableOnEveryTable)
{
    for (CodeTable::Kind kind : CodeTable::kinds()) {
        const CodeTable& table = CodeTable::of(kind);
        CodeTableStore store(db(), table);
        // On a table without a doctor column the expected rows have doctor cleared: the first
        // case's {"2", kB, false, true} becomes {"2", kB, false, false}.
        const bool hasDoctor = !table.doctorColumn.isEmpty();
        auto expected = [&](std::vector<Row> rows) {
            for (Row& r : rows)
                r.doctor = r.doctor && hasDoctor;
            return rows;
        };
        for (const Case& c : cases()) {
            SCOPED_TRACE(table.table.toStdString() + ": " + c.what);
            // The table is emptied before each case so no case sees rows another one left.
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM ") + table.table));
            for (const Row& r : c.before)
                ASSERT_TRUE(store.add(entryOf(r)));

            Status done;
            bool removed = false;
            switch (c.op) {
            case Op::Save: done = store.add(entryOf(c.entry)); break;
            case Op::Edit: done = store.update(entryOf(c.entry)); break;
            case Op::Delete: {
                auto r = store.remove(entryOf(c.entry));
                // remove reports success plus whether a row went; removed is true only when the
                // call succeeded and said so.
                done = r ? Status::success() : r.status();
                removed = r && *r;
                break;
            }
            }
            if (c.refusal.isEmpty()) {
                EXPECT_TRUE(done) << done.message().toStdString();
            } else {
                // A refusal must be a user-facing one, not a system failure, with the exact
                // message and the control it points at.
                EXPECT_FALSE(done.ok());
                EXPECT_FALSE(done.isSystemFailure());
                EXPECT_EQ(done.message(), c.refusal);
                EXPECT_EQ(done.field(), c.field);
            }
            // Whether a row went is only defined for deletes that were carried out.
            if (c.op == Op::Delete && c.refusal.isEmpty()) {
                EXPECT_EQ(removed, c.removed);
            }
            EXPECT_EQ(rowsOf(store), expected(c.after));
        }
    }
}

// The row number a speciality carries survives an edit: the row is changed, never replaced.
TEST_P(CodeTableTest, EditKeepsTheRowNumber)
{
    CodeTableStore store(db(), CodeTable::of(CodeTable::Kind::Specialities));
    ASSERT_TRUE(store.add({"4", kA}));
    ASSERT_TRUE(store.add({"9", kB}));
    auto before = store.find("4");
    ASSERT_TRUE(before && *before);
    ASSERT_TRUE(store.update({"4", kB, false}));
    auto after = store.find("4");
    ASSERT_TRUE(after && *after);
    // The edited row keeps the number it was given on add.
    EXPECT_EQ((*after)->row, (*before)->row);
    EXPECT_EQ((*after)->name, kB);
    EXPECT_FALSE((*after)->active);
}

// Old rows typed on an Arabic keyboard are found by names typed on a Persian one, and the
// pattern characters typed match only themselves.
TEST_P(CodeTableTest, NamesNarrowInOneLetterForm)
{
    CodeTableStore store(db(), CodeTable::of(CodeTable::Kind::DiscountGivers));
    ASSERT_TRUE(store.add({"1", QStringLiteral("بنياد كودك")}));  // Arabic yeh and kaf
    ASSERT_TRUE(store.add({"2", QStringLiteral("هلال احمر")}));
    ASSERT_TRUE(store.add({"3", QStringLiteral("تخفيف 50%")}));
    ASSERT_TRUE(store.add({"4", QStringLiteral("تخفيف 500")}));

    auto codes = [&](const QString& typed) {
        QStringList out;
        auto rows = store.list(typed);
        EXPECT_TRUE(rows) << rows.message().toStdString();
        if (rows)
            for (const CodeEntry& e : *rows)
                out << e.code;
        return out;
    };
    EXPECT_EQ(codes(QStringLiteral("کودک")), QStringList{"1"});
    EXPECT_EQ(codes(QStringLiteral("بنیاد")), QStringList{"1"});
    // The % is taken literally, so "0%" matches "تخفيف 50%" and not "تخفيف 500".
    EXPECT_EQ(codes(QStringLiteral("0%")), QStringList{"3"});
    // Persian ۵۰ is read as 50 and matches inside both 50% and 500.
    EXPECT_EQ(codes(QStringLiteral("۵۰")), (QStringList{"3", "4"}));
    // An empty search lists all four rows, in code order.
    EXPECT_EQ(codes(QString()), (QStringList{"1", "2", "3", "4"}));
}

TEST_P(CodeTableTest, CodesThatDoNotFitTheColumnAreRefused)
{
    CodeTableStore films(db(), CodeTable::of(CodeTable::Kind::Films));
    // A ten-digit code and a code with a letter are both refused, and the refused code is not
    // stored.
    EXPECT_EQ(films.add({"1234567890", kA}).message(), text::incompleteOnSave);
    EXPECT_EQ(films.add({"12a", kA}).message(), text::incompleteOnSave);
    auto none = films.find("12a");
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

INSTANTIATE_TEST_SUITE_P(Engines, CodeTableTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// The commands carry the right of the menu item that opens the form: base data for all but the
// wards, which the system menu offers to every user.
TEST(CodeTableRights, FollowTheMenu)
{
    // Default rights hold nothing; sono holds only normalS. Without rights only the wards may
    // change; normalS alone allows every table.
    UserRights none;
    UserRights sono;
    sono.normalS = true;
    // The database only serves to build the stores; mayChange is judged from the rights given.
    TestDatabase unused(Engine::Sqlite);
    for (CodeTable::Kind kind : CodeTable::kinds()) {
        const CodeTable& table = CodeTable::of(kind);
        SCOPED_TRACE(table.table.toStdString());
        CodeTableStore store(unused.db(), table);
        EXPECT_EQ(store.mayChange(none), kind == CodeTable::Kind::Wards);
        EXPECT_TRUE(store.mayChange(sono));
    }
}

}  // namespace
