#include "shell/persian_text.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

const struct {
    const char* text;
    const char* normalized;
} kForms[] = {
    {"علي", "علی"},
    {"كرمانشاه", "کرمانشاه"},
    {"مصطفى", "مصطفی"},
    {"۰۱۲۳۴۵۶۷۸۹", "0123456789"},
    {"٠١٢٣٤٥٦٧٨٩", "0123456789"},
    {"کیک Kick 42", "کیک Kick 42"},
    {"", ""},
};

TEST(PersianText, NormalizesYehKafAndDigits)
{
    for (const auto& f : kForms)
        EXPECT_EQ(normalizePersian(QString::fromUtf8(f.text)), QString::fromUtf8(f.normalized)) << f.text;
}

class PersianTextSqlTest : public ::testing::TestWithParam<Engine> {};

// The database side must agree with the program side, or a search misses rows.
TEST_P(PersianTextSqlTest, SqlExpressionAgreesWithTheProgram)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    ASSERT_TRUE(t.db().exec("CREATE TABLE words (word varchar(100))").ok());
    for (const auto& f : kForms) {
        ASSERT_TRUE(t.db().exec("DELETE FROM words").ok());
        ASSERT_TRUE(t.db().exec("INSERT INTO words (word) VALUES (?)", {QString::fromUtf8(f.text)}).ok());
        auto value = t.db().scalar("SELECT " + normalizedSqlColumn("word") + " FROM words");
        ASSERT_TRUE(value.ok()) << value.message().toStdString();
        EXPECT_EQ(value->toString(), QString::fromUtf8(f.normalized)) << f.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PersianTextSqlTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
