/*
 * Tests UserStore on each database engine: converting an old users table in place, adding users
 * and logging them in, changing passwords, refusing codes and names that would not fit their
 * columns, and parsing rights names. Each parameterised test opens a database through the
 * EngineTest fixture. All but the conversion test then install the full schema before building a
 * UserStore on it. The conversion test instead creates the old table by hand, so that migrate has
 * something to change, and runs migrate twice.
 */
#include "basedata/user_store.h"
#include "database/schema_installer.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

class UserStoreTest : public EngineTest {
protected:
    // Opens the engine's database without the schema, so each test chooses between a hand-built
    // old table and a full install.
    void SetUp() override { openDatabase(false); }
    void install()
    {
        auto r = SchemaInstaller::install(t->db());
        // The installer's message is printed on failure, so a schema error on one engine shows in
        // the output.
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
    }
};

TEST_P(UserStoreTest, OldUsersTableIsConvertedOnceAndPasswordsHashed)
{
    Database& db = t->db();
    // The old layout: 14 columns, gozareshS instead of tarif15 and cash, clear-text passwords.
    ASSERT_TRUE(db.exec("CREATE TABLE t_user (code integer, name varchar(25), pass varchar(25), "
                        "pazireshr smallint, pasokhr smallint, normalr smallint, gozareshr smallint, "
                        "pazireshs smallint, pasokhs smallint, normals smallint, gozareshs smallint, "
                        "tuser smallint, tpass smallint, extra smallint)").ok());
    // The doubled quote is SQL escaping, so the stored password holds a single quote; tuser is the
    // only right set in this row.
    ASSERT_TRUE(db.exec("INSERT INTO t_user (code, name, pass, pazireshr, tuser) VALUES (1, 'مدير', 'it''s 1', 1, 1)").ok());
    ASSERT_TRUE(db.exec("INSERT INTO t_user (code, name, pass, pazireshr, tuser) VALUES (2, 'پذيرش', 'x', 1, 0)").ok());

    UserStore users(db);
    // migrate reshapes the table to the current columns and replaces each clear-text password with
    // a hash.
    ASSERT_TRUE(users.migrate().ok());
    auto cols = db.columns("t_user");
    ASSERT_TRUE(cols.ok());
    EXPECT_FALSE(cols->contains("gozareshs"));
    EXPECT_TRUE(cols->contains("tarif15"));
    EXPECT_TRUE(cols->contains("cash"));
    // The added cash column starts at zero for both rows already there.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t_user WHERE cash = 0")->toInt(), 2);
    auto stored = db.query("SELECT pass FROM t_user ORDER BY code");
    for (int i = 0; i < stored->size(); ++i)
        EXPECT_TRUE(UserStore::isHash(stored->value(i, "pass").toString()));

    // The quote is part of the password, matched literally.
    auto me = users.logIn("1", "it's 1");
    ASSERT_TRUE(me.ok());
    ASSERT_TRUE(me->has_value());
    EXPECT_EQ((*me)->name, QStringLiteral("مدير"));
    EXPECT_TRUE((*me)->rights.tuser);
    // A prefix of the password is refused: the call itself succeeds but returns no user.
    EXPECT_FALSE(users.logIn("1", "it")->has_value());

    // A second run changes nothing: the hashes stay as they are.
    const QString before = db.scalar("SELECT pass FROM t_user WHERE code = 1")->toString();
    // A second run must find the table converted and the passwords already hashed, so the column
    // count and user 1's stored hash stay as they were.
    ASSERT_TRUE(users.migrate().ok());
    EXPECT_EQ(db.columns("t_user")->size(), cols->size());
    EXPECT_EQ(db.scalar("SELECT pass FROM t_user WHERE code = 1")->toString(), before);
}

TEST_P(UserStoreTest, AddLogInAndChangePassword)
{
    install();
    UserStore users(t->db());
    EXPECT_TRUE(*users.isEmpty());
    UserRights cashier;
    cashier.cash = true;
    cashier.tpass = true;
    // The password holds a quote and the SQL LIKE wildcards % and _, which must match only as
    // plain characters.
    ASSERT_TRUE(users.add(User{7, "صندوقدار", cashier}, "a'b%_").ok());
    EXPECT_FALSE(*users.isEmpty());
    // A second user with the same code 7 is refused, whatever its name.
    EXPECT_FALSE(users.add(User{7, "دوباره", {}}, "x").ok());
    EXPECT_NE(t->db().scalar("SELECT pass FROM t_user WHERE code = 7")->toString(), "a'b%_");

    struct Attempt {
        const char* code;
        const char* password;
        bool accepted;
    } attempts[] = {{"7", "a'b%_", true}, {"7", "a'b%", false}, {"7", "", false},
                    {"8", "a'b%_", false}, {"7 OR 1=1", "a'b%_", false}, {"abc", "x", false}};
    // Every attempt is an ok call, and only the exact pair is accepted. A missing last character,
    // an empty password, another code, and codes that are not numbers (one of them carrying SQL
    // text) all give no user rather than an error.
    for (const Attempt& a : attempts) {
        auto r = users.logIn(a.code, a.password);
        ASSERT_TRUE(r.ok()) << a.code;
        EXPECT_EQ(r->has_value(), a.accepted) << a.code << " / " << a.password;
    }
    auto found = users.logIn("7", "a'b%_");
    // The rights come back exactly as they were added.
    EXPECT_EQ((*found)->rights, cashier);

    // The old password is checked first, so a guess typed as the new password tells nothing about
    // the current one; reusing one's own password is refused only once the old one matched.
    const QString hash = t->db().scalar("SELECT pass FROM t_user WHERE code = 7")->toString();
    EXPECT_EQ(users.changePassword(7, "wrong", "a'b%_").message(), QStringLiteral("رمز قديم وارد شده نادرست مي باشد"));
    // Only once the old password matches is reusing it as the new one refused, with a message of
    // its own.
    EXPECT_EQ(users.changePassword(7, "a'b%_", "a'b%_").message(), QStringLiteral("شما مجاز به انتخاب اين پسورد نمي باشيد"));
    EXPECT_EQ(users.changePassword(7, "wrong", "new").message(), QStringLiteral("رمز قديم وارد شده نادرست مي باشد"));
    // None of the refused changes touched the stored hash.
    EXPECT_EQ(t->db().scalar("SELECT pass FROM t_user WHERE code = 7")->toString(), hash);
    ASSERT_TRUE(users.changePassword(7, "a'b%_", "new").ok());
    EXPECT_TRUE(users.logIn("7", "new")->has_value());
    EXPECT_FALSE(users.logIn("7", "a'b%_")->has_value());
}

// Lines and payments record their operator in a 32-bit column: a wider code is refused instead of
// being written under another number.
TEST_P(UserStoreTest, CodesFitTheOperatorColumns)
{
    install();
    UserStore users(t->db());
    struct Case {
        qint64 code;
        bool accepted;
    } cases[] = {{2147483647, true}, {2147483648LL, false}, {3000000000LL, false}, {999999999999999999LL, false}};
    for (const Case& c : cases) {
        const Status s = users.add(User{c.code, "كاربر", {}}, "pw");
        EXPECT_EQ(s.ok(), c.accepted) << c.code;
        if (!c.accepted) {
            EXPECT_EQ(s.message(), QStringLiteral("كد كاربر نمي تواند بيشتر از 2147483647 باشد"));
            EXPECT_EQ(s.field(), QStringLiteral("code_user"));
        }
    }
    // Only the first case reached the table.
    EXPECT_EQ(t->db().scalar("SELECT count(*) FROM t_user")->toInt(), 1);
    // The widest code is written and read back whole where the operator is recorded.
    auto r = t->db().exec("INSERT INTO d_pardakht (rid, radif, opr) VALUES (1, 1, ?)", {UserStore::kMaxCode});
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(t->db().scalar("SELECT opr FROM d_pardakht WHERE rid = 1")->toLongLong(), UserStore::kMaxCode);
}

TEST_P(UserStoreTest, NamesFitTheColumnAndHoldNoControlCharacters)
{
    install();
    UserStore users(t->db());
    // 25 letters is the column's width, Persian letters and the zero-width non-joiner included.
    const QString widest = QStringLiteral("نام‌خانوادگي كاربر پذيرش").leftJustified(25, u'ی');
    ASSERT_EQ(widest.size(), 25);
    ASSERT_TRUE(users.add(User{1, widest, {}}, "p").ok());
    EXPECT_EQ((*users.find(1))->name, widest);

    struct Case {
        const char* what;
        QString name;
        const char* words;
    };
    // Each name is refused either for length or for holding a control or direction-override
    // character. words is the text the message must contain: the length, or the character's code
    // as four hex digits.
    const Case refused[] = {
        {"26 letters", widest + u'ی', "26"},
        {"5000 letters", QString(5000, u'a'), "5000"},
        {"escape", QStringLiteral("ab\x1b[2Jcd"), "001B"},
        {"bell", QStringLiteral("ab\acd"), "0007"},
        {"line break", QStringLiteral("ab\ncd"), "000A"},
        {"right-to-left override", QStringLiteral("ab\u202Ecd"), "202E"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const Status added = users.add(User{2, c.name, {}}, "p");
        ASSERT_FALSE(added.ok());
        // The refusal is an input error tied to name_user, not a system failure.
        EXPECT_FALSE(added.isSystemFailure()) << added.message().toStdString();
        EXPECT_EQ(added.field(), QStringLiteral("name_user"));
        EXPECT_TRUE(added.message().contains(QString::fromLatin1(c.words))) << added.message().toStdString();
        // Updating the existing user 1 refuses each name with the same message that add gives.
        const Status updated = users.update(User{1, c.name, {}}, QString());
        ASSERT_FALSE(updated.ok());
        EXPECT_EQ(updated.message(), added.message());
    }
    // Neither add nor update changed the table: one user remains, with the widest name.
    EXPECT_EQ(t->db().scalar("SELECT count(*) FROM t_user")->toInt(), 1);
    EXPECT_EQ((*users.find(1))->name, widest);
}

// Every TEST_P above runs once on SQLite and once on PostgreSQL, with names from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, UserStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(UserRights, ParseNamesAndAll)
{
    // Names are separated by commas, may have spaces after them, and match in any letter case
    // (TPass). all gives every right.
    EXPECT_EQ(*UserRights::parse("all"), UserRights::all());
    auto some = UserRights::parse("cash, TPass");
    ASSERT_TRUE(some.ok());
    UserRights expected;
    expected.cash = true;
    expected.tpass = true;
    EXPECT_EQ(*some, expected);
    // A single unknown name such as admin fails the whole parse.
    EXPECT_FALSE(UserRights::parse("cash,admin").ok());
    // "all" may stand in a list; every unknown name is named.
    EXPECT_EQ(*UserRights::parse("tpass, all"), UserRights::all());
    auto bogus = UserRights::parse("all,bogus,cash,root");
    ASSERT_FALSE(bogus.ok());
    // Unknown names are gathered in the order given and joined by a comma and space; known names
    // and all are passed over.
    EXPECT_TRUE(bogus.message().contains("bogus, root")) << bogus.message().toStdString();
}

}  // namespace
