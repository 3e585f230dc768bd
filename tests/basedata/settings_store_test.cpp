/*
 * Checks that SettingsStore writes each CentreSettings field to its own column of the
 * r_s_properties row and reads the same values back, on each engine the suite is instantiated for.
 * Each test builds a store over the fixture's db() and inspects the row with raw SQL, so what save
 * wrote and what load reads are checked apart. The cases cover two full samples in turn, cleared
 * entries, NULL columns written behind the store's back, and a deleted row. The last test shows
 * that save and load both need the row to exist already, and that save never creates it.
 */
#include "basedata/settings_store.h"

#include "database/schema_installer.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest uses this overload to print QString values in failure messages, as UTF-8 inside
// quotes so that an empty text still shows.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class SettingsStoreTest : public EngineTest {};

// The two samples differ in every field, so saving the second after the first overwrites every
// column, and a column the store skipped would keep the first value.
CentreSettings sample(bool first)
{
    // Neighbouring flags differ, so a flag written to its neighbour's column shows.
    CentreSettings s;
    s.a4_radio = !first;
    s.a4_sono = first;
    s.heder_radio = !first;
    s.heder_sono = first;
    s.fishpreview = !first;
    s.pasokhpreview = first;
    s.sarbarg_pasokh = first ? QStringLiteral("مركز تصويربرداري\nبخش پاسخ") : QStringLiteral("پاسخ");
    s.sarbarg = first ? QStringLiteral("مركز تصويربرداري نمونه") : QStringLiteral("ليست");
    s.techname = first ? QStringLiteral("دكتر احمدي") : QStringLiteral("دكتر رضايي");
    s.techorder = first ? QStringLiteral("12345") : QStringLiteral("678");
    s.webopr = first ? QStringLiteral("opr1") : QStringLiteral("opr2");
    // The single quote checks that a password holding SQL quoting reaches its column unchanged.
    s.webpass = first ? QStringLiteral("p@ss'1") : QStringLiteral("p2");
    return s;
}

TEST_P(SettingsStoreTest, SavedValuesLandInTheirColumnsAndLoadBack)
{
    SettingsStore store(db());
    // Both samples are saved into the same store; the row count staying at 1 shows that save
    // updates the one row instead of adding another.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first" : "second");
        const CentreSettings saved = sample(first);
        ASSERT_TRUE(store.save(saved));

        auto raw = db().query(QStringLiteral(
            "SELECT a4_radio, a4_sono, heder_radio, heder_sono, fishpreview, pasokhpreview, sarbarg, "
            "sarbarg_pasokh, techname, techorder, webopr, webpass FROM r_s_properties"));
        ASSERT_TRUE(raw);
        ASSERT_EQ(raw->size(), 1);
        // For the first sample a is 0 and b is 1, matching a4_radio = !first = 0 and a4_sono =
        // first = 1, and so on in alternation for the six flags.
        const int a = first ? 0 : 1, b = first ? 1 : 0;
        EXPECT_EQ((std::vector<int>{raw->value(0, "a4_radio").toInt(), raw->value(0, "a4_sono").toInt(),
                                raw->value(0, "heder_radio").toInt(), raw->value(0, "heder_sono").toInt(),
                                raw->value(0, "fishpreview").toInt(), raw->value(0, "pasokhpreview").toInt()}),
                  (std::vector<int>{a, b, a, b, a, b}));
        EXPECT_EQ(raw->value(0, "sarbarg").toString(), saved.sarbarg);
        EXPECT_EQ(raw->value(0, "sarbarg_pasokh").toString(), saved.sarbarg_pasokh);
        // techname and techorder are optionals; sample always sets them, so dereferencing is sound
        // here.
        EXPECT_EQ(raw->value(0, "techname").toString(), *saved.techname);
        EXPECT_EQ(raw->value(0, "techorder").toString(), *saved.techorder);
        EXPECT_EQ(raw->value(0, "webopr").toString(), saved.webopr);
        EXPECT_EQ(raw->value(0, "webpass").toString(), saved.webpass);

        auto loaded = store.load();
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        EXPECT_EQ(*loaded, saved);
    }
}

// An empty QString and a nullopt techname must both reach the table as '' and not NULL. A NULL
// column would fail the = '' test, and the count would be 0 instead of 1.
TEST_P(SettingsStoreTest, EmptyEntriesAreStoredAsEmptyTextsNotNulls)
{
    SettingsStore store(db());
    ASSERT_TRUE(store.save(sample(true)));
    CentreSettings cleared = sample(true);
    cleared.sarbarg = QString();
    cleared.sarbarg_pasokh = QString();
    cleared.techname = std::nullopt;
    cleared.techorder = QString();
    cleared.webopr = QString();
    cleared.webpass = QString();
    ASSERT_TRUE(store.save(cleared));

    auto matching = db().scalar(QStringLiteral(
        "SELECT count(*) FROM r_s_properties WHERE sarbarg = '' AND sarbarg_pasokh = '' AND techname = '' "
        "AND techorder = '' AND webopr = '' AND webpass = ''"));
    ASSERT_TRUE(matching);
    EXPECT_EQ(matching->toInt(), 1);
}

// NULLs are written straight into the row, bypassing save. load must turn a NULL flag into false
// and a NULL text into an empty string, but must give techname and techorder as nullopt.
// heder_sono = 1 checks that a set flag still reads true.
TEST_P(SettingsStoreTest, NullColumnsLoadAsEmptyAndTheTechnicalManagerAsAbsent)
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "UPDATE r_s_properties SET a4_radio = NULL, heder_sono = 1, sarbarg = NULL, techname = NULL, "
        "techorder = NULL, webopr = NULL, webpass = NULL")));
    auto loaded = SettingsStore(db()).load();
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_FALSE(loaded->a4_radio);
    EXPECT_TRUE(loaded->heder_sono);
    EXPECT_EQ(loaded->sarbarg, QString());
    EXPECT_EQ(loaded->techname, std::nullopt);
    EXPECT_EQ(loaded->techorder, std::nullopt);
    EXPECT_EQ(loaded->webopr, QString());
    EXPECT_EQ(loaded->webpass, QString());
}

// With the row deleted, load and save fail with the same message, and the count of 0 shows that
// save did not insert a row.
TEST_P(SettingsStoreTest, WithoutTheRowLoadAndSaveAreRefusedAndNoRowAppears)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM r_s_properties")));
    SettingsStore store(db());

    auto loaded = store.load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.message(), QStringLiteral("اطلاعات موجود نمي باشد"));

    const Status saved = store.save(sample(true));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.message(), QStringLiteral("اطلاعات موجود نمي باشد"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM r_s_properties"))->toInt(), 0);
}

// Each test runs once per engine; engineName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Engines, SettingsStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
