/*
 * Tests how session settings are read from the database: splitCommaText for list-valued settings,
 * and loadSessionSettings filling a Session from the ts_s and r_s_properties tables. A NULL
 * setting yields a warning and leaves the field's earlier value, while the other fields still
 * load. Each case runs on both engines through EngineTest, whose t member gives the database.
 */
#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommaText, CommasBlanksAndQuotes)
{
    // Commas and blanks both separate items, and double quotes keep a blank inside one item.
    EXPECT_EQ(splitCommaText("3,12"), QStringList({"3", "12"}));
    EXPECT_EQ(splitCommaText(" 3 12,40 "), QStringList({"3", "12", "40"}));
    EXPECT_EQ(splitCommaText("\"3 4\",5"), QStringList({"3 4", "5"}));
    EXPECT_TRUE(splitCommaText("").isEmpty());
}

class SessionSettingsTest : public EngineTest {};

TEST_P(SessionSettingsTest, NullValuesWarnAndKeepThePreviousOnes)
{
    Database& db = t->db();
    // Nulls two settings so their warnings come back, and sets tamincode so loadTaminCodes has a
    // list to split.
    ASSERT_TRUE(db.exec("UPDATE ts_s SET pro_k = NULL, inspro = NULL, tamincode = '3,12'").ok());
    Session s(db);
    // A value set before loading must survive its NULL column.
    s.ProK = 99;
    auto warnings = loadSessionSettings(s);
    ASSERT_TRUE(warnings.ok()) << warnings.message().toStdString();
    EXPECT_EQ(*warnings, QStringList({"K جزء حرفه اي تعريف نشده است", "سهم بيمه جز حرفه اي تعريف نشده است"}));
    EXPECT_EQ(s.ProK, 99);
    EXPECT_EQ(s.TechK, 168000);
    EXPECT_EQ(s.RvuVersion, 3);
    EXPECT_EQ(s.PatientProK, 40800);
    EXPECT_EQ(s.Today.size(), 8);
    // Today is the short form: TodayFull without its first two characters, eight characters long.
    EXPECT_EQ(s.TodayFull.mid(2), s.Today);
    EXPECT_EQ(*loadTaminCodes(db), QStringList({"3", "12"}));
}

TEST_P(SessionSettingsTest, PreviewSwitchesFollowTheTitleOnly)
{
    Database& db = t->db();
    // With sarbarg NULL the preview switches are not read even though they hold 1, so
    // ReceiptPreview stays false.
    ASSERT_TRUE(db.exec("UPDATE r_s_properties SET sarbarg = NULL, fishpreview = 1, pasokhpreview = 1").ok());
    Session s(db);
    s.LetterheadTitle = "قبلي";
    ASSERT_TRUE(loadSessionSettings(s).ok());
    EXPECT_EQ(s.LetterheadTitle, "قبلي");
    EXPECT_FALSE(s.ReceiptPreview);

    // An empty title is still a title: the switches load with it.
    ASSERT_TRUE(db.exec("UPDATE r_s_properties SET sarbarg = ''").ok());
    ASSERT_TRUE(loadSessionSettings(s).ok());
    EXPECT_EQ(s.LetterheadTitle, "");
    EXPECT_TRUE(s.ReceiptPreview);
    EXPECT_TRUE(s.AnswerPreview);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionSettingsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
