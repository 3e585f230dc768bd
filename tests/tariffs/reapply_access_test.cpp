/*
 * Checks ReapplyAccess, which keeps one access code for each raise group in the ts table and tells
 * whether a typed code matches it. The tests cover codes kept apart per group, nothing matching
 * before a code is set, the shape a code must have, storage as an argon2id hash, replacing a code,
 * and set() completing an emptied ts table or one missing its column.
 */
#include "tariffs/reapply_access.h"
#include "tariffs/tariff_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace tariffs;

namespace {

class ReapplyAccessTest : public EngineTest {
protected:
    ReapplyAccess access() { return ReapplyAccess(db()); }
};

TEST_P(ReapplyAccessTest, EachKindOpensOnlyWithItsOwnCodeAndNoneOpensBeforeOneIsSet)
{
    for (RaiseGroup kind : {RaiseGroup::Radiology, RaiseGroup::Sonography}) {
        // isSet and matches are dereferenced directly, so these checks assume their queries
        // succeed.
        EXPECT_FALSE(*access().isSet(kind));
        EXPECT_FALSE(*access().matches(kind, QString()));
        EXPECT_FALSE(*access().matches(kind, QStringLiteral("123456")));
    }
    ASSERT_TRUE(access().set(RaiseGroup::Radiology, QStringLiteral("246810")));
    ASSERT_TRUE(access().set(RaiseGroup::Sonography, QStringLiteral("13579135")));
    const struct {
        RaiseGroup kind;
        const char* typed;
        bool opens;
    } cases[] = {
        {RaiseGroup::Radiology, "246810", true},   {RaiseGroup::Radiology, "13579135", false},
        {RaiseGroup::Radiology, "24681", false},   {RaiseGroup::Radiology, "", false},
        {RaiseGroup::Sonography, "13579135", true}, {RaiseGroup::Sonography, "246810", false},
    };
    // A code opens only its own group, and only when typed whole: the prefix 24681 and the other
    // group's code both fail.
    for (const auto& c : cases)
        EXPECT_EQ(*access().matches(c.kind, QString::fromLatin1(c.typed)), c.opens) << c.typed;
    // Kept as a hash only.
    const QString stored = db().scalar("SELECT tarefehradiocode FROM ts")->toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("246810")));
    // Replacing a code retires the old one.
    ASSERT_TRUE(access().set(RaiseGroup::Radiology, QStringLiteral("999999")));
    EXPECT_FALSE(*access().matches(RaiseGroup::Radiology, QStringLiteral("246810")));
    EXPECT_TRUE(*access().matches(RaiseGroup::Radiology, QStringLiteral("999999")));
}

TEST_P(ReapplyAccessTest, ACodeIsSixToTwelveDigits)
{
    // Too short (5 digits), too long (13), a letter, Persian digits and a leading space are each
    // refused with the same message naming 6 and 12. None of them is stored.
    for (const char* code : {"12345", "1234567890123", "12345a", "۱۲۳۴۵۶", " 123456"}) {
        Status s = access().set(RaiseGroup::Radiology, QString::fromUtf8(code));
        EXPECT_EQ(s.message(), tariff_text::accessCodeShape.arg(6).arg(12)) << code;
    }
    EXPECT_FALSE(*access().isSet(RaiseGroup::Radiology));
}

TEST_P(ReapplyAccessTest, AnEmptyOrOlderMarkerTableIsCompletedWhenACodeIsSet)
{
    ASSERT_TRUE(db().exec("DELETE FROM ts"));
    // With no row and no sonography column, set() has to add both, and it leaves exactly one row.
    ASSERT_TRUE(db().exec("ALTER TABLE ts DROP COLUMN tarefehsonocode"));
    EXPECT_FALSE(*access().isSet(RaiseGroup::Sonography));
    ASSERT_TRUE(access().set(RaiseGroup::Sonography, QStringLiteral("123456")));
    EXPECT_TRUE(*access().matches(RaiseGroup::Sonography, QStringLiteral("123456")));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ts")->toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReapplyAccessTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
