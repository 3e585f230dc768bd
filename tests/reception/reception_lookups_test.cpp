/*
 * Tests ReceptionLookups on a database filled with the demo centre. It checks how codes typed in
 * reception fields find their rows, names and group rules, and that the lists behind those fields
 * follow the same rules. A few inactive or unusual rows are added in SetUp. Each case reads
 * whether a row was found, whether it is active and the name it shows. codeNumber is tested on its
 * own, without a database.
 */
#include "reception/reception_lookups.h"

#include "basedata/demo_centre.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace reception_lookup;

using reception::ServiceGroup;

namespace {

class ReceptionLookupsTest : public EngineTest {
protected:
    // The added rows are an inactive insurer and doctor, a ward whose active flag is null, and a
    // service with group 0. They test the edges that the demo data does not reach.
    void SetUp() override
    {
        if (!openDatabase())
            return;
        auto demo = DemoCentre::fill(db(), QDate::currentDate());
        ASSERT_TRUE(demo) << demo.message().toStdString();
        // An inactive insurer and doctor, a ward with no flag, a service of group 0, an executor
        // and a sonography executor under the same code.
        exec("INSERT INTO organs_m (code, name, active) VALUES (9, ?, 0)", {QStringLiteral("بيمه قديمي")});
        exec("INSERT INTO rs_doctors (code, name, nezam_p, takhasos, num_noskhe, active) VALUES (8, ?, '77', '00100', NULL, 0)",
             {QStringLiteral("پزشک غيرفعال")});
        exec("INSERT INTO place (code, name, active) VALUES (40, ?, NULL)", {QStringLiteral("بخش بدون علامت")});
        exec("INSERT INTO services (code, name, tcode, active, rvucode) VALUES (500, ?, 0, 1, NULL)",
             {QStringLiteral("گرافي گروه صفر")});
    }
    // Any failed insert fails the test and shows the database message.
    void exec(const char* sql, const QVariantList& values = {})
    {
        auto r = db().exec(QString::fromUtf8(sql), values);
        ASSERT_TRUE(r) << r.message().toStdString();
    }
    ReceptionLookups lookups() { return ReceptionLookups(db()); }
};

TEST_P(ReceptionLookupsTest, CodesFindTheirRowAndOnlyActiveRowsShowAName)
{
    // A code that cannot be read as a number, or that has no row, is not found but is still a
    // successful result. An inactive row is found but shows no name. A null active flag counts as
    // active.
    const struct {
        const char* what;
        std::function<Result<CodeName>(ReceptionLookups&)> find;
        bool found, active;
        QString name;
    } cases[] = {
        {"group", [](auto& l) { return l.group("1"); }, true, true, QStringLiteral("راديولوژی")},
        {"group in Persian digits", [](auto& l) { return l.group(QStringLiteral("۲")); }, true, true,
         QStringLiteral("سونوگرافی")},
        {"unknown group", [](auto& l) { return l.group("7"); }, false, false, {}},
        {"insurer", [](auto& l) { return l.insurer("2"); }, true, true, QStringLiteral("بيمه سلامت (نمونه)")},
        {"inactive insurer", [](auto& l) { return l.insurer("9"); }, true, false, {}},
        {"not a number", [](auto& l) { return l.insurer("2a"); }, false, false, {}},
        {"ward with a null flag", [](auto& l) { return l.ward("40"); }, true, true, QStringLiteral("بخش بدون علامت")},
        {"discount giver", [](auto& l) { return l.discountGiver("1"); }, true, true, QStringLiteral("مدير مرکز نمونه")},
        {"film", [](auto& l) { return l.film("1"); }, true, true, QStringLiteral("فيلم 18×24")},
        // Executors: radiology takes technicians only, sonography its own table.
        {"radiology executor", [](auto& l) { return l.executor(ServiceGroup::Radiology, "1", "3"); }, true, true,
         QStringLiteral("کارشناس نمونه پرتو يکم")},
        {"a radiologist is no executor", [](auto& l) { return l.executor(ServiceGroup::Radiology, "1", "1"); }, false, false, {}},
        {"sonography executor", [](auto& l) { return l.executor(ServiceGroup::Sonography, "2", "1"); }, true, true,
         QStringLiteral("دکتر نمونه سونوگرافی يکم")},
        {"sonography service under group 3", [](auto& l) { return l.executor(ServiceGroup::Mammography, "2", "3"); }, true, true,
         QStringLiteral("دکتر نمونه سونوگرافی سوم")},
        {"reporting radiologist", [](auto& l) { return l.reporter(ServiceGroup::Radiology, "1", "1"); }, true, true,
         QStringLiteral("دکتر نمونه راديولوژيست يکم")},
        {"reporting sonographer under group 3", [](auto& l) { return l.reporter(ServiceGroup::Mammography, "2", "2"); }, true, true,
         QStringLiteral("دکتر نمونه سونوگرافی دوم")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReceptionLookups l = lookups();
        auto r = c.find(l);
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(r->found, c.found);
        EXPECT_EQ(r->active, c.active);
        EXPECT_EQ(r->shownName(), c.name);
    }
}

TEST_P(ReceptionLookupsTest, ServicesAreFoundWithinTheirGroup)
{
    const struct {
        ServiceGroup group;
        const char* code;
        bool found;
        QString lineGroup;
    } cases[] = {
        {ServiceGroup::Radiology, "1000", true, "1"}, {ServiceGroup::Radiology, "500", true, "0"},  // shown while typing, refused on leaving
        {ServiceGroup::Radiology, "2000", false, {}}, {ServiceGroup::Sonography, "2000", true, "2"},
        {ServiceGroup::Sonography, "1000", false, {}}, {ServiceGroup::Mammography, "2000", true, "2"},
        {ServiceGroup::Mammography, "500", true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(reception::codeOfGroup(c.group).toStdString() + "/" + c.code);
        auto r = lookups().service(c.group, QLatin1String(c.code));
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(r->found, c.found);
        EXPECT_EQ(r->lineGroup, c.lineGroup);
    }
    auto chest = lookups().service(ServiceGroup::Radiology, "1000");
    EXPECT_EQ(chest->rvuCode, QStringLiteral("701005"));
    // A service with no rvucode reports "-1".
    EXPECT_EQ(lookups().service(ServiceGroup::Radiology, "500")->rvuCode, QStringLiteral("-1"));
}

TEST_P(ReceptionLookupsTest, DoctorsByCodeAndByCouncilNumber)
{
    auto first = lookups().doctor("1");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->found && first->active);
    EXPECT_EQ(first->name, QStringLiteral("علی نمونه يکم"));
    EXPECT_EQ(first->councilNumber, QStringLiteral("90001"));
    EXPECT_EQ(first->specialty, QStringLiteral("00100"));
    EXPECT_EQ(first->groupIndex, 0);
    EXPECT_EQ(first->letterheads, QStringLiteral("50"));

    // Spaces are trimmed and Persian digits read, so this text finds council number 90007.
    auto byCouncil = lookups().doctorByCouncilNumber(QStringLiteral(" ۹۰۰۰۷ "));
    ASSERT_TRUE(byCouncil);
    EXPECT_EQ(byCouncil->code, QStringLiteral("7"));
    EXPECT_EQ(byCouncil->groupIndex, 2);

    auto inactive = lookups().doctor("8");
    EXPECT_TRUE(inactive->found);
    EXPECT_FALSE(inactive->active);
    // A null count of letterheads also reads as "-1".
    EXPECT_EQ(inactive->letterheads, QStringLiteral("-1"));  // none recorded
    EXPECT_FALSE(lookups().doctor("99")->found);
    // Text with quotes and SQL words is handled as a council number that matches no row.
    EXPECT_FALSE(lookups().doctorByCouncilNumber(QStringLiteral("'; DROP TABLE rs_doctors; --"))->found);
}

TEST_P(ReceptionLookupsTest, DefaultFilmsComeInTheirOrderAndListsKeepTheGroupRules)
{
    auto films = lookups().defaultFilms(1001);  // chest PA and lateral: two films of 35x43
    ASSERT_TRUE(films);
    ASSERT_EQ(films->size(), 2);
    EXPECT_EQ(films->at(0).code, 5);
    EXPECT_EQ(films->at(0).name, QStringLiteral("فيلم 35×43"));
    exec("INSERT INTO r_service_film (service, film) VALUES (1001, 99)");  // a film that is gone
    // A film code with no film row still holds its place in the list, third here, with a blank
    // name.
    EXPECT_EQ(lookups().defaultFilms(1001)->at(2).name, QStringLiteral("  "));
    EXPECT_TRUE(lookups().defaultFilms(2000)->isEmpty());

    // The lists of the executor fields follow the same rule as their look-ups.
    LookupQuery query(db());
    // The codes are sorted so the comparisons do not depend on the order the rows come back in.
    auto codes = [&](const LookupRequest& r, const QString& typed = {}) {
        QStringList c;
        auto rows = query.list(r, typed);
        EXPECT_TRUE(rows) << rows.message().toStdString();
        for (int i = 0; rows && i < rows->size(); ++i)
            c << rows->value(i, "code").toString();
        c.sort();
        return c;
    };
    // Radiology executors are only the technicians, 3 to 5, and radiology reporters are only the
    // radiologists, 1 and 2. This matches the executor look-ups above.
    EXPECT_EQ(codes(ReceptionLookups::executorList(ServiceGroup::Radiology, "1")), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(codes(ReceptionLookups::reporterList(ServiceGroup::Radiology, "1")), (QStringList{"1", "2"}));
    EXPECT_EQ(codes(ReceptionLookups::executorList(ServiceGroup::Sonography, "")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(codes(ReceptionLookups::serviceList(ServiceGroup::Sonography)).size(), 25);
    // Typing in the radiology service list searches every group by name.
    const QStringList byName = codes(ReceptionLookups::serviceList(ServiceGroup::Radiology), QStringLiteral("داپلر"));
    // Five services match by name across all groups, including 2021.
    EXPECT_EQ(byName.size(), 5);
    EXPECT_TRUE(byName.contains("2021"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceptionLookupsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// Digits of any script are accepted around trimmed spaces. Empty text, an exponent, a sign and a
// number too large are all refused.
TEST(ReceptionLookups, CodeNumbersTakeDigitsOfAnyScriptAndNothingElse)
{
    EXPECT_EQ(codeNumber(QStringLiteral("۱۲")), 12);
    EXPECT_EQ(codeNumber(QStringLiteral(" 7 ")), 7);
    EXPECT_FALSE(codeNumber(QString()));
    EXPECT_FALSE(codeNumber(QStringLiteral("1e3")));
    EXPECT_FALSE(codeNumber(QStringLiteral("-1")));
    EXPECT_FALSE(codeNumber(QStringLiteral("99999999999999999999")));
}

}  // namespace
