/*
 * Checks the shared report helpers. It covers checkPeriod's validation of a period's two dates and
 * the box its refusal names, and csv's quoting together with its guard against formula cells. On
 * both engines it also checks that a LIKE built from likeContaining and kLikeEscape matches typed
 * text literally. The first two tests need no database; the last inserts services with awkward
 * names and queries them.
 */
#include "reports/report_kit.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace reports;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

TEST(ReportKit, APeriodsDatesAreWholeAndValid)
{
    // An empty message means accepted, and field is then empty too. Otherwise field names the box
    // to return to: MEdit1 for the start, MEdit2 for the end. Blankness is checked before form, so
    // a blank start is reported as incomplete, not invalid. Each date part must be two digits with
    // nothing after, and day 31 passes in month 5 but not in month 7. An inverted period is blamed
    // on the start box.
    const struct {
        const char* from;
        const char* to;
        const char* message;  // empty: accepted
        const char* field;
    } cases[] = {
        {"03/05/01", "03/05/31", "", ""},
        {"  /  /  ", "03/05/31", "اطلاعات ورودي شما ناقص مي باشند", "MEdit1"},
        {"03/05/01", "", "اطلاعات ورودي شما ناقص مي باشند", "MEdit2"},
        {"03/13/01", "03/05/31", "تاريخ وارد شده نادرست مي باشد", "MEdit1"},
        {"03/05/01", "0x/05/31", "تاريخ وارد شده نادرست مي باشد", "MEdit2"},
        {"3/5/1", "03/05/31", "تاريخ وارد شده نادرست مي باشد", "MEdit1"},  // not the stored form
        {"03/07/31", "03/08/01", "تاريخ وارد شده نادرست مي باشد", "MEdit1"},
        {"03/05/01 or 1=1", "03/05/31", "تاريخ وارد شده نادرست مي باشد", "MEdit1"},
        {"03/05/01", "03/05/31;", "تاريخ وارد شده نادرست مي باشد", "MEdit2"},
        {"03/05/10", "03/05/10", "", ""},  // one day
        {"03/05/31", "03/05/01", "تاريخ شروع بعد از تاريخ پايان مي باشد", "MEdit1"},
        {"03/06/01", "03/05/31", "تاريخ شروع بعد از تاريخ پايان مي باشد", "MEdit1"},
        {"04/01/01", "03/12/30", "تاريخ شروع بعد از تاريخ پايان مي باشد", "MEdit1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const Status s = checkPeriod({c.from, c.to, Basis::Admission}, 14);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.field(), QString::fromUtf8(c.field));
    }
}

TEST(ReportKit, CsvQuotesOnlyWhatNeedsIt)
{
    Rows rows;
    rows.columns = {"radif", "name", "amount"};
    // 1500.0 is written as 1500. A field holding a comma, quote or newline is wrapped in quotes
    // with its inner quotes doubled. A null becomes an empty field, and each record ends in CRLF.
    rows.data = {{10, "علي, رضا", 1500.0}, {11, "a \"b\"", QVariant()}, {12, "x\ny", 2.5}};
    EXPECT_EQ(QString::fromUtf8(csv(rows, {"radif", "name", "amount"})),
              QString::fromUtf8("radif,name,amount\r\n10,\"علي, رضا\",1500\r\n11,\"a \"\"b\"\"\",\r\n"
                                "12,\"x\ny\",2.5\r\n"));
}

// A name typed as a formula must not run in the spreadsheet the list is opened in; amounts, even
// negative ones and ones read back as text, stay numbers.
TEST(ReportKit, CsvKeepsFormulasAsText)
{
    Rows rows;
    rows.columns = {"name", "amount"};
    // A text cell starting with =, +, -, @, tab or CR gets a leading apostrophe, and is then
    // quoted if it also holds a quote or CR. Text that reads as a number, such as "-2500" or
    // "+12.5", is left as it is. A lone - is no number, so it is prefixed in both columns. An =
    // further into the text, as in علي=رضا, changes nothing.
    rows.data = {{"=HYPERLINK(\"x\")", -3000}, {"+1+2", "-2500"}, {"-2+3", "+12.5"}, {"@SUM(A1)", -0.5},
                 {"\tcmd", QVariant()}, {"\rcmd", 0}, {"علي=رضا", "12-3"}, {"-", "-"}};
    EXPECT_EQ(QString::fromUtf8(csv(rows, {"name", "amount"})),
              QString::fromUtf8("name,amount\r\n"
                                "\"'=HYPERLINK(\"\"x\"\")\",-3000\r\n"
                                "'+1+2,-2500\r\n"
                                "'-2+3,+12.5\r\n"
                                "'@SUM(A1),-0.5\r\n"
                                "'\tcmd,\r\n"
                                "\"'\rcmd\",0\r\n"
                                "علي=رضا,12-3\r\n"
                                "'-,'-\r\n"));
}

namespace {

class ReportKitTest : public EngineTest {};

}  // namespace

// A name typed in a filter matches as typed: quotes, % and _ are plain characters.
TEST_P(ReportKitTest, ALikePatternMatchesTheTextLiterally)
{
    if (!t)
        return;
    for (const char* name : {"50% off", "a_b", "O'Neil", "back\\slash", "plain"})
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (?, ?, 1, 1)",
                              {int(qHash(QString::fromUtf8(name)) % 100000), QString::fromUtf8(name)}));
    const struct {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"%", {"50% off"}}, {"_", {"a_b"}}, {"'", {"O'Neil"}}, {"\\", {"back\\slash"}}, {"a", {"a_b", "back\\slash", "plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto rows = db().query("SELECT name FROM services WHERE name LIKE ?" + kLikeEscape + " ORDER BY name",
                               {likeContaining(QString::fromUtf8(c.typed))});
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList found;
        for (const QVariantList& r : rows->data)
            found << r[0].toString();
        EXPECT_EQ(found, c.found);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportKitTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
