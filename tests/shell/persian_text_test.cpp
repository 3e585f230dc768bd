/*
 * Checks the Persian text helpers: normalizePersian maps Arabic yeh and kaf forms and Persian or
 * Arabic-Indic digits to one spelling, and the SQL expression from normalizedSqlColumn must give
 * the same result when the engine runs it. It also checks isolateLeftToRight, which wraps
 * left-to-right runs in the isolate marks U+2066 and U+2069, and the thousands grouping of
 * groupedAmount. The kForms table feeds both the program-side test and the database-side test, so
 * a spelling added there is checked in both places.
 */
#include "shell/persian_text.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs an input with its expected normalized form; Latin letters, ASCII digits and the
// empty string must pass through unchanged.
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
    // The input is streamed after a failure so the failing row is named in the output.
    for (const auto& f : kForms)
        EXPECT_EQ(normalizePersian(QString::fromUtf8(f.text)), QString::fromUtf8(f.normalized)) << f.text;
}

// Parameterized by engine, so the same SQL check runs against SQLite and PostgreSQL through the
// instantiation at the end of the file.
class PersianTextSqlTest : public ::testing::TestWithParam<Engine> {};

// The database side must agree with the program side, or a search misses rows.
TEST_P(PersianTextSqlTest, SqlExpressionAgreesWithTheProgram)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    ASSERT_TRUE(t.db().exec("CREATE TABLE words (word varchar(100))").ok());
    for (const auto& f : kForms) {
        // The table is emptied before each row so that scalar reads exactly the one word just
        // inserted.
        ASSERT_TRUE(t.db().exec("DELETE FROM words").ok());
        ASSERT_TRUE(t.db().exec("INSERT INTO words (word) VALUES (?)", {QString::fromUtf8(f.text)}).ok());
        // The normalizing expression is built from the column name and evaluated by the engine
        // itself, so the comparison tests the database's result and not the program's.
        auto value = t.db().scalar("SELECT " + normalizedSqlColumn("word") + " FROM words");
        ASSERT_TRUE(value.ok()) << value.message().toStdString();
        EXPECT_EQ(value->toString(), QString::fromUtf8(f.normalized)) << f.text;
    }
}

TEST(IsolateLeftToRight, WrapsLeftToRightRunsOnly)
{
    // Left-to-right isolate and pop directional isolate marks, which must enclose each wrapped run
    // exactly.
    const QString lri(QChar(0x2066));
    const QString pdi(QChar(0x2069));
    // A run of Latin letters, or digits joined by slashes, dashes, ×, a leading sign or spaces, is
    // wrapped; digits alone or grouped only by commas stay bare, as do Persian words.
    const struct {
        QString text, shown;
    } cases[] = {
        {QStringLiteral("18×24"), lri + QStringLiteral("18×24") + pdi},
        {QStringLiteral("فيلم 35*43"), QStringLiteral("فيلم ") + lri + QStringLiteral("35*43") + pdi},
        {QStringLiteral("1403/05/07"), lri + QStringLiteral("1403/05/07") + pdi},
        {QStringLiteral("سي تي CT Scan"), QStringLiteral("سي تي ") + lri + QStringLiteral("CT Scan") + pdi},
        {QStringLiteral("MRI - مغز"), lri + QStringLiteral("MRI") + pdi + QStringLiteral(" - مغز")},
        {QStringLiteral("12-345-678"), lri + QStringLiteral("12-345-678") + pdi},
        // A sign stays before its number; a dash between two values is not a sign.
        {QStringLiteral("-3000"), lri + QStringLiteral("-3000") + pdi},
        {QStringLiteral("-1,063,860"), lri + QStringLiteral("-1,063,860") + pdi},
        {QStringLiteral("مانده: -25,000 ريال"), QStringLiteral("مانده: ") + lri + QStringLiteral("-25,000") + pdi +
                                                   QStringLiteral(" ريال")},
        {QStringLiteral("+98 21"), lri + QStringLiteral("+98 21") + pdi},
        {QStringLiteral("C:/out/list.pdf"), lri + QStringLiteral("C:/out/list.pdf") + pdi},
        // Persian text, plain numbers and empty text are left alone.
        {QStringLiteral("1,063,860"), QStringLiteral("1,063,860")},
        {QStringLiteral("جمجمه"), QStringLiteral("جمجمه")},
        {QStringLiteral("1063860"), QStringLiteral("1063860")},
        {QStringLiteral("گرافي 2 عدد"), QStringLiteral("گرافي 2 عدد")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isolateLeftToRight(c.text), c.shown) << c.text.toStdString();
}

TEST(GroupedAmount, GroupsByThousandsAsThePrintsDo)
{
    // Amounts under 1000 get no comma, and a negative amount keeps its minus sign before the
    // grouped digits, as -25000 becomes -25,000.
    const struct {
        qint64 amount;
        const char* shown;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1063860, "1,063,860"}, {-25000, "-25,000"}};
    for (const auto& c : cases)
        EXPECT_EQ(groupedAmount(c.amount), QString::fromLatin1(c.shown)) << c.amount;
}

// Each engine appears in the test names under its engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PersianTextSqlTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
