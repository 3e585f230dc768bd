/*
 * Tests the inpatient claim list on a small seeded month. filmLabel turns film counts into one
 * text. read selects the inpatient and emergency lines of a period and its insurers, with names,
 * ward, technician and films. build lays these lines out as a report with page, grand and summary
 * sums. The fixture inserts lines of several files, insurers and dates, and each case picks out
 * some of them by print or admission date.
 */
#include "claims/inpatient_list.h"
#include "support/test_database.h"

#include "shell/persian_text.h"
#include <gtest/gtest.h>

using namespace claims;
using report::BandKind;

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Quotes each text of a list separately, joined by quote-space-quote, so item boundaries stay
// visible in failures.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

// Each film adds "فيلم:", its size, "تعداد:", its count and "***", in the given order. An empty
// list gives an empty text.
TEST(InpatientList, TheFilmLabelNamesEachFilmWithItsCount)
{
    const struct {
        std::vector<inpatient_list::FilmCount> films;
        const char* label;
    } cases[] = {
        {{}, ""},
        {{{"18x24", 2}}, "فيلم:18x24تعداد:2***"},
        {{{"18x24", 2}, {"35x43", 1}}, "فيلم:18x24تعداد:2***فيلم:35x43تعداد:1***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inpatient_list::filmLabel(c.films), QString::fromUtf8(c.label));
}

namespace {

// Insurers 3 and 4; ward 1 (surgery), technician 5; file 1 an outpatient, file 2 an inpatient,
// file 3 an emergency. Inpatient prescriptions of insurer 3: 50 (file 2, printed 03/05/02, two
// lines, films 18x24 twice and 35x43 once used for the ward, one 18x24 not), 51 (file 3, printed
// 03/05/01, count 0), 54 (file 2, admitted in the month, printed the next). 52 is insurer 4's, 53
// an outpatient's.
class InpatientListTest : public EngineTest {
protected:
    void SetUp() override
    {
        // When openDatabase fails, nothing is seeded.
        if (!openDatabase())
            return;
        // Place 1 and g_aks 5 provide the ward and technician names expected below. The register
        // rows give files 1, 2 and 3 bimar_kind values 1, 0 and 2.
        const char* seed[] = {
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (4, 'Other', 1)",
            "INSERT INTO place (code, name, active) VALUES (1, 'جراحي', 1)",
            "INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (5, 'تكنسين', 1, 0)",
            "INSERT INTO services (code, name, tcode, active) VALUES (101, 'Chest', 1, 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (102, 'Skull', 1, 1)",
            "INSERT INTO film (code, name, activ) VALUES (1, '18x24', 1)",
            "INSERT INTO film (code, name, activ) VALUES (2, '35x43', 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Maryam', 'Rahimi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (3, 3, 'Reza', 'Amini')",
            "INSERT INTO register (rid, pid, bimar_kind) VALUES (1, 1, 1)",
            "INSERT INTO register (rid, pid, bimar_kind) VALUES (2, 2, 0)",
            "INSERT INTO register (rid, pid, bimar_kind) VALUES (3, 3, 2)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        // Arguments are file, prescription, service, insurer, admission date, print date, tariff,
        // insurer share, patient share and count; -1 leaves the count NULL.
        line(2, 50, 101, 3, "03/05/02", "03/05/02", 100, 70, 30, 2);
        line(2, 50, 102, 3, "03/05/02", "03/05/02", 200, 140, 60, -1);
        line(3, 51, 101, 3, "03/05/01", "03/05/01", 300, 210, 90, 0);
        line(2, 52, 101, 4, "03/05/03", "03/05/03", 400, 280, 120, -1);
        line(1, 53, 101, 3, "03/05/03", "03/05/03", 500, 350, 150, -1);
        // Prescription 54 is printed on 03/06/01, outside the month by print date but inside it by
        // its admission on 03/05/20.
        line(2, 54, 101, 3, "03/05/20", "03/06/01", 600, 420, 180, -1);
        // Four film rows for prescription 50. The row with bastary 0 is the one film not used for
        // the ward, and it does not appear in the expected label.
        for (const auto& [film, ward] : {std::pair{1, 1}, {1, 1}, {2, 1}, {1, 0}})
            ASSERT_TRUE(db().exec("INSERT INTO film_ezafeh_r (radif, code_film, bastary) VALUES (50, ?, ?)",
                                  {film, ward}));
    }

    // Also writes tservice 1, wcode 1, dcode 5 and hand_no '55'; daten gets the admission date.
    void line(int rid, int radif, int service, int insurer, const char* admitted, const char* printed, double tariff,
              double insurerShare, double patientShare, int count)
    {
        ASSERT_TRUE(db().exec("INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, sdate, datep, daten, "
                              "tarefeh, pardakhtibimeh, sahmp, tedadgrafi, wcode, dcode, hand_no) "
                              "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 1, 5, '55')",
                              {rid, radif, service, insurer, admitted, printed, admitted, tariff, insurerShare,
                               patientShare, count < 0 ? QVariant() : QVariant(count)}));
    }

    // A request for 03/05/01 to 03/05/31 for the given insurers, by print date unless another
    // basis is given.
    static ClaimRequest month(QList<qint64> insurers, DateBasis basis = DateBasis::Print)
    {
        ClaimRequest r;
        r.basis = basis;
        r.from = "03/05/01";
        r.to = "03/05/31";
        r.insurers = insurers;
        return r;
    }

    // Prescription numbers in read order, one per line, so a two-line prescription appears twice.
    static QList<qint64> numbers(const std::vector<inpatient_list::InpatientLine>& lines)
    {
        QList<qint64> n;
        for (const auto& l : lines)
            n << l.prescription;
        return n;
    }
};

}  // namespace

TEST_P(InpatientListTest, TheInpatientsLinesOfThePeriodAndInsurersWithTheirFilms)
{
    // By print date, 51 (printed 03/05/01) comes before 50's two lines (03/05/02), and insurer 4's
    // 52 (03/05/03) comes last. The outpatient 53 never appears, and an insurer without lines
    // gives an empty list, not an error.
    const struct {
        const char* what;
        ClaimRequest request;
        QList<qint64> expected;
    } cases[] = {
        {"one insurer, by print date", month({3}), {51, 50, 50}},
        {"two insurers", month({4, 3}), {51, 50, 50, 52}},
        {"by admission date", month({3}, DateBasis::Admission), {51, 50, 50, 54}},
        {"an insurer with none", month({9}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = inpatient_list::read(db(), c.request);
        ASSERT_TRUE(lines) << lines.message().toStdString();
        EXPECT_EQ(numbers(*lines), c.expected);
    }

    // Field checks run on insurer 3's list by print date: 51 first, then the two lines of 50.
    auto lines = inpatient_list::read(db(), month({3}));
    ASSERT_TRUE(lines);
    // The emergency file's line has no film rows, so its label is empty.
    const inpatient_list::InpatientLine& emergency = lines->at(0);
    EXPECT_EQ(emergency.name, "Reza");
    EXPECT_EQ(emergency.filmLabel, "");
    const inpatient_list::InpatientLine& ward = lines->at(1);
    EXPECT_EQ(ward.family, "Rahimi");
    EXPECT_EQ(ward.ward, "جراحي");
    EXPECT_EQ(ward.executor, "تكنسين");
    EXPECT_EQ(ward.serviceName, "Chest");
    EXPECT_EQ(ward.handNumber, "55");
    EXPECT_EQ(ward.deliveryDate, "03/05/02");
    EXPECT_EQ(ward.count, 2);
    // The tariff is read per unit: 100, not 100 times the count of 2.
    EXPECT_EQ(ward.tariff, 100.0);  // per unit
    EXPECT_EQ(ward.filmLabel, "فيلم:18x24تعداد:2***فيلم:35x43تعداد:1***");
    // The second line of 50 has a NULL count, which reads as nullopt.
    EXPECT_EQ(lines->at(2).serviceName, "Skull");
    EXPECT_EQ(lines->at(2).count, std::nullopt);

    // Without an insurer, or with a wrong period, nothing is read.
    EXPECT_EQ(inpatient_list::read(db(), month({})).message(), claim_text::incomplete);
    ClaimRequest reversed = month({3});
    reversed.from = "03/06/01";
    EXPECT_EQ(inpatient_list::read(db(), reversed).message(), claim_text::reversedDates);
}

TEST_P(InpatientListTest, TheListCountsEachAmountTimesItsCountAndLabelsAPrescriptionOnce)
{
    auto lines = inpatient_list::read(db(), month({3}));
    ASSERT_TRUE(lines);
    // The title joins the caption, the period and the insurers' names.
    const QString title = inpatient_list::title(month({3}), {"Tamin"});
    EXPECT_EQ(title, inpatient_list::kCaption + "   از تاريخ :  03/05/01   لغايت  :  03/05/31   مربوط به بيمه شدگان Tamin");
    // The header is the centre's name and the title; the rows come from read.
    const report::LaidOutReport r = inpatient_list::build({"Centre", title}, *lines);
    ASSERT_EQ(r.pageCount(), 1);
    // A width of 215.9 mm is Letter paper in portrait orientation.
    EXPECT_NEAR(r.page.sizeMm().width(), 215.9, 0.1);  // Letter portrait
    const QStringList details = r.pages[0].texts(BandKind::Detail);
    // Row, name, family, ward, technician, date, graphy, count, amount, hand number, films.
    ASSERT_EQ(details.size(), 33);
    // Latin names, dates and film sizes print isolated, so the right-to-left line keeps their order.
    const auto shown = [](QStringList texts) {
        // Expected texts pass through isolateLeftToRight, so they match the printed ones character
        // for character.
        for (QString& t : texts)
            t = isolateLeftToRight(t);
        return texts;
    };
    // With count 0 the amount is the tariff itself, 300, not 0 times 300.
    EXPECT_EQ(details.mid(0, 11), shown({"1", "Reza", "Amini", "جراحي", "تكنسين", "03/05/01", "Chest", "0", "300",
                                         "55", ""}));  // count 0: the amount itself
    // Count 2 gives an amount of 2·100 = 200. These nine texts stop before the hand number at
    // index 20.
    EXPECT_EQ(details.mid(11, 9), shown({"2", "Maryam", "Rahimi", "جراحي", "تكنسين", "03/05/02", "Chest", "2", "200"}));
    // The film label sits at index 21 and is compared with its line breaks removed, since the
    // printed label may be wrapped.
    EXPECT_EQ(QString(details[21]).remove(QLatin1Char('\n')),
              isolateLeftToRight("فيلم:18x24تعداد:2***فيلم:35x43تعداد:1***"));
    // Skull's NULL count prints empty and its amount is the tariff, 200. Its label is empty
    // because the prescription's films print only once.
    EXPECT_EQ(details.mid(22, 11), shown({"3", "Maryam", "Rahimi", "جراحي", "تكنسين", "03/05/02", "Skull", "", "200",
                                          "55", ""}));  // the label only once

    // 300 + 2·100 + 200; insurer 210 + 140 + 140; patient 90 + 60 + 60.
    EXPECT_EQ(r.grandSums.value("amount").toLongLong(), 700);
    EXPECT_EQ(r.grandSums.value("insurer_share").toDouble(), 490.0);
    EXPECT_EQ(r.grandSums.value("patient_share").toDouble(), 210.0);
    // Page sums come first, then the grand sums, then the page number; with a single page the two
    // sets are equal.
    EXPECT_EQ(r.pages[0].texts(BandKind::PageFooter),
              (QStringList{"مجموع اين صفحه:", "700", "سهم سازمان:", "490", "سهم بيمار:", "210", "جمع كل مبلغ كل:",
                           "700", "جمع كل سهم سازمان:", "490", "جمع كل سهم بيمار:", "210", "شماره صفحه:", "1"}));
    // The summary band carries only the grand amount.
    EXPECT_EQ(r.pages[0].texts(BandKind::Summary), (QStringList{"جمع كل مبلغ كل:", "700"}));

    // An empty list still prints, with its headings.
    EXPECT_EQ(inpatient_list::build({"Centre", title}, {}).pageCount(), 1);
}

// Each test runs on SQLite and on Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, InpatientListTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
