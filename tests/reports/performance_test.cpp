/*
 * Checks the performance report against a small data set, once on SQLite and once on PostgreSQL.
 * The fixture fills services, per-insurer prices, insurers, radiology and sonography staff and six
 * event lines. Each test calls performance::run with a Request made of a period, a modality, the
 * chosen services, the chosen insurers and an optional doctor. It then compares the rows, the
 * summary band, the totals and the title. The listed helper flattens the rows into one string, so
 * a whole expected table fits in one literal. Further tests cover the refusals and the service and
 * insurer pick lists.
 */
#include "reports/performance.h"
#include "reports/service_choices.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace performance;

// Lets gtest show a failing QString comparison as its quoted text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Radiology services 11 (private price 700), 12 (only another insurer's price) and 14, an
// inactive 15, mammography 13 (private price 900), sonography 21 (no price). Lines of May
// (yy/05) by doctors 7 and 8 (8 has left) for insurers 1 and 2; one of 11 counts 3, one is of
// June.
class PerformanceTest : public EngineTest {
protected:
    // When openDatabase fails, SetUp returns before any insert, so the tables stay empty.
    void SetUp() override
    {
        if (!openDatabase())
            return;
        // tcode puts each service in a group: the pick-list test shows 1 listing the radiology
        // services, 0 the mammography one and 2 the sonography one. Service 14's name holds a
        // quote, a % and a _ so the name filter can be tried on them. Service 15 is inactive.
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (11, 'Chest', 1, 1), "
                              "(12, 'Skull', 1, 1), (13, 'Mammo', 0, 1), (14, '50% O''Neil_x', 1, 1), "
                              "(15, 'Old chest', 1, 0), (21, 'Abdomen', 2, 1)"));
        // raftar holds a price per insurer code and service. Code 1 (Azad) gives the private
        // prices seen in the rows: 700 for 11 and 900 for 13. Service 12's only price, 555 under
        // code 2, never shows, so 12's private columns read empty and 0.
        ASSERT_TRUE(db().exec("INSERT INTO raftar (bimehcode, sercode, bimar) VALUES (1, 11, 700), (1, 13, 900), "
                              "(2, 12, 555)"));
        // The insurers go in out of code order and with an inactive third, so the insurer list
        // test sees both its ordering and its filter.
        ASSERT_TRUE(db().exec("INSERT INTO organs_m (code, name, active) VALUES (2, 'Tamin', 1), (1, 'Azad', 1), "
                              "(3, 'Closed', 0)"));
        // Doctor 8 is inactive yet can still be chosen for the report. g_aks2 holds the sonography
        // staff, where only code 7 exists.
        ASSERT_TRUE(db().exec("INSERT INTO g_aks (code, name, activ) VALUES (7, 'Dr Seven', 1), (8, 'Dr Eight', 0)"));
        ASSERT_TRUE(db().exec("INSERT INTO g_aks2 (code, name, activ) VALUES (7, 'Dr Sono', 1)"));
        const struct {
            const char* table;
            int service;
            const char* admitted;
            const char* printed;
            int tariff, patient, insurer, insurerCode, doctor;
            // A null count is stored as NULL. The expected rows count such a line once, as the 3 +
            // 1 quantity of service 11 shows.
            QVariant count;
        } lines[] = {
            {"eventsradio", 11, "03/05/10", "03/06/01", 1000, 300, 700, 2, 7, 3},
            {"eventsradio", 11, "03/05/11", "03/05/11", 1000, 1000, 0, 1, 8, QVariant()},
            {"eventsradio", 12, "03/05/20", "03/05/20", 2000, 600, 1400, 2, 7, 1},
            {"eventsradio", 13, "03/05/31", "03/05/31", 5000, 5000, 0, 1, 8, QVariant()},
            {"eventsradio", 11, "03/06/01", "03/06/01", 1000, 300, 700, 2, 7, 1},
            {"eventssono", 21, "03/05/15", "03/05/15", 800, 240, 560, 2, 7, QVariant()},
        };
        // Every line goes in as rid 1, radif 1. The table name is spliced in with arg because a
        // bound placeholder cannot stand for a table, while all values are bound.
        for (const auto& l : lines)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, service, sdate, datep, tarefeh, "
                                                 "pardakhtibimar, pardakhtibimeh, ins_code, pezeshk_p, tedadgrafi) "
                                                 "VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      .arg(QLatin1String(l.table)),
                                  {l.service, l.admitted, l.printed, l.tariff, l.patient, l.insurer, l.insurerCode,
                                   l.doctor, l.count}));
    }
};

// "service name c quantity tariff patient insurer both private private-total" per row.
QString listed(const Rows& rows)
{
    // Each row's ten columns are read by name and joined with spaces, and the rows are joined with
    // |. A null value formats as an empty string, which is why a missing private price leaves two
    // spaces in the expected text. Amounts come out ungrouped here, unlike in the summary band.
    QStringList out;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList values;
        for (const char* f : {"service", "name_geraphy", "c", "quantity", "s_tarefeh", "s_par_bimar", "s_par_bimeh",
                              "s_par_bimeh_bimar", "mab_azad", "azad_total"})
            values << report::formatValue(rows.value(r, QLatin1String(f)));
        out << values.join(u' ');
    }
    return out.join(u'|');
}

// Renders a code-name list as "code name" entries joined by |, so a change of order also fails the
// comparison.
QString names(const reports::CodeNames& list)
{
    QStringList out;
    for (const auto& [code, name] : list)
        out << QStringLiteral("%1 %2").arg(code).arg(name);
    return out.join(u'|');
}

}  // namespace

TEST_P(PerformanceTest, CountsEachServiceOfThePeriodWithItsAmountsTimesTheCount)
{
    if (!t)
        return;
    // may and mayPrinted differ only in Basis. Admission filters on sdate and Print on datep. The
    // first line of 11 (admitted 03/05/10, printed 03/06/01) therefore drops out of the print-date
    // case.
    const reports::Period may{"03/05/01", "03/05/31", reports::Basis::Admission};
    const reports::Period mayPrinted{"03/05/01", "03/05/31", reports::Basis::Print};
    const reports::Period july{"03/07/01", "03/07/30", reports::Basis::Admission};
    // Worked example for 11 in "everything": the May lines have counts 3 and null (1), so quantity
    // 4, tariff 1000×3+1000 = 4000, patient 300×3+1000 = 1900, insurer 700×3+0 = 2100, and private
    // total 700×4 = 2800. Choosing insurer 2 keeps only the count-3 line: 3000, 900, 2100.
    // Services given as {13, 11} still come out in code order.
    const struct {
        const char* what;
        Request request;
        const char* rows;
    } cases[] = {
        // Nothing chosen: every line of the period. The line of count 3 weighs three times in the
        // amounts and the quantity, once in the lines; 12 has no private price.
        {"everything", {may, Modality::RadiologyAndMammography, {}, {}, {}},
         "11 Chest 2 4 4000 1900 2100 4000 700 2800|12 Skull 1 1 2000 600 1400 2000  0|"
         "13 Mammo 1 1 5000 5000 0 5000 900 900"},
        {"services chosen", {may, Modality::RadiologyAndMammography, {13, 11}, {}, {}},
         "11 Chest 2 4 4000 1900 2100 4000 700 2800|13 Mammo 1 1 5000 5000 0 5000 900 900"},
        {"an insurer chosen", {may, Modality::RadiologyAndMammography, {}, {2}, {}},
         "11 Chest 1 3 3000 900 2100 3000 700 2100|12 Skull 1 1 2000 600 1400 2000  0"},
        {"a doctor who has left", {may, Modality::RadiologyAndMammography, {}, {}, 8},
         "11 Chest 1 1 1000 1000 0 1000 700 700|13 Mammo 1 1 5000 5000 0 5000 900 900"},
        {"on the print date", {mayPrinted, Modality::RadiologyAndMammography, {}, {}, {}},
         "11 Chest 1 1 1000 1000 0 1000 700 700|12 Skull 1 1 2000 600 1400 2000  0|"
         "13 Mammo 1 1 5000 5000 0 5000 900 900"},
        {"radiology services only", {may, Modality::Radiology, {}, {}, {}},
         "11 Chest 2 4 4000 1900 2100 4000 700 2800|12 Skull 1 1 2000 600 1400 2000  0"},
        {"mammography services only", {may, Modality::Mammography, {}, {}, {}},
         "13 Mammo 1 1 5000 5000 0 5000 900 900"},
        {"sonography", {may, Modality::Sonography, {}, {}, 7}, "21 Abdomen 1 1 800 240 560 800  0"},
        {"nothing in the period", {july, Modality::Sonography, {}, {}, {}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = performance::run(db(), c.request, "مرکز", 14);
        ASSERT_TRUE(run) << run.message().toStdString();
        // listed reads the columns by name, so the comparison does not depend on the column order
        // of Rows.
        EXPECT_EQ(listed(run->rows), QLatin1String(c.rows));
        // Printed even when empty, with the sums under the list.
        ASSERT_EQ(run->pages.pages.size(), 1u);
        EXPECT_TRUE(run->pages.pages[0].texts(report::BandKind::Summary).contains(QStringLiteral("مجموع:")));
    }
}

TEST_P(PerformanceTest, TheSumsAndTheTitleOfTheReport)
{
    if (!t)
        return;
    const reports::Period may{"03/05/01", "03/05/31", reports::Basis::Admission};
    // Doctor 7's May radiology and mammography lines are the count-3 line of 11 and the line of
    // 12. That gives 2 lines, quantity 3+1 = 4, tariff 3000+2000 = 5000, patient 900+600 = 1500,
    // insurer 2100+1400 = 3500, private price 700+0 = 700 and private total 2100+0 = 2100.
    auto run = performance::run(db(), {may, Modality::RadiologyAndMammography, {}, {}, 7}, "مرکز", 14);
    ASSERT_TRUE(run) << run.message().toStdString();
    // With a doctor chosen, the title ends with that doctor's name from g_aks. The sonography
    // title below, with no doctor, stops after the period.
    EXPECT_EQ(run->title, QStringLiteral("گزارش كاركرد پزشكان راديولوژي و ماموگرافي براي بيماران سرپايي از تاريخ :  "
                                         "03/05/01   لغايت  :  03/05/31   نام پزشك  :   Dr Seven"));
    // Blank summary cells are dropped so that only the label and the figures are compared, in
    // column order.
    QStringList sums;
    for (const QString& s : run->pages.pages[0].texts(report::BandKind::Summary))
        if (!s.isEmpty())
            sums << s;
    // Counts stay plain; amounts are grouped by thousands.
    EXPECT_EQ(sums, (QStringList{"مجموع:", "2", "4", "5,000", "1,500", "3,500", "5,000", "700", "2,100"}));
    // totals carries the same sums, unformatted and named. Its exact list has no entry for the
    // private price column, whose 700 appears only on the page.
    QStringList totals;
    for (const reports::Total& t : run->totals)
        totals << t.name + u'=' + report::formatValue(t.value);
    EXPECT_EQ(totals, (QStringList{"lines=2", "quantity=4", "tariff=5000", "patient_share=1500", "insurer_share=3500",
                                   "patient_and_insurer=5000", "private_total=2100"}));

    auto sono = performance::run(db(), {may, Modality::Sonography, {}, {}, {}}, "مرکز", 14);
    ASSERT_TRUE(sono);
    EXPECT_EQ(sono->title, QStringLiteral("گزارش كاركرد پزشكان سونوگرافي براي بيماران سرپايي از تاريخ :  "
                                          "03/05/01   لغايت  :  03/05/31"));
}

// Each refusal is a failed result carrying the message the user sees, and its status is marked as
// not a system failure.
TEST_P(PerformanceTest, ABadPeriodOrAnUnknownDoctorIsRefused)
{
    if (!t)
        return;
    // The blank start date is refused as incomplete and day 32 as an invalid date. Doctor 8 exists
    // only in g_aks, while a sonography request looks the doctor up in g_aks2.
    const struct {
        Request request;
        const char* message;
    } cases[] = {
        {{{"  /  /  ", "03/05/31", reports::Basis::Admission}, Modality::Sonography, {}, {}, {}},
         "اطلاعات ورودي شما ناقص مي باشند"},
        {{{"03/05/01", "03/05/32", reports::Basis::Admission}, Modality::Sonography, {}, {}, {}},
         "تاريخ وارد شده نادرست مي باشد"},
        // Doctor 8 is a radiology executor, not one of sonography.
        {{{"03/05/01", "03/05/31", reports::Basis::Admission}, Modality::Sonography, {}, {}, 8},
         ". اين كد موجود نمي باشد"},
    };
    for (const auto& c : cases) {
        auto run = performance::run(db(), c.request, "مرکز", 14);
        ASSERT_FALSE(run);
        EXPECT_EQ(run.message(), QString::fromUtf8(c.message));
        EXPECT_FALSE(run.status().isSystemFailure());
    }
}

TEST_P(PerformanceTest, TheServiceListOfTheKindsChosenNarrowedByALiteralName)
{
    if (!t)
        return;
    // kinds are tcode values, and an empty kinds list yields no services at all. Names sort in
    // text order, so 14's name, which starts with a digit, comes first, and the inactive 15 is
    // never listed.
    const struct {
        QList<int> kinds;
        const char* filter;
        const char* listed;
    } cases[] = {
        {{1, 0}, "", "14 50% O'Neil_x|11 Chest|13 Mammo|12 Skull"},
        {{1}, "", "14 50% O'Neil_x|11 Chest|12 Skull"},
        {{0}, "", "13 Mammo"},
        {{2}, "", "21 Abdomen"},
        {{}, "", ""},
        // What is typed is matched as it is: a quote, a % or a _ is only that character.
        {{1, 0}, "%", "14 50% O'Neil_x"},
        {{1, 0}, "'", "14 50% O'Neil_x"},
        {{1, 0}, "_", "14 50% O'Neil_x"},
        {{1, 0}, "0%", "14 50% O'Neil_x"},
        {{1, 0}, "e", "14 50% O'Neil_x|11 Chest"},
        {{1, 0}, "x%", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // The filter "e" finds Chest and O'Neil_x but not the inactive Old chest. "x%" finds
        // nothing, because no name holds an x followed by a literal %.
        auto list = reports::services(db(), c.kinds, QString::fromUtf8(c.filter));
        ASSERT_TRUE(list) << list.message().toStdString();
        EXPECT_EQ(names(*list), QLatin1String(c.listed));
    }
    // Insurer 1 comes before 2 although 2 was inserted first, and the inactive 3 is left out.
    auto insurers = reports::insurers(db());
    ASSERT_TRUE(insurers);
    EXPECT_EQ(names(*insurers), QLatin1String("1 Azad|2 Tamin"));
}

// Runs every TEST_P of the fixture once per engine, with engineName naming each instance.
INSTANTIATE_TEST_SUITE_P(Engines, PerformanceTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
