/*
 * Checks SocialSecuritySetup. formatted() writes an 18-character insurance number as 10-4-2-2
 * groups joined by dashes. apply() takes the chosen insurer codes, fills ts_s.tamincode when it is
 * empty, and in register, eventsradio and eventssono copies the chosen insurers' ins_no into
 * insnotamin in that form, adding the column where a table lacks it. The fixture gives each table
 * the same five files, so one expected list serves all three. A second run must change nothing,
 * and an empty choice is refused.
 */
#include "tariffs/social_security_setup.h"

#include "database/schema_catalogue.h"
#include "tariffs/tariff_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace tariffs;

namespace {

// Only exactly 18 characters are split; 17, 19, an already dashed number and an empty string come
// back unchanged.
TEST(SocialSecurityNumber, EighteenCharactersSplitTenFourTwoTwoOthersStayAsTheyAre)
{
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {"123456789012345678", "1234567890-1234-56-78"},
        {"12345678901234567", "12345678901234567"},
        {"1234567890123456789", "1234567890123456789"},
        {"1234567890-1234-56-78", "1234567890-1234-56-78"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocialSecuritySetup::formatted(QString::fromLatin1(c.stored)), QString::fromLatin1(c.written))
            << c.stored;
}

// Files and lines of insurer 3 (to become social security) and insurer 4, each table with: an
// 18-character number not yet copied, a 10-character one not yet copied, one already split, and
// one without any number. Insurer 4 has an 18-character number too.
class SocialSecuritySetupTest : public EngineTest {
protected:
    // The result lists tables in this order, so tables[2] is eventssono.
    static constexpr const char* kTables[] = {"register", "eventsradio", "eventssono"};

    void SetUp() override
    {
        if (!openDatabase())
            return;
        for (const char* table : kTables) {
            const QString insert = QStringLiteral("INSERT INTO %1 (rid, ins_code, ins_no, insnotamin) VALUES (?, ?, ?, ?)")
                                       .arg(QLatin1String(table));
            const QVariantList rows[] = {
                {1, 3, "123456789012345678", QVariant()},
                {2, 3, "1234567890", QVariant()},
                {3, 3, "987654321012345678", "9876543210-1234-56-78"},
                {4, 3, QVariant(), QVariant()},
                {5, 4, "111111111122223344", QVariant()},
            };
            for (const QVariantList& r : rows)
                ASSERT_TRUE(db().exec(insert, r)) << table;
        }
    }
    // InsNoTamin of files 1 to 5 of the table; "-" for none.
    QStringList numbers(const char* table)
    {
        QStringList out;
        // Ordering by rid gives files 1 to 5.
        auto rows = db().query(QStringLiteral("SELECT insnotamin FROM %1 ORDER BY rid").arg(QLatin1String(table)));
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows->data)
            out << (r.value(0).isNull() ? QStringLiteral("-") : r.value(0).toString());
        return out;
    }
};

TEST_P(SocialSecuritySetupTest, TheChosenInsurersNumbersAreSplitAndASecondRunChangesNothing)
{
    // Insurer 3's 18-character number becomes split and its 10-character one is copied as it is.
    // The already split number and the missing one stay as they were, and insurer 4, not chosen,
    // keeps its raw number.
    const QStringList prepared{"1234567890-1234-56-78", "1234567890", "9876543210-1234-56-78", "-",
                               "111111111122223344"};
    // The duplicate 3 collapses into codes "3". tamincode was empty, so it is set to 3.
    auto first = SocialSecuritySetup::apply(db(), {3, 3});
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    EXPECT_EQ(first->codes, "3");
    EXPECT_TRUE(first->taminCodeSet);
    EXPECT_EQ(first->taminCode, "3");
    ASSERT_EQ(first->tables.size(), 3u);
    for (const InsNoTaminChanges& t : first->tables) {
        SCOPED_TRACE(t.table.toStdString());
        // copied counts insurer 3's files whose insnotamin was empty: files 1, 2 and 4.
        EXPECT_EQ(t.copied, 3);
        EXPECT_EQ(t.reformatted, 1);
        EXPECT_FALSE(t.columnAdded);
        EXPECT_EQ(numbers(t.table.toLatin1().constData()), prepared);
    }

    // Nothing is left to copy, and tamincode is already filled, so it is not set again.
    auto second = SocialSecuritySetup::apply(db(), {3});
    ASSERT_TRUE(second.ok()) << second.message().toStdString();
    EXPECT_FALSE(second->taminCodeSet);
    for (const InsNoTaminChanges& t : second->tables) {
        EXPECT_EQ(t.copied, 0);
        EXPECT_EQ(t.reformatted, 0);
        EXPECT_EQ(numbers(t.table.toLatin1().constData()), prepared);
    }
}

TEST_P(SocialSecuritySetupTest, AKeptListOfInsurersStaysAndNoInsurerIsRefused)
{
    // A tamincode already holding 12 is kept as it is and reported with taminCodeSet false.
    ASSERT_TRUE(db().exec("UPDATE ts_s SET tamincode = '12'"));
    auto kept = SocialSecuritySetup::apply(db(), {3, 4});
    ASSERT_TRUE(kept.ok()) << kept.message().toStdString();
    EXPECT_EQ(kept->codes, "3,4");
    EXPECT_FALSE(kept->taminCodeSet);
    EXPECT_EQ(kept->taminCode, "12");
    // Insurer 4 is chosen now, so its 18-character number in file 5 gets split.
    EXPECT_EQ(numbers("register").last(), "1111111111-2222-33-44");

    auto none = SocialSecuritySetup::apply(db(), {});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.message(), tariff_text::enterSocialSecurityCode);
    // The refusal names btnSearch as the field to correct.
    EXPECT_EQ(none.status().field(), "btnSearch");
}

TEST_P(SocialSecuritySetupTest, AnOlderLayoutGetsItsColumnsFirst)
{
    // An older layout: no views over the lines yet, and neither column.
    for (const QString& view : schema::SchemaCatalogue::viewNames())
        ASSERT_TRUE(db().exec(QStringLiteral("DROP VIEW IF EXISTS %1%2")
                                  .arg(view, db().isPostgres() ? QStringLiteral(" CASCADE") : QString())));
    ASSERT_TRUE(db().exec("ALTER TABLE ts_s DROP COLUMN tamincode"));
    ASSERT_TRUE(db().exec("ALTER TABLE eventssono DROP COLUMN insnotamin"));
    auto r = SocialSecuritySetup::apply(db(), {3});
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    // Only eventssono lost its column. Once the column is added, file 3 is empty there too, so
    // four files are copied instead of three.
    EXPECT_TRUE(r->tables[2].columnAdded);
    EXPECT_FALSE(r->tables[0].columnAdded);
    EXPECT_EQ(r->tables[2].copied, 4);
    EXPECT_EQ(numbers("eventssono"),
              (QStringList{"1234567890-1234-56-78", "1234567890", "9876543210-1234-56-78", "-", "111111111122223344"}));
    EXPECT_TRUE(r->taminCodeSet);
    // The dropped tamincode column is back and holds the chosen code.
    EXPECT_EQ(db().scalar("SELECT tamincode FROM ts_s")->toString(), "3");
}

INSTANTIATE_TEST_SUITE_P(Engines, SocialSecuritySetupTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
