/*
 * Checks the store of per-insurer exceptions for services, on both engines, over rows that SetUp
 * inserts: services and insurers including inactive ones, and a service whose name holds pattern
 * characters. save keeps a single row per insurer and service pair, and refuses any box that is
 * not a number, naming the box. The lists of services and insurers narrow by a code or name
 * prefix, matching Persian and Arabic letter forms and digits alike and taking wildcards
 * literally.
 */
#include "basedata/exception_store.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

class ExceptionStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Stops when the base setup skipped or failed the test, so no rows are inserted then.
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO services (code, name, tcode, tarefeh, mazad, active) VALUES "
            "(1001, 'گرافي دست', 1, 100, 0, 1), (1002, 'گرافي پا', 1, 200, 5, 1), (1010, 'کليه', 1, 300, 0, 1), "
            "(2001, 'سونو كليه', 2, 400, 0, 1), (2002, 'سونو قديمي', 2, 500, 0, 0), (1103, 'x%_', 1, 1, 0, 1)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO organs_m (code, name, active) VALUES "
                                             "(1, 'آزاد', 1), (2, 'تامين', 1), (12, 'ارتش', 1), (3, 'منحل', 0)")));
    }

    ExceptionStore store() { return ExceptionStore(db()); }

    // Counts the raftar rows for one insurer and service pair; -1 when the query fails.
    qint64 rowsFor(qint64 insurer, qint64 service)
    {
        auto n = db().scalar(QStringLiteral("SELECT count(*) FROM raftar WHERE bimehcode = ? AND sercode = ?"),
                             {insurer, service});
        return n ? n->toLongLong() : -1;
    }
};

TEST_P(ExceptionStoreTest, SavingAPairTwiceKeepsOneRow)
{
    // All boxes empty: a row of zeros.
    ASSERT_TRUE(store().save(2, 1001, ExceptionDraft{}));
    auto zeros = store().find(2, 1001);
    ASSERT_TRUE(zeros && zeros->has_value());
    EXPECT_EQ((*zeros)->tarefeh, 0);
    EXPECT_EQ((*zeros)->darsad, 0);

    // The boxes map in order to tarefeh, tafavot, darsad, bimar and sazman; Persian ۱۵۰۰۰ is read
    // as 15000 and the percent keeps its fraction, 12.5.
    const ExceptionDraft amounts{QStringLiteral("۱۵۰۰۰"), QStringLiteral("200"), QStringLiteral("12.5"),
                                 QStringLiteral("3000"), QStringLiteral("12000")};
    ASSERT_TRUE(store().save(2, 1001, amounts));
    ASSERT_TRUE(store().save(12, 1001, ExceptionDraft{QStringLiteral("1")}));
    // Saving the same pair again replaces its row, so each pair still has one row.
    EXPECT_EQ(rowsFor(2, 1001), 1);
    EXPECT_EQ(rowsFor(12, 1001), 1);
    auto found = store().find(2, 1001);
    ASSERT_TRUE(found && found->has_value());
    const ServiceException& e = **found;
    EXPECT_EQ(e.tarefeh, 15000);
    EXPECT_EQ(e.tafavot, 200);
    EXPECT_EQ(e.darsad, 12.5);
    EXPECT_EQ(e.bimar, 3000);
    EXPECT_EQ(e.sazman, 12000);
    // No draft fills bimparda, so every row holds 0 there.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT max(bimparda) FROM raftar"))->toInt(), 0);

    // An insurer without a row is a successful lookup with no value.
    auto none = store().find(1, 1001);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

TEST_P(ExceptionStoreTest, ABoxThatIsNotANumberWritesNothing)
{
    // A row holding 10 is saved first so each refusal can be shown to leave it alone.
    ASSERT_TRUE(store().save(2, 1002, ExceptionDraft{QStringLiteral("10")}));
    struct Case {
        ExceptionDraft draft;
        const char* field;
    } cases[] = {
        {{QStringLiteral("12a")}, "Edit1"},
        {{{}, QStringLiteral("1.5")}, "Edit2"},  // amounts are whole rials
        {{{}, {}, QStringLiteral("نيم")}, "Edit3"},
        {{{}, {}, {}, {}, QStringLiteral("1e")}, "Edit5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Status refused = store().save(2, 1002, c.draft);
        ASSERT_FALSE(refused);
        EXPECT_FALSE(refused.isSystemFailure());
        EXPECT_EQ(refused.field(), QString::fromLatin1(c.field));
    }
    // After all the refusals the pair still has its one row with 10.
    auto kept = store().find(2, 1002);
    ASSERT_TRUE(kept && kept->has_value());
    EXPECT_EQ((*kept)->tarefeh, 10);
    EXPECT_EQ(rowsFor(2, 1002), 1);
}

// Collects the code of each row in list order, for any row type that has a code member.
std::vector<qint64> codes(const auto& rows)
{
    std::vector<qint64> out;
    for (const auto& r : rows)
        out.push_back(r.code);
    return out;
}

TEST_P(ExceptionStoreTest, TypedTextNarrowsTheLists)
{
    using By = ListNarrowing::By;
    struct Case {
        const char* label;
        ListNarrowing narrowing;
        std::vector<qint64> services;
    } cases[] = {
        {"everything active", {}, {1001, 1002, 1010, 1103, 2001}},
        {"code prefix", {By::Code, QStringLiteral("100")}, {1001, 1002}},
        {"Persian digits", {By::Code, QStringLiteral("۱۰۱")}, {1010}},
        {"name prefix, either kaf", {By::Name, QStringLiteral("سونو ک")}, {2001}},
        {"name prefix with yeh", {By::Name, QStringLiteral("گرافی")}, {1001, 1002}},
        {"wildcards match themselves", {By::Name, QStringLiteral("x%")}, {1103}},
        {"underscore too", {By::Name, QStringLiteral("_")}, {}},
        {"inactive never listed", {By::Name, QStringLiteral("سونو ق")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto list = store().services(c.narrowing);
        ASSERT_TRUE(list) << list.message().toStdString();
        EXPECT_EQ(codes(*list), c.services);
    }
    auto withAmounts = store().services({By::Code, QStringLiteral("1002")});
    ASSERT_TRUE(withAmounts && withAmounts->size() == 1);
    EXPECT_EQ(withAmounts->front().tarefeh, 200);
    EXPECT_EQ(withAmounts->front().mazad, 5);
    EXPECT_EQ(withAmounts->front().tcode, 1);

    // Opening lists every insurer; once typed in, only the active ones.
    auto opening = store().allInsurers();
    ASSERT_TRUE(opening);
    EXPECT_EQ(codes(*opening), (std::vector<qint64>{1, 2, 3, 12}));
    auto cleared = store().insurers({});
    ASSERT_TRUE(cleared);
    EXPECT_EQ(codes(*cleared), (std::vector<qint64>{1, 2, 12}));
    auto byCode = store().insurers({By::Code, QStringLiteral("1")});
    ASSERT_TRUE(byCode);
    EXPECT_EQ(codes(*byCode), (std::vector<qint64>{1, 12}));
    auto byName = store().insurers({By::Name, QStringLiteral("ت")});
    ASSERT_TRUE(byName);
    EXPECT_EQ(codes(*byName), (std::vector<qint64>{2}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ExceptionStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
