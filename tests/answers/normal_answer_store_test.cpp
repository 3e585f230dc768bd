/*
 * Checks NormalAnswerStore on both SQLite and Postgres: template numbering per table, two
 * connections adding at once, edits confined to a template's kind, the tcode split between
 * radiology and mammography, the service check and its messages, validation before any write, the
 * answer tab's reads, rights and the service lists. Radiology (tcode 1) and mammography (tcode 0)
 * templates share pasokh_n, while sonography uses pasokh_n2. The fixture seeds five services over
 * the three groups, and every test builds a fresh store over the fixture database, so all state
 * lives in the tables.
 */
#include "answers/normal_answer_store.h"

#include "shell/user_rights.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

namespace text = normal_answer_text;
using Kind = NormalAnswerKind;
using SaveAs = NormalAnswerStore::SaveAs;

// Services of every group, one of them retired, and no templates yet.
class NormalAnswerStoreTest : public EngineTest {
protected:
    // When openDatabase returns false the seed is left out, and what the test then does is up to
    // the base fixture.
    void SetUp() override
    {
        if (!openDatabase())
            return;
        // The service tcode picks the group, as the list test below shows: 1 for radiology, 0 for
        // mammography, 2 for sonography. Service 102 has active 0 and is refused as inactive.
        // Service 103 has active NULL and is still accepted by checkService.
        const char* seed[] = {
            "INSERT INTO services (code, name, tcode, active) VALUES (101, 'Chest', 1, 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (102, 'Retired', 1, 0)",
            "INSERT INTO services (code, name, tcode, active) VALUES (103, 'Unflagged', 1, NULL)",
            "INSERT INTO services (code, name, tcode, active) VALUES (301, 'Mammo', 0, 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (201, 'Abdomen', 2, 1)",
        };
        // ASSERT_TRUE in a void SetUp ends only SetUp, and the streamed statement names the insert
        // that failed.
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    }

    // Each call returns a new store, so tests that call it repeatedly depend only on what the
    // database holds.
    NormalAnswerStore store() { return NormalAnswerStore(db()); }

    // Leaves code at its default, so only tests that set it test how a given code is treated.
    // Alignment defaults to "R".
    static NormalAnswer answer(qint64 service, const char* title, const char* alignment = "R")
    {
        NormalAnswer a;
        a.service = service;
        a.title = QString::fromUtf8(title);
        a.farsi = QStringLiteral("متن فارسي");
        a.latin = QStringLiteral("Normal study.");
        a.alignment = QString::fromLatin1(alignment);
        return a;
    }

    qint64 count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))->toLongLong();
    }

    // Keeps the order the store returned, so the comparisons also check ordering.
    static std::vector<qint64> codes(const std::vector<NormalAnswer>& rows)
    {
        std::vector<qint64> out;
        for (const NormalAnswer& a : rows)
            out.push_back(a.code);
        return out;
    }
};

TEST_P(NormalAnswerStoreTest, NewCodesAreMaxPlusOneOfTheirOwnTable)
{
    // Existing highest codes are 7 in pasokh_n and 3 in pasokh_n2. The expected codes follow from
    // them: radiology gets 8, mammography then 9 because 8 is taken in the shared table, and
    // sonography gets 3 + 1 = 4.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO pasokh_n (code, tcode, service, onvan) VALUES (7, 1, 101, 'x')")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO pasokh_n2 (code, service, onvan) VALUES (3, 201, 'y')")));
    // Radiology and mammography share pasokh_n; sonography counts apart. The code a new
    // template carries in is ignored.
    const struct {
        Kind kind;
        qint64 service;
        qint64 preview;
        qint64 given;
    } cases[] = {{Kind::Radiology, 101, 8, 8}, {Kind::Mammography, 301, 9, 9}, {Kind::Sonography, 201, 4, 4}};
    // The preview from nextCode must equal the code the save then assigns. The code 7 set on the
    // answer is ignored.
    for (const auto& c : cases) {
        EXPECT_EQ(*store().nextCode(c.kind), c.preview);
        NormalAnswer a = answer(c.service, "New");
        a.code = 7;
        auto saved = store().save(c.kind, a, SaveAs::New);
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(*saved, c.given);
    }
    // pasokh_n holds the seeded row plus the radiology and mammography rows. pasokh_n2 holds the
    // seeded row plus the sonography row.
    EXPECT_EQ(count("pasokh_n"), 3);
    EXPECT_EQ(count("pasokh_n2"), 2);
}

TEST_P(NormalAnswerStoreTest, TwoDesksAddingAtOnceGetDistinctCodes)
{
    // The second handle from openAnother stands for a second desk on the same database.
    auto other = t->openAnother();
    ASSERT_TRUE(other);
    NormalAnswerStore otherDesk(*other);
    for (Kind kind : {Kind::Radiology, Kind::Sonography}) {
        const qint64 service = kind == Kind::Sonography ? 201 : 101;
        // Both forms show the same next code; each save draws its own.
        const qint64 shown = *store().nextCode(kind);
        EXPECT_EQ(*otherDesk.nextCode(kind), shown);
        // Desk B saves first and takes the previewed number. Desk A, which previewed the same
        // number, gets the next one, so a preview reserves nothing. In the sonography pass
        // pasokh_n2 is still empty, so shown is 1, whatever the radiology pass used.
        auto first = otherDesk.save(kind, answer(service, "Desk B"), SaveAs::New);
        auto second = store().save(kind, answer(service, "Desk A"), SaveAs::New);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(*first, shown);
        EXPECT_EQ(*second, shown + 1);
        EXPECT_EQ(store().all(kind)->size(), 2u);
    }
}

TEST_P(NormalAnswerStoreTest, AnEditRewritesOnlyTheTemplateOfItsKind)
{
    const qint64 code = *store().save(Kind::Radiology, answer(101, "Chest PA"), SaveAs::New);
    // Service 103 (active NULL) and an empty alignment both pass an edit. The empty alignment
    // comes back as "L".
    NormalAnswer changed = answer(103, "Chest AP", "");
    changed.code = code;
    changed.farsi = QStringLiteral("تغيير يافت");
    ASSERT_TRUE(store().save(Kind::Radiology, changed, SaveAs::Edit));
    const auto rows = *store().all(Kind::Radiology);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, code);
    EXPECT_EQ(rows[0].service, 103);
    EXPECT_EQ(rows[0].title, QStringLiteral("Chest AP"));
    EXPECT_EQ(rows[0].farsi, QStringLiteral("تغيير يافت"));
    EXPECT_EQ(rows[0].alignment, QStringLiteral("L"));  // no alignment given is stored as left
    // The kind, not the service, keeps tcode at 1.
    EXPECT_EQ(rows[0].tcode, 1);

    // The mammography form cannot reach it, and an edit never adds a row.
    EXPECT_EQ(store().save(Kind::Mammography, changed, SaveAs::Edit).message(), text::noSuchTemplate);
    changed.code = 99;
    EXPECT_EQ(store().save(Kind::Radiology, changed, SaveAs::Edit).message(), text::noSuchTemplate);
    // Saving as new with the code of a stored template adds another rather than overwriting.
    changed.code = code;
    // The template was code 1, so the new copy is 2, and both rows remain.
    EXPECT_EQ(*store().save(Kind::Radiology, changed, SaveAs::New), code + 1);
    EXPECT_EQ(count("pasokh_n"), 2);
}

TEST_P(NormalAnswerStoreTest, MammographyStoresAndListsTcodeZeroOnly)
{
    ASSERT_TRUE(store().save(Kind::Radiology, answer(101, "B radiology"), SaveAs::New));
    // The mammography form accepts a radiology service, but stores its template as mammography.
    ASSERT_TRUE(store().save(Kind::Mammography, answer(101, "A mammography"), SaveAs::New));
    ASSERT_TRUE(store().save(Kind::Mammography, answer(301, "C mammography"), SaveAs::New));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM pasokh_n WHERE tcode = 0"))->toInt(), 2);

    // Codes run 1, 2, 3 in save order through the shared table, so the mammography list is 2 and 3
    // and radiology is 1 alone.
    EXPECT_EQ(codes(*store().all(Kind::Mammography)), (std::vector<qint64>{2, 3}));
    EXPECT_EQ(codes(*store().all(Kind::Radiology)), (std::vector<qint64>{1}));
    // ofService filters by both kind and service: service 101 has one template of each kind.
    EXPECT_EQ(codes(*store().ofService(Kind::Mammography, 101)), (std::vector<qint64>{2}));
    EXPECT_EQ(codes(*store().ofService(Kind::Radiology, 101)), (std::vector<qint64>{1}));
    EXPECT_TRUE(store().all(Kind::Sonography)->empty());
}

TEST_P(NormalAnswerStoreTest, TheServiceCheckAndItsMessages)
{
    const struct {
        Kind kind;
        const char* typed;
        const char* name;  // nullptr: refused with the message
        QString message;
    } cases[] = {
        {Kind::Radiology, "101", "Chest", {}},
        {Kind::Radiology, "301", "Mammo", {}},
        {Kind::Mammography, "101", "Chest", {}},
        {Kind::Radiology, "103", "Unflagged", {}},
        {Kind::Radiology, "۱۰۱", "Chest", {}},
        {Kind::Sonography, "201", "Abdomen", {}},
        {Kind::Radiology, "201", nullptr, text::unknownService},
        {Kind::Sonography, "101", nullptr, text::unknownService},
        {Kind::Radiology, "999", nullptr, text::unknownService},
        {Kind::Radiology, "12ab", nullptr, text::unknownService},
        {Kind::Radiology, "102", nullptr, text::inactiveService},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto name = store().checkService(c.kind, QString::fromUtf8(c.typed));
        if (c.name) {
            ASSERT_TRUE(name) << name.message().toStdString();
            EXPECT_EQ(*name, QString::fromLatin1(c.name));
        } else {
            EXPECT_EQ(name.message(), c.message);
            // Every refusal names c_geraphy as the field to fix.
            EXPECT_EQ(name.status().field(), QStringLiteral("c_geraphy"));
        }
    }
}

TEST_P(NormalAnswerStoreTest, ASaveRefusesWhatIsMissingOrWrongAndWritesNothing)
{
    // One character over kTitleLength is refused and exactly kTitleLength is accepted, so the
    // limit is inclusive and counts characters.
    const QString fifty(NormalAnswerStore::kTitleLength, QChar(u'ع'));
    NormalAnswer tooLong = answer(101, "");
    tooLong.title = fifty + QLatin1Char('x');
    const struct {
        Kind kind;
        NormalAnswer answer;
        QString message;
        const char* field;
    } cases[] = {
        {Kind::Radiology, answer(0, "Title"), text::incomplete, "c_geraphy"},
        {Kind::Radiology, answer(101, "  "), text::incomplete, "onvan"},
        {Kind::Radiology, tooLong, text::titleTooLong, "onvan"},
        {Kind::Radiology, answer(102, "Title"), text::inactiveService, "c_geraphy"},
        {Kind::Sonography, answer(101, "Title"), text::unknownService, "c_geraphy"},
    };
    for (const auto& c : cases) {
        auto saved = store().save(c.kind, c.answer, SaveAs::New);
        EXPECT_EQ(saved.message(), c.message);
        EXPECT_EQ(saved.status().field(), QLatin1String(c.field));
    }
    // None of the refused saves wrote a row to either table.
    EXPECT_EQ(count("pasokh_n") + count("pasokh_n2"), 0);
    NormalAnswer longest = answer(101, "");
    longest.title = fifty;
    EXPECT_TRUE(store().save(Kind::Radiology, longest, SaveAs::New));
}

TEST_P(NormalAnswerStoreTest, TheAnswerTabReadsByServicesAndByCode)
{
    const char* rows[] = {
        "INSERT INTO pasokh_n (code, tcode, service, onvan, pasokh_f, alignment) VALUES (1, 1, 101, 'B chest', 'f1', 'R')",
        "INSERT INTO pasokh_n (code, tcode, service, onvan, alignment) VALUES (2, 0, 301, 'A mammo', NULL)",
        "INSERT INTO pasokh_n (code, tcode, service, onvan) VALUES (3, 1, 0, 'No service')",
        "INSERT INTO pasokh_n2 (code, service, onvan, pasokh_l, alignment) VALUES (1, 201, 'A sono', 'l1', 'L')",
        "INSERT INTO pasokh_n2 (code, service, onvan) VALUES (4, 202, 'Other sono')",
    };
    for (const char* sql : rows)
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;

    // The service-0 row is left out even though 0 is in the list. 'A mammo' (tcode 0) comes before
    // 'B chest', so the radiology source covers mammography and orders the rows by title.
    EXPECT_EQ(codes(*store().forServices(NormalAnswerSource::Radiology, {101, 301, 0})), (std::vector<qint64>{2, 1}));
    const auto sono = *store().forServices(NormalAnswerSource::Sonography, {201});
    ASSERT_EQ(sono.size(), 1u);
    // Rows from pasokh_n2 carry no tcode of their own when read alone.
    EXPECT_FALSE(sono[0].tcode);
    EXPECT_EQ(sono[0].latin, QStringLiteral("l1"));
    // Combined merges both tables ordered by title. Sonography rows are then reported with tcode
    // 2, and radiology rows keep their stored tcode.
    const auto combined = *store().forServices(NormalAnswerSource::Combined, {101, 201, 0});
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_EQ(combined[0].title, QStringLiteral("A sono"));
    EXPECT_EQ(combined[0].tcode, 2);
    EXPECT_EQ(combined[1].tcode, 1);
    // An empty service list yields an empty result, not an error.
    EXPECT_TRUE(store().forServices(NormalAnswerSource::Combined, {})->empty());

    // Code 1 is both a radiology and a sonography template: the radiology one comes first.
    const auto first = *store().byCode(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, QStringLiteral("B chest"));
    EXPECT_EQ(first->tcode, 1);
    EXPECT_EQ(first->farsi, QStringLiteral("f1"));
    EXPECT_EQ(first->alignment, QStringLiteral("R"));
    const auto mammo = *store().byCode(2);
    ASSERT_TRUE(mammo);
    // A NULL alignment is read back as an empty string. Only an edit turns an empty alignment into
    // "L".
    EXPECT_EQ(mammo->alignment, QString());  // stored without one
    // Code 4 exists only in pasokh_n2, so it is reported with tcode 2.
    EXPECT_EQ(store().byCode(4)->value().tcode, 2);
    // An unknown code is a successful read of nothing, not an error.
    EXPECT_FALSE(*store().byCode(99));
}

TEST_P(NormalAnswerStoreTest, RightsAndTheServiceList)
{
    UserRights radiology;
    radiology.normalR = true;
    UserRights sonography;
    sonography.normalS = true;
    // normalR covers mammography as well as radiology, and normalS covers sonography only.
    EXPECT_TRUE(NormalAnswerStore::mayChange(Kind::Mammography, radiology));
    EXPECT_FALSE(NormalAnswerStore::mayChange(Kind::Sonography, radiology));
    EXPECT_TRUE(NormalAnswerStore::mayChange(Kind::Sonography, sonography));
    EXPECT_FALSE(NormalAnswerStore::mayChange(Kind::Radiology, sonography));

    // Each list offers the active services of its own group.
    const struct {
        Kind kind;
        QStringList codes;
    } cases[] = {{Kind::Radiology, {"101"}}, {Kind::Mammography, {"301"}}, {Kind::Sonography, {"201"}}};
    for (const auto& c : cases) {
        auto rows = LookupQuery(db()).list(NormalAnswerStore::serviceList(c.kind), QString());
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList got;
        for (int r = 0; r < rows->size(); ++r)
            got << rows->value(r, QStringLiteral("code")).toString();
        EXPECT_EQ(got, c.codes);
    }
}

// Runs every test once per engine. engineName labels each instance.
INSTANTIATE_TEST_SUITE_P(Engines, NormalAnswerStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
