/*
 * Tests ServiceStore's code numbering, its duplicate checks within a group, the column values it
 * stores, tariff-book lookups and edits. SetUp seeds three groups in tservices (1, 2 and the
 * surgical group 10000) and tariff-book rows in tbl_rvu_total for versions 1402 and 1403. Every
 * add and update passes kVersion as the version in force. stored finds a service's group with raw
 * SQL and then reads the service back through services(group), so most checks go through the
 * store's own reading.
 */
#include "basedata/service_store.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The tariff-book version passed as in force; the seeded 1402 row of 700010 must never be read.
constexpr int kVersion = 1403;

class ServiceStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (auto [code, name] : {std::pair{1, "راديولوژي"}, {2, "سونوگرافي"}, {10000, "جراحي"}})
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO tservices (code, name, active) VALUES (?, ?, 1)"),
                                  {code, QString::fromUtf8(name)}));
        // The same code in two versions: only the version in force is read.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, "
                                             "is_star, rvuverjen) VALUES ('700010', 'old title', 1, 1, 0, 1402), "
                                             "('700010', 'گرافي قفسه سينه', 0.5, 2.25, 1, 1403), "
                                             "('700020', 'گرافي جمجمه', NULL, 3, NULL, 1403)")));
    }

    ServiceStore store() { return ServiceStore(db()); }

    ServiceDraft draft(const char* name)
    {
        ServiceDraft d;
        d.name = QString::fromUtf8(name);
        return d;
    }

    Service stored(qint64 code)
    {
        // The group is looked up first because services() lists one group at a time.
        auto rows = db().query(QStringLiteral("SELECT tcode FROM services WHERE code = ?"), {code});
        EXPECT_TRUE(rows && rows->size() == 1) << "one row with code " << code;
        // A missing row gives a default Service, so the caller's expectations fail instead of
        // crashing.
        if (!rows || rows->empty())
            return {};
        auto list = store().services(rows->first().toLongLong());
        EXPECT_TRUE(list);
        for (const Service& s : *list)
            if (s.code == code)
                return s;
        return {};
    }

    qint64 serviceCount()
    {
        auto n = db().scalar(QStringLiteral("SELECT count(*) FROM services"));
        // -1 marks a failed count, so it never equals an expected count.
        return n ? n->toLongLong() : -1;
    }
};

TEST_P(ServiceStoreTest, NewCodesFollowTheGroupRules)
{
    // First of a group: group code x 1000; then the group's highest plus one; the surgical group
    // takes the typed code plus one.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode) VALUES (1017, 'x', 1)")));
    // Cases run in order and build on each other. Group 2 starts at 2 x 1000 = 2000, then 2001. In
    // the surgical group a typed 5 gives 6, and the Persian ۴۰ is read as 40 and gives 41.
    struct Case {
        qint64 group;
        const char* typedCode;
        qint64 expected;
    } cases[] = {{2, "", 2000}, {2, "", 2001}, {1, "", 1018}, {10000, "5", 6}, {10000, "۴۰", 41}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ServiceDraft d = draft("خدمت");
        // A different name per case keeps the duplicate-name check from refusing later adds.
        d.name += QString::number(++n);
        d.code = QString::fromUtf8(c.typedCode);
        auto saved = store().add(c.group, d, kVersion);
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(saved->code, c.expected);
        EXPECT_EQ(stored(c.expected).tcode, c.group);
    }
}

TEST_P(ServiceStoreTest, CodesAreToldApartWithinTheirGroup)
{
    // The radiology group's numbers have reached the sonography range: both groups go on adding.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode) VALUES (1999, 'x', 1)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode) VALUES (2000, 'y', 2)")));
    // Group 1's highest code, 1999, gives 2000, even though group 2 already holds 2000; then 2001.
    // Group 2's highest, 2000, also gives 2001, so codes only have to be unique within a group.
    struct Case {
        qint64 group;
        qint64 expected;
    } cases[] = {{1, 2000}, {1, 2001}, {2, 2001}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ServiceDraft d = draft("خدمت");
        d.name += QString::number(++n);
        auto saved = store().add(c.group, d, kVersion);
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(saved->code, c.expected);
        // Exactly one row for each group and code, though 2000 and 2001 each now exist in two
        // groups.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM services WHERE tcode = ? AND code = ?"),
                              {c.group, c.expected})
                      ->toLongLong(),
                  1);
    }

    // The surgical group's typed codes clash only with its own services.
    ServiceDraft surgical = draft("عمل");
    // A typed 1999 gives 1999 + 1 = 2000 in the surgical group, even though groups 1 and 2 hold
    // 2000. Typing 1999 again would give 2000 again, which clashes inside group 10000 and is
    // refused.
    surgical.code = QStringLiteral("1999");
    auto first = store().add(10000, surgical, kVersion);
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(first->code, 2000);
    surgical.name = QStringLiteral("عمل دوم");
    auto typed = store().add(10000, surgical, kVersion);
    ASSERT_FALSE(typed);
    // The refusal carries the warning text trimmed, with serviceCode as its field.
    EXPECT_EQ(typed.message(), ServiceStore::duplicateCodeWarning().trimmed());
    EXPECT_EQ(typed.status().field(), QStringLiteral("serviceCode"));
    // Six rows: the two raw ones, three numbered adds and the one surgical add that was accepted.
    EXPECT_EQ(serviceCount(), 6);
}

TEST_P(ServiceStoreTest, StoredColumnsFollowTheBoxes)
{
    // SerCode: the mammography box counts only in the radiology group.
    struct Case {
        // In group 1 serCode is 0 with the mammography box ticked and 1 without. In group 2 it is
        // 2 either way.
        qint64 group;
        bool mammography;
        int serCode;
    } cases[] = {{1, true, 0}, {1, false, 1}, {2, true, 2}, {2, false, 2}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ServiceDraft d = draft("مورد");
        d.name += QString::number(++n);
        d.mammography = c.mammography;
        auto saved = store().add(c.group, d, kVersion);
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(stored(saved->code).serCode, c.serCode);
    }

    // Empty tariff-book code stores "0", an empty ICD box no value; Persian digits are read.
    ServiceDraft d = draft("گرافي دست");
    d.code = QStringLiteral("90");
    d.tarefeh = QStringLiteral("۱۲۵۰۰۰");
    // The empty mazad box is stored as 0, while the empty num box is stored as no value.
    d.mazad = QStringLiteral("");
    d.pesc = QStringLiteral("7");
    d.num = QStringLiteral("");
    d.surgical = true;
    d.internal = false;
    d.active = false;
    auto saved = store().add(10000, d, kVersion);
    ASSERT_TRUE(saved) << saved.message().toStdString();
    const Service s = stored(saved->code);
    // With no tariff-book code typed, rvuCode is stored as "0" and the add is not refused.
    EXPECT_EQ(s.rvuCode, QStringLiteral("0"));
    EXPECT_FALSE(s.icdCode.has_value());
    EXPECT_EQ(s.tarefeh, 125000);
    EXPECT_EQ(s.mazad, 0);
    EXPECT_EQ(s.pesc, 7);
    EXPECT_FALSE(s.num.has_value());
    EXPECT_TRUE(s.surgical);
    EXPECT_FALSE(s.internal);
    EXPECT_FALSE(s.active);

    ServiceDraft withCodes = draft("گرافي سينه");
    // Persian digits in the tariff-book code are stored as Latin digits. The code must exist in
    // version 1403, where 700010 is seeded.
    withCodes.rvuCode = QStringLiteral("۷۰۰۰۱۰");
    withCodes.code = QStringLiteral("95");
    withCodes.icdCode = QStringLiteral("321");
    auto coded = store().add(10000, withCodes, kVersion);
    ASSERT_TRUE(coded) << coded.message().toStdString();
    EXPECT_EQ(stored(coded->code).rvuCode, QStringLiteral("700010"));
    EXPECT_EQ(stored(coded->code).icdCode, 321);
}

TEST_P(ServiceStoreTest, TariffBookLookUpReadsTheVersionInForce)
{
    // Blanks around the code are trimmed before the lookup, and the 1403 row is read, not the 1402
    // one.
    auto item = store().tariffItem(kVersion, QStringLiteral(" 700010 "));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->has_value());
    EXPECT_EQ((*item)->title, QStringLiteral("گرافي قفسه سينه"));
    EXPECT_EQ((*item)->proUnit, 0.5);
    EXPECT_EQ((*item)->techUnit, 2.25);
    EXPECT_EQ((*item)->star, true);

    auto unstarred = store().tariffItem(kVersion, QStringLiteral("700020"));
    ASSERT_TRUE(unstarred && unstarred->has_value());
    EXPECT_FALSE((*unstarred)->proUnit.has_value());
    EXPECT_FALSE((*unstarred)->star.has_value());

    // An unseeded code, an empty code and a prefix of 700010 all give an empty optional, so codes
    // must match exactly.
    for (const char* missing : {"700030", "", "70001"}) {
        auto none = store().tariffItem(kVersion, QString::fromLatin1(missing));
        ASSERT_TRUE(none);
        EXPECT_FALSE(none->has_value()) << missing;
    }
    // Version 1401 has no rows, so the same code is not found there.
    auto otherVersion = store().tariffItem(1401, QStringLiteral("700010"));
    ASSERT_TRUE(otherVersion);
    EXPECT_FALSE(otherVersion->has_value());

    // A code not in the version in force is refused on save, and nothing is written.
    ServiceDraft d = draft("ناشناخته");
    d.rvuCode = QStringLiteral("700030");
    // add checks the code against the version it is passed. The refusal names the rvuCode field,
    // and no row is written.
    auto refused = store().add(1, d, kVersion);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), ServiceStore::unknownTariffCode());
    EXPECT_EQ(refused.status().field(), QStringLiteral("rvuCode"));
    EXPECT_EQ(serviceCount(), 0);
}

TEST_P(ServiceStoreTest, ProblemsAreCollectedBeforeAnythingIsWritten)
{
    ServiceDraft existing = draft("گرافي كمر");  // Arabic kaf, as old rows hold it
    existing.code = QStringLiteral("10");
    existing.icdCode = QStringLiteral("44");
    ASSERT_TRUE(store().add(10000, existing, kVersion));
    // The same Arabic-spelled name now exists in the surgical group, with ICD 44, and in group 1.
    ASSERT_TRUE(store().add(1, draft("گرافي كمر"), kVersion));

    ServiceDraft sameName = draft(" گرافی کمر ");  // Persian kaf and yeh, blanks around
    sameName.code = QStringLiteral("20");
    ServiceDraft sameIcd = draft("ديگر");
    sameIcd.code = QStringLiteral("30");
    sameIcd.icdCode = QStringLiteral("۴۴");
    // One draft with an empty name and letters in both the tariff and num boxes; all three
    // problems are expected together, in this order.
    ServiceDraft everything = draft("");
    everything.tarefeh = QStringLiteral("12a");
    everything.num = QStringLiteral("x");

    // sameName clashes with the stored Arabic spelling only when it is new and in the same group.
    // sameIcd's Persian ۴۴ is read as 44 and clashes with the stored ICD.
    struct Case {
        const char* label;
        qint64 group;
        ServiceDraft draft;
        bool isNew;
        QStringList problems;
    } cases[] = {
        {"same name in group", 10000, sameName, true, {ServiceStore::duplicateNameProblem()}},
        {"same name on edit", 10000, sameName, false, {}},
        {"same name in another group", 2, sameName, true, {}},
        {"same ICD in group", 10000, sameIcd, true, {ServiceStore::duplicateIcdProblem()}},
        {"empty name and not numbers", 2, everything, true,
         {ServiceStore::incompleteProblem(), QStringLiteral(" ) تعرفه بايد عدد باشد"),
          QStringLiteral(" ) كد بين المللي بايد عدد باشد")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto found = store().problems(c.group, c.draft, c.isNew);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, c.problems);
        // Every new draft that has problems must also be refused by add and leave the row count
        // unchanged.
        if (!c.problems.isEmpty() && c.isNew) {
            const qint64 before = serviceCount();
            EXPECT_FALSE(store().add(c.group, c.draft, kVersion));
            EXPECT_EQ(serviceCount(), before);
        }
    }
}

TEST_P(ServiceStoreTest, EditUpdatesTheRowInPlace)
{
    ServiceDraft a = draft("الف");
    a.code = QStringLiteral("10");
    ServiceDraft b = draft("ب");
    b.code = QStringLiteral("20");
    auto savedA = store().add(10000, a, kVersion);
    auto savedB = store().add(10000, b, kVersion);
    ASSERT_TRUE(savedA && savedB);
    // before.row is the row id that later updates address.
    const Service before = stored(savedA->code);

    // Typing the code of another service of the group: the code stays, the rest is saved.
    ServiceDraft edit = a;
    edit.code = QString::number(savedB->code);
    edit.name = QStringLiteral("الف دوم");
    edit.tarefeh = QStringLiteral("5000");
    // The update still succeeds, but it sets typedCodeRefused and keeps the old code, because the
    // typed code is taken in the group.
    auto kept = store().update(before.row, 10000, edit, kVersion);
    ASSERT_TRUE(kept) << kept.message().toStdString();
    EXPECT_TRUE(kept->typedCodeRefused);
    EXPECT_EQ(kept->code, savedA->code);
    EXPECT_EQ(stored(savedA->code).name, QStringLiteral("الف دوم"));
    EXPECT_EQ(stored(savedA->code).tarefeh, 5000);
    EXPECT_EQ(stored(savedB->code).name, QStringLiteral("ب"));

    // A free code is taken; the row keeps its identity.
    edit.code = QStringLiteral("500");
    // 500 is free, so the code changes while the row id stays the same, and no row is added.
    auto moved = store().update(before.row, 10000, edit, kVersion);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->typedCodeRefused);
    EXPECT_EQ(stored(500).row, before.row);
    EXPECT_EQ(serviceCount(), 2);

    // Outside the surgical group the code box is not read.
    auto radio = store().add(1, draft("راديو"), kVersion);
    ASSERT_TRUE(radio);
    ServiceDraft radioEdit = draft("راديو ۲");
    radioEdit.code = QStringLiteral("500");
    radioEdit.mammography = true;
    // Group 1 ignores the typed 500 and keeps 1000, the first code of group 1 (1 x 1000). Ticking
    // mammography sets serCode to 0, as it does on add.
    auto same = store().update(stored(radio->code).row, 1, radioEdit, kVersion);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->code, 1000);
    EXPECT_EQ(stored(1000).serCode, 0);

    // A failed edit leaves the row as it was.
    radioEdit.rvuCode = QStringLiteral("999");
    // 999 is not in version 1403, so the update is refused and the name stays as the previous edit
    // left it.
    EXPECT_FALSE(store().update(stored(1000).row, 1, radioEdit, kVersion));
    EXPECT_EQ(stored(1000).name, QStringLiteral("راديو ۲"));
}

TEST_P(ServiceStoreTest, OldDuplicateCodesAreKeptButNoNewOneIsMade)
{
    // An old database lists the surgical code 50 twice, and 60 once.
    for (auto [code, name] : {std::pair{50, "قديم"}, {50, "قديم دوم"}, {60, "شصت"}})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode, active) VALUES (?, ?, 10000, 1)"),
                              {code, QString::fromUtf8(name)}));
    // Rows are ordered by row, so first is the earlier of the two 50s.
    auto rows = db().query(QStringLiteral("SELECT row FROM services WHERE code = 50 ORDER BY row"));
    ASSERT_TRUE(rows && rows->size() == 2);
    const qint64 first = rows->data[0][0].toLongLong();

    // Cases chain on the same row. Its own code 50 is kept, though another row shares it. 60
    // belongs to another row, so it is refused and the code stays 50. The free 70 is taken. Going
    // back to 50 is then refused, since the other row still holds it.
    struct Case {
        const char* label;
        const char* typedCode;
        bool refused;
        qint64 code;
    } cases[] = {{"its own code, listed twice", "50", false, 50},
                 {"another service's code", "60", true, 50},
                 {"a free code", "70", false, 70},
                 {"back to the code listed twice", "50", true, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ServiceDraft edit = draft("قديم");
        edit.code = QString::fromUtf8(c.typedCode);
        auto saved = store().update(first, 10000, edit, kVersion);
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(saved->typedCodeRefused, c.refused);
        EXPECT_EQ(saved->code, c.code);
        // Checks the stored column as well as the returned code.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM services WHERE row = ?"), {first})->toLongLong(), c.code);
    }

    // A new service typed onto a code already there is refused (the code is the number plus one).
    ServiceDraft added = draft("جديد");
    added.code = QStringLiteral("49");
    // A typed 49 gives 50, which the other old row still holds, so add refuses and the count stays
    // at 3.
    auto refused = store().add(10000, added, kVersion);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), ServiceStore::duplicateCodeWarning().trimmed());
    EXPECT_EQ(serviceCount(), 3);
}

TEST_P(ServiceStoreTest, GroupsChangeOnlyNameAndState)
{
    // The name is trimmed and the active flag changed; an update with a blank name is refused.
    ASSERT_TRUE(store().updateGroup(2, QStringLiteral(" سونو "), false));
    EXPECT_FALSE(store().updateGroup(1, QStringLiteral("  "), true));
    auto groups = store().groups();
    ASSERT_TRUE(groups);
    // Still the three seeded groups in code order. Group 1 is untouched after its refused update.
    ASSERT_EQ(groups->size(), 3u);
    EXPECT_EQ((*groups)[0].name, QStringLiteral("راديولوژي"));
    EXPECT_TRUE((*groups)[0].active);
    EXPECT_EQ((*groups)[1].name, QStringLiteral("سونو"));
    EXPECT_FALSE((*groups)[1].active);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
