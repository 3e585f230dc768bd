/*
 * Tests LookupQuery on both engines. Each test fills code tables built from the schema catalogue,
 * then asks LookupQuery to list rows for a LookupRequest and a typed text, and compares the codes
 * picked from those rows. The fixture's SetUp creates six tables and one view for the engine under
 * test. Its helpers exec() and service() insert rows and fail the test on any database error.
 * codes() runs list() and then picked() on each row, so the checks read as lists of codes. The
 * last test calls the static LookupQuery::statement with no database, for requests it must refuse.
 */
#include "database/schema_catalogue.h"
#include "shell/lookup_query.h"
#include "support/test_database.h"

#include <QSet>
#include <gtest/gtest.h>

using schema::SchemaCatalogue;

namespace {

class LookupQueryTest : public EngineTest {
protected:
    void SetUp() override
    {
        // If openDatabase fails, SetUp returns without creating any table.
        if (!openDatabase(false))
            return;
        for (const char* name : {"services", "film", "t_user", "tbl_rvu_total", "pasokh_n", "pasokh_n2"})
            exec(SchemaCatalogue::createTable(*SchemaCatalogue::table(name), GetParam()));
        // The view comes after the loop because the answer-template test shows it lists the rows
        // of pasokh_n and pasokh_n2, so both must exist first.
        exec(SchemaCatalogue::createView(*SchemaCatalogue::view("pasokh_n3"), GetParam()));
    }

    // ASSERT_TRUE in a void helper returns only from the helper, not from the test. A failed
    // statement is still recorded, with its SQL and the database's message.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        auto r = db().exec(sql, values);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.message().toStdString();
    }

    // The defaults of tcode 1 and active 1 put a row inside a filter of active rows in group 0 or
    // 1.
    void service(int code, const QString& name, int tcode = 1, int active = 1)
    {
        exec("INSERT INTO services (code, name, tcode, active) VALUES (?, ?, ?, ?)", {code, name, tcode, active});
    }

    // The codes listed for `typed`, in the list's order.
    QStringList codes(const LookupRequest& request, const QString& typed)
    {
        auto rows = LookupQuery(db()).list(request, typed);
        // EXPECT rather than ASSERT lets codes() still return a list, empty on failure, so the
        // caller's comparison fails as well.
        EXPECT_TRUE(rows.ok()) << rows.message().toStdString();
        QStringList out;
        // Row i is turned into its code by picked(), so the result keeps the order list() gave.
        if (rows.ok())
            for (int i = 0; i < rows->size(); ++i)
                out << LookupQuery::picked(request, *rows, i).code;
        return out;
    }

    // Used where only which rows match is checked, not their order.
    static QSet<QString> set(const QStringList& codes) { return QSet<QString>(codes.begin(), codes.end()); }
};

// Each typed text must match rows stored with the other keyboard's letters or digits. For example,
// "گرافی" finds row 3 (Persian yeh) and row 6 (alef maksura) in the middle of their names.
TEST_P(LookupQueryTest, TypedTextMatchesWhicheverKeyboardTypedEitherSide)
{
    service(1, QStringLiteral("پرتو نگاري ريه"));   // Arabic yeh, as old rows hold it
    service(2, QStringLiteral("سی تی اسکن"));       // Persian yeh and kaf
    service(3, QStringLiteral("رادیوگرافی ۱۲"));    // Persian digits
    service(4, QStringLiteral("MRI 12"));
    service(5, QStringLiteral("كليه ٣"));           // Arabic kaf, Arabic-Indic digit
    service(6, QStringLiteral("سونوگرافى"));        // final yeh as alef maksura

    const LookupRequest services{.table = "services"};
    const struct {
        const char* typed;
        QSet<QString> expected;
    } cases[] = {
        {"ریه", {"1"}},        // Persian yeh finds the Arabic one
        {"ريه", {"1"}},        // and Arabic finds Arabic
        {"اسكن", {"2"}},       // Arabic kaf finds the Persian one
        {"سي تي", {"2"}},
        {"12", {"3", "4"}},    // ASCII digits find Persian ones
        {"۱۲", {"3", "4"}},    // and Persian digits ASCII ones
        {"٣", {"5"}},
        {"کلیه 3", {"5"}},
        {"گرافی", {"3", "6"}},
        {"mri", {"4"}},        // Latin letters without regard to case, on both engines
    };
    // "12" must find both row 3, stored with Persian digits, and row 4, stored with ASCII ones.
    for (const auto& c : cases)
        EXPECT_EQ(set(codes(services, QString::fromUtf8(c.typed))), c.expected) << c.typed;
}

// Characters special to LIKE patterns or SQL quoting must match only themselves. "%" finds "50%
// off" but not "500 off", "_" finds "a_b" but not "axb", and "k\s" finds only the row with a real
// backslash.
TEST_P(LookupQueryTest, QuotesPercentUnderscoreAndBackslashMatchLiterally)
{
    service(1, "50% off");
    service(2, "500 off");
    service(3, "a_b");
    service(4, "axb");
    service(5, "O'Brien");
    service(6, "back\\slash");
    service(7, "backXslash");

    const LookupRequest services{.table = "services"};
    const struct {
        QString typed;
        QSet<QString> expected;
    } cases[] = {
        {"0%", {"1"}}, {"%", {"1"}}, {"a_b", {"3"}}, {"_", {"3"}}, {"'", {"5"}},
        {"o'b", {"5"}}, {"k\\s", {"6"}}, {"\\", {"6"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set(codes(services, c.typed)), c.expected) << c.typed.toStdString();

    // The typed text reaches the database only as a bound value.
    const QString hostile = "x'); DELETE FROM services; --";
    // statement() builds the SQL without running it. Its text not holding the typed DELETE shows
    // the typed text went in as a bound value.
    auto s = LookupQuery::statement(services, hostile);
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s->sql.contains("DELETE")) << s->sql.toStdString();
    EXPECT_TRUE(codes(services, hostile).isEmpty());
    // Empty typed text narrows nothing, so all seven services are listed.
    EXPECT_EQ(codes(services, "").size(), 7);
}

TEST_P(LookupQueryTest, BaseFilterHoldsWhileNarrowingUnlessTheRequestDropsIt)
{
    service(10, "ab radio", 1, 1);
    service(11, "ab mammo", 0, 1);
    service(12, "ab sono", 2, 1);
    service(13, "ab old", 1, 0);
    service(14, "chest", 1, 1);

    // Flags may be given as true/false: PostgreSQL would refuse a boolean against the smallint.
    LookupRequest radiology{.table = "services",
                            .baseFilter = {{"active", {true}}, {"tcode", {0, 1}}}};
    // With nothing typed, the filter keeps active rows of group 0 or 1: 12 is in group 2 and 13 is
    // inactive.
    EXPECT_EQ(set(codes(radiology, "")), (QSet<QString>{"10", "11", "14"}));
    // Typing narrows inside the filter, so 14, whose name lacks "ab", drops out.
    EXPECT_EQ(set(codes(radiology, "ab")), (QSet<QString>{"10", "11"}));

    // The reception's service list searches every group by name once the user types.
    radiology.whileNarrowing = LookupRequest::WhileNarrowing::DropBaseFilter;
    // DropBaseFilter keeps the filter while nothing is typed. Only typed text lifts it, so "ab"
    // now also finds the group-2 row 12 and the inactive row 13.
    EXPECT_EQ(set(codes(radiology, "")), (QSet<QString>{"10", "11", "14"}));
    EXPECT_EQ(set(codes(radiology, "ab")), (QSet<QString>{"10", "11", "12", "13"}));
}

TEST_P(LookupQueryTest, ListIsOrderedByNameThenCode)
{
    service(3, "b");
    service(2, "a");
    service(1, "b");
    // Names tie for codes 1 and 3, so code breaks the tie whatever the insertion order: "a" (2),
    // then "b" (1), then "b" (3).
    EXPECT_EQ(codes({.table = "services"}, ""), (QStringList{"2", "1", "3"}));
}

TEST_P(LookupQueryTest, TariffBookListsOneVersionByCodeWithTitlesStartingWithTheText)
{
    const QString insert =
        "INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, is_star, rvuverjen) VALUES (?, ?, ?, ?, ?, ?)";
    exec(insert, {"702010", QStringLiteral("رادیوگرافی جمجمه"), 1.5, 3.25, 0, 3});
    exec(insert, {"700005", QStringLiteral("راديوگرافي قفسه صدري"), 2.0, 4.0, 1, 3});  // Arabic yeh
    exec(insert, {"700100", QStringLiteral("سونوگرافی رادیولوژیک"), 1.0, 1.0, 0, 3});   // the text, not at the start
    exec(insert, {"700001", QStringLiteral("رادیوگرافی لگن"), 9.0, 9.0, 0, 4});        // another version

    // tariffBook(3) keeps only rows of version 3, so 700001 (version 4) never appears.
    const LookupRequest book = LookupRequest::tariffBook(3);
    // The tariff book is ordered by code, not by title.
    EXPECT_EQ(codes(book, ""), (QStringList{"700005", "700100", "702010"}));
    // Here the text must start the title. 700100 holds it mid-title and is left out, while the
    // Persian-yeh text still finds 700005, stored with Arabic yeh.
    EXPECT_EQ(codes(book, QStringLiteral("رادیو")), (QStringList{"700005", "702010"}));

    auto rows = LookupQuery(db()).list(book, QStringLiteral("راديوگرافي ق"));
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    ASSERT_EQ(rows->size(), 1);
    // picked() carries the tariff's extra columns. Asking for "ProUnit" shows value() finds the
    // prounit column without regard to case.
    const PickedRow picked = LookupQuery::picked(book, *rows, 0);
    EXPECT_EQ(picked.code, "700005");
    EXPECT_EQ(picked.name, QStringLiteral("راديوگرافي قفسه صدري"));
    EXPECT_DOUBLE_EQ(picked.value("ProUnit").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(picked.value("techunit").toDouble(), 4.0);
    EXPECT_EQ(picked.value("is_star").toInt(), 1);
}

TEST_P(LookupQueryTest, AnswerTemplatesListAndNarrowByTitle)
{
    exec("INSERT INTO pasokh_n (code, tcode, onvan, name) VALUES (?, ?, ?, ?)", {1, 1, QStringLiteral("ريه طبيعي"), "x"});
    exec("INSERT INTO pasokh_n2 (code, onvan, name) VALUES (?, ?, ?)", {2, QStringLiteral("کبد طبیعی"), "x"});
    const LookupRequest templates{.table = "pasokh_n3", .nameColumn = "onvan"};
    // The view lists templates from both tables as one list.
    EXPECT_EQ(codes(templates, ""), (QStringList{"1", "2"}));
    // An Arabic kaf typed finds the title stored with a Persian kaf.
    EXPECT_EQ(codes(templates, QStringLiteral("كبد")), (QStringList{"2"}));
    // Persian-yeh text finds both titles, one of them stored with Arabic yeh.
    EXPECT_EQ(codes(templates, QStringLiteral("طبیعی")).size(), 2);

    // Narrowing on a number column compares its text.
    const LookupRequest byCode{.table = "pasokh_n3", .nameColumn = "onvan", .narrowColumn = "code"};
    // With narrowColumn set to code, the typed Persian digit is compared with the code's text and
    // finds code 2.
    EXPECT_EQ(codes(byCode, QStringLiteral("۲")), (QStringList{"2"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupQueryTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(LookupRequestCheck, RefusesTablesAndColumnsOutsideTheFixedList)
{
    const struct {
        const char* what;
        LookupRequest request;
    } refused[] = {
        {"a table that is no code table", {.table = "bimar"}},
        {"a table name carrying a statement", {.table = "film; DROP TABLE film"}},
        {"the password hash of the users", {.table = "t_user", .columns = {{"code", "c"}, {"pass", "p"}}}},
        {"a password hash carried", {.table = "t_user", .carried = {"pass"}}},
        {"a column the table lacks", {.table = "film", .baseFilter = {{"active", {1}}}}},  // film has activ
        {"a column with a statement", {.table = "film", .orderBy = {"name; DROP TABLE film"}}},
        {"a narrowing column the table lacks", {.table = "film", .narrowColumn = "title"}},
        {"a filter without values", {.table = "film", .baseFilter = {{"activ", {}}}}},
    };
    // Each refusal comes from statement() alone, before any database is touched.
    for (const auto& r : refused)
        EXPECT_FALSE(LookupQuery::statement(r.request, "x").ok()) << r.what;

    // t_user itself is allowed when its default columns are used; only asking for or carrying its
    // pass column is refused above.
    EXPECT_TRUE(LookupQuery::statement({.table = "t_user"}, "x").ok());
    // Every table LookupQuery allows must exist in the schema catalogue, as a table or a view.
    for (const QString& table : LookupQuery::tables())
        EXPECT_TRUE(SchemaCatalogue::table(table) || SchemaCatalogue::view(table)) << table.toStdString();
}

}  // namespace
