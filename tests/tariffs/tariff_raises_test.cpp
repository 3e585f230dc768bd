/*
 * Checks tariff raising. raisedTariff adds a percentage and rounds twice. applyFixed makes a
 * group's one-time raise (15% for radiology, 10% for sonography, as the expected numbers show),
 * guarded by markers in ts; the menu and the re-apply form each have their own marker. raiseGroups
 * raises the chosen service groups by a percentage at most once per year and records the year in
 * tservices.changeservice. Each test seeds six services and three groups and reads tariffs back in
 * service-code order.
 */
#include "tariffs/tariff_messages.h"
#include "tariffs/tariff_raises.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tariffs;

namespace {

TEST(RaisedTariff, RoundsToWholeRialsThenToHundredsHalvesAwayFromZero)
{
    const struct {
        qint64 old;
        int percent;
        std::optional<qint64> raised;
    } cases[] = {
        {10000, 15, 11500},
        {9130, 15, 10500},   // 10499.5 -> 10500 -> 10500
        {870, 15, 1000},     // 1000.5 -> 1001 -> 1000
        {820, 28, 1100},     // 1049.6 -> 1050 -> 1100: one rounding alone would give 1000
        {45, 10, 100},       // 49.5 -> 50 -> 100
        {9128, 15, 10500},   // 10497.2 -> 10497 -> 10500
        {1049, 0, 1000},
        {0, 15, 0},
        {-9130, 15, -10500},  // halves away from zero on both sides
        {std::numeric_limits<qint64>::max() / 50, 15, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.old << " + " << c.percent << "%");
        // The max/50 case gives nullopt rather than a number; the failed-raise test below stores
        // the same tariff.
        EXPECT_EQ(raisedTariff(c.old, c.percent), c.raised);
    }
}

TEST(RaisedTariff, TheYearMarkIsTheCenturyOfTodayAndTheYearOfTheServerDate)
{
    // The century comes from today's full date and the year from the server date: "1402/05/07" and
    // "02/05/07" give "14" plus "02", that is "1402".
    EXPECT_EQ(ServiceGroupYearMark(QStringLiteral("1402/05/07"), QStringLiteral("02/05/07")), "1402");
    EXPECT_EQ(ServiceGroupYearMark(QStringLiteral("1399/12/29"), QStringLiteral("99/12/29")), "1399");
}

// Radiology (tcode 1): services 11, 12, 13 at 10000, 9130 and 870 rials and 14 without a tariff;
// sonography (tcode 2): service 21 at 10000; mammography (tcode 3): service 31 at 5000. Service
// groups 1, 2 and 3 in Tservices, sonography already changed in 1402.
class TariffRaisesTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        const char* seed[] = {
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (11, 'Chest', 1, 10000, 100)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (12, 'Skull', 1, 9130, 101)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (13, 'Hand', 1, 870, 102)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (14, 'Free', 1, NULL, 103)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (21, 'Abdomen', 2, 10000, 200)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (31, 'Mammo', 3, 5000, 300)",
            "INSERT INTO tservices (code, name, active) VALUES (1, 'Radiology', 1)",
            "INSERT INTO tservices (code, name, active, changeservice) VALUES (2, 'Sonography', 1, '1402')",
            "INSERT INTO tservices (code, name, active, changeservice) VALUES (3, 'Mammography', 1, '1401')",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql;
    }

    // The tariffs of services 11, 12, 13, 14, 21 and 31, -1 for none.
    std::vector<qint64> tariffs()
    {
        std::vector<qint64> out;
        auto rows = db().query(QStringLiteral("SELECT tarefeh FROM services ORDER BY code"));
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows->data)
            out.push_back(r.value(0).isNull() ? -1 : r.value(0).toLongLong());
        return out;
    }
    QString marker(const char* column)
    {
        // MAX over ts gives the single row's value, and an empty string when the row or value is
        // missing.
        return db().scalar(QStringLiteral("SELECT MAX(%1) FROM ts").arg(QLatin1String(column)))->toString();
    }
    TariffRaises raises() { return TariffRaises(db()); }
};

const std::vector<qint64> kSeeded{10000, 9130, 870, -1, 10000, 5000};
// Radiology raised by 15%: 10000 to 11500, 9130 to 10499.5 to 10500, 870 to 1000.5 to 1001 to
// 1000; service 14 stays without a tariff.
const std::vector<qint64> kRadiologyRaised{11500, 10500, 1000, -1, 10000, 5000};

TEST_P(TariffRaisesTest, EachFixedRaiseIsAppliedOnceUnderItsOwnMarker)
{
    const struct {
        RaiseGroup group;
        RaiseGuard guard;
        std::optional<QString> refusal;
        std::vector<qint64> after;
    } steps[] = {
        {RaiseGroup::Radiology, RaiseGuard::Menu, std::nullopt, kRadiologyRaised},
        {RaiseGroup::Radiology, RaiseGuard::Menu, tariff_text::alreadyApplied, kRadiologyRaised},
        // The re-apply form has its own marker: it follows the menu's raise once.
        {RaiseGroup::Radiology, RaiseGuard::Reapply, std::nullopt, {13200, 12100, 1200, -1, 10000, 5000}},
        {RaiseGroup::Radiology, RaiseGuard::Reapply, tariff_text::alreadyApplied, {13200, 12100, 1200, -1, 10000, 5000}},
        {RaiseGroup::Sonography, RaiseGuard::Reapply, std::nullopt, {13200, 12100, 1200, -1, 11000, 5000}},
        {RaiseGroup::Sonography, RaiseGuard::Menu, std::nullopt, {13200, 12100, 1200, -1, 12100, 5000}},
        {RaiseGroup::Sonography, RaiseGuard::Menu, tariff_text::alreadyApplied, {13200, 12100, 1200, -1, 12100, 5000}},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++i);
        auto r = raises().applyFixed(s.group, s.guard);
        if (s.refusal) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.message(), *s.refusal);
            EXPECT_FALSE(r.status().isSystemFailure());
        } else {
            ASSERT_TRUE(r.ok()) << r.message().toStdString();
            EXPECT_EQ(r->services, s.group == RaiseGroup::Radiology ? 3 : 1);
            EXPECT_FALSE(r->markerRowAdded);
        }
        EXPECT_EQ(tariffs(), s.after);
    }
    // Both markers of a group hold the same value, and ts still has a single row.
    EXPECT_EQ(marker("radio_tarefe"), "Radio_Tarefe88");
    EXPECT_EQ(marker("tarefehradio"), "Radio_Tarefe88");
    EXPECT_EQ(marker("sono_tarefe"), "Sono_tarefe88");
    EXPECT_EQ(marker("tarefehsono"), "Sono_tarefe88");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ts")->toInt(), 1);
}

TEST_P(TariffRaisesTest, AnEmptyMarkerTableGetsTheRowSoTheRaiseCannotBeAppliedAgain)
{
    // With ts emptied, the first raise adds the marker row; that row then refuses the second
    // raise, and no second row appears.
    ASSERT_TRUE(db().exec("DELETE FROM ts"));
    auto first = raises().applyFixed(RaiseGroup::Radiology, RaiseGuard::Menu);
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    EXPECT_TRUE(first->markerRowAdded);
    auto second = raises().applyFixed(RaiseGroup::Radiology, RaiseGuard::Menu);
    EXPECT_EQ(second.message(), tariff_text::alreadyApplied);
    EXPECT_EQ(tariffs(), kRadiologyRaised);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ts")->toInt(), 1);
}

TEST_P(TariffRaisesTest, AFailedRaiseLeavesNeitherTariffsNorMarker)
{
    // The last service's tariff cannot be raised within 64 bits: the services raised before it
    // are given back and the marker stays unwritten, so the raise can still be made once mended.
    ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, tarefeh) VALUES (19, 'Huge', 1, ?)",
                          {std::numeric_limits<qint64>::max() / 50}));
    auto r = raises().applyFixed(RaiseGroup::Radiology, RaiseGuard::Menu);
    ASSERT_FALSE(r.ok());
    // The failure names the service that could not be raised, code 19.
    EXPECT_TRUE(r.message().contains(QStringLiteral("19")));
    // Service 19 is removed so that tariffs() compares the six seeded services again.
    ASSERT_TRUE(db().exec("DELETE FROM services WHERE code = 19"));
    EXPECT_EQ(tariffs(), kSeeded);
    EXPECT_EQ(marker("radio_tarefe"), QString());
    EXPECT_TRUE(raises().applyFixed(RaiseGroup::Radiology, RaiseGuard::Menu).ok());
    EXPECT_EQ(tariffs(), kRadiologyRaised);
}

TEST_P(TariffRaisesTest, AnOlderLayoutStopsTheMenuRaiseButTheReapplyAddsItsColumn)
{
    // Without either radiology marker column, the menu raise refuses with structureFirst and
    // changes nothing. The re-apply adds its own column tarefehradio and raises.
    for (const char* column : {"radio_tarefe", "tarefehradio"})
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE ts DROP COLUMN %1").arg(QLatin1String(column))));
    auto menu = raises().applyFixed(RaiseGroup::Radiology, RaiseGuard::Menu);
    EXPECT_EQ(menu.message(), tariff_text::structureFirst);
    EXPECT_EQ(tariffs(), kSeeded);

    auto reapply = raises().applyFixed(RaiseGroup::Radiology, RaiseGuard::Reapply);
    ASSERT_TRUE(reapply.ok()) << reapply.message().toStdString();
    EXPECT_TRUE(reapply->markerColumnAdded);
    EXPECT_EQ(marker("tarefehradio"), "Radio_Tarefe88");
    EXPECT_EQ(tariffs(), kRadiologyRaised);
}

TEST_P(TariffRaisesTest, AGroupChangedThisYearIsNamedAndLeftWhileTheOthersChange)
{
    const struct {
        std::vector<qint64> groups;
        QStringList changed, skipped;
        std::vector<qint64> after;
    } steps[] = {
        // Radiology chosen twice is raised once; sonography was changed in 1402 already.
        {{1, 2, 1}, {"Radiology"}, {"Sonography"}, {11000, 10000, 1000, -1, 10000, 5000}},
        {{3, 1}, {"Mammography"}, {"Radiology"}, {11000, 10000, 1000, -1, 10000, 5500}},
        // A code that is no service group is passed over.
        {{99}, {}, {}, {11000, 10000, 1000, -1, 10000, 5500}},
    };
    for (const auto& s : steps) {
        auto r = raises().raiseGroups(s.groups, 10, QStringLiteral("1402"));
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(r->changedGroups, s.changed);
        EXPECT_EQ(r->skippedGroups, s.skipped);
        EXPECT_EQ(tariffs(), s.after);
    }
    // Every group now carries 1402: sonography kept it, and the others were written by their
    // raise.
    auto years = db().query("SELECT changeservice FROM tservices ORDER BY code");
    ASSERT_TRUE(years.ok());
    for (const QVariantList& row : years->data)
        EXPECT_EQ(row.value(0).toString(), "1402");
    // A new year opens every group again.
    auto next = raises().raiseGroups({2}, 10, QStringLiteral("1403"));
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next->changedGroups, QStringList{"Sonography"});
    EXPECT_EQ(tariffs(), (std::vector<qint64>{11000, 10000, 1000, -1, 11000, 5500}));
}

TEST_P(TariffRaisesTest, APercentageChangeIsRefusedWithoutAGroupOrAPercentage)
{
    // Each refusal names the field to correct, and tariffs stay as seeded.
    const struct {
        std::vector<qint64> groups;
        int percent;
        QString message, field;
    } cases[] = {
        {{}, 10, tariff_text::chooseService, "btnSearch"},
        {{1}, 0, tariff_text::enterPercent, "edtDarsad"},
        {{1}, TariffRaises::kMaxPercent + 1, tariff_text::percentTooLarge.arg(TariffRaises::kMaxPercent), "edtDarsad"},
    };
    for (const auto& c : cases) {
        auto r = raises().raiseGroups(c.groups, c.percent, QStringLiteral("1402"));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(r.status().field(), c.field);
    }
    EXPECT_EQ(tariffs(), kSeeded);
}

TEST_P(TariffRaisesTest, ThePercentageChangeAddsTheYearColumnToAnOlderLayout)
{
    // Without changeservice, raiseGroups adds the column (yearColumnAdded) before writing the
    // year.
    ASSERT_TRUE(db().exec("ALTER TABLE tservices DROP COLUMN changeservice"));
    auto r = raises().raiseGroups({2}, 10, QStringLiteral("1402"));
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_TRUE(r->yearColumnAdded);
    EXPECT_EQ(r->changedGroups, QStringList{"Sonography"});
    EXPECT_EQ(db().scalar("SELECT changeservice FROM tservices WHERE code = 2")->toString(), "1402");
}

INSTANTIATE_TEST_SUITE_P(Engines, TariffRaisesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
