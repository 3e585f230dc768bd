/*
 * Checks the three income_lists reports (income by insurer, discounts and debtors) against
 * radiology and sonography data seeded per engine. SetUp fills insurers, files, patients, tariff
 * units, doctors, discount givers, service lines and payments. It then builds a Session whose ProK
 * and TechK scale tariff units into professional and technical amounts. Each test builds a Request
 * through the request helper and runs one report. It flattens the rows with listed and the totals
 * with totals, then compares both with worked expectations. The last test checks that an empty
 * period still yields one page and that bad doctors, givers and dates are refused.
 */
#include "reports/income_lists.h"
#include "shell/session.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace income_lists;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Three files: 1 (Ali Ahmadi, insurer 1), 2 (Sara Karimi, insurer 2), 3 (no patient row, insurer
// 7, which the insurers' table does not know). Tariff item 701005 is 2 professional and 3
// technical units, 702005 one of each; 799999 is not in the tariff book. The radiology lines of
// 03/05 (admission dates) are:
//
//   line  file  presc.  sdate  datep  tozih  tariff  patient  insurer  discount(giver)  doctor  item    count
//   L1    1     10      05/01  05/01  05/02  100000  30000    70000    -                5       701005  1
//   L2    1     10      05/01  05/01  05/02   50000  10000    35000    5000 33% (3)     5       701005  3
//   L3    2     11      05/10  05/10  05/11   80000  80000        0    -                6       701005  -
//   L4    2     11      05/10  05/10  05/11   20000  18000        0    2000 10% (3)     6       799999  1
//   L5    3     12      05/31  06/01  06/01   40000  15000    25000    -                5       701005  2
//   L6    1     13      05/20  05/20  06/03   25000  24000        0    1000 4% (4)      5       701005  1
//   L7    2     14      05/15  05/15  05/16   60000      0    60000    -                5       701005  1
//   L8    1     15      06/01  06/01  06/02   99000  98000        0    1000 1% (3)      5       701005  1
//
// and the sonography lines: prescription 11 (file 2, doctor 8, 100000 paid by the patient) and
// prescription 20 (file 1, doctor 9, 45000 after a 5000 discount by giver 4), both of 03/05/12.
// Payments: prescription 10 paid 60000 on 05/01 (its share, counted three times for L2); 11 paid
// 100000 for sonography (not for radiology); 12 paid 40000 on 05/31 in all four kinds less a
// refund (10000 over its share); 13 paid 24000, but on 06/02.
class IncomeListsTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        // Doctor 6 is inactive, 7 has t_or_d 0, doctor 8 exists only in g_aks2 and giver 9 is
        // inactive; the refusal cases rest on these rows.
        const char* setup[] = {
            "INSERT INTO organs_m (code, name, active) VALUES (1, 'Tamin', 1), (2, 'Salamat', 1)",
            "INSERT INTO register (rid, pid, ins_code) VALUES (1, 101, 1), (2, 102, 2), (3, 103, 7)",
            "INSERT INTO bimar (pid_s, name, family) VALUES (101, 'Ali', 'Ahmadi'), (102, 'Sara', 'Karimi')",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, rvuverjen) VALUES ('701005', 2, 3, 1), "
            "('702005', 1, 1, 1)",
            "INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (5, 'Dr Rad', 1, 1), (6, 'Dr Old', 0, 1), "
            "(7, 'Technician', 1, 0)",
            "INSERT INTO g_aks2 (code, name, activ) VALUES (8, 'Dr Sono', 1)",
            "INSERT INTO takhfif (code, name, active) VALUES (3, 'Manager', 1), (4, 'Deputy', 1), (9, 'Gone', 0)",
        };
        for (const char* sql : setup)
            ASSERT_TRUE(db().exec(sql)) << sql;
        // giver and count are QVariant so that L1, L3, L5 and L7 can store a NULL giver and L3 a
        // NULL count.
        const struct {
            int rid, radif;
            const char *sdate, *datep, *tozih;
            int tariff, patient, insurer, discount, percent;
            QVariant giver;
            int doctor;
            const char* item;
            QVariant count;
        } radiology[] = {
            {1, 10, "03/05/01", "03/05/01", "03/05/02", 100000, 30000, 70000, 0, 0, {}, 5, "701005", 1},
            {1, 10, "03/05/01", "03/05/01", "03/05/02", 50000, 10000, 35000, 5000, 33, 3, 5, "701005", 3},
            {2, 11, "03/05/10", "03/05/10", "03/05/11", 80000, 80000, 0, 0, 0, {}, 6, "701005", {}},
            {2, 11, "03/05/10", "03/05/10", "03/05/11", 20000, 18000, 0, 2000, 10, 3, 6, "799999", 1},
            {3, 12, "03/05/31", "03/06/01", "03/06/01", 40000, 15000, 25000, 0, 0, {}, 5, "701005", 2},
            {1, 13, "03/05/20", "03/05/20", "03/06/03", 25000, 24000, 0, 1000, 4, 4, 5, "701005", 1},
            {2, 14, "03/05/15", "03/05/15", "03/05/16", 60000, 0, 60000, 0, 0, {}, 5, "701005", 1},
            {1, 15, "03/06/01", "03/06/01", "03/06/02", 99000, 98000, 0, 1000, 1, 3, 5, "701005", 1},
        };
        // Every line gets rvuverjen 1, the version both tariff items carry.
        for (const auto& l : radiology)
            ASSERT_TRUE(db().exec("INSERT INTO eventsradio (rid, radif, sdate, datep, tozih, tarefeh, pardakhtibimar, "
                                  "pardakhtibimeh, takhfifmab, takhfifzar, takhfifcode, pezeshk_p, rvucode, rvuverjen, "
                                  "tedadgrafi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
                                  {l.rid, l.radif, l.sdate, l.datep, l.tozih, l.tariff, l.patient, l.insurer,
                                   l.discount, l.percent, l.giver, l.doctor, l.item, l.count}));
        ASSERT_TRUE(db().exec("INSERT INTO eventssono (rid, radif, sdate, datep, tozih, tarefeh, pardakhtibimar, "
                              "pardakhtibimeh, takhfifmab, takhfifzar, takhfifcode, pezeshk_p, rvucode, rvuverjen, "
                              "tedadgrafi) VALUES "
                              "(2, 11, '03/05/12', '03/05/12', '03/05/12', 100000, 100000, 0, 0, 0, NULL, 8, '702005', 1, 1), "
                              "(1, 20, '03/05/12', '03/05/12', '03/05/12', 50000, 45000, 0, 5000, 10, 4, 9, '702005', 1, 1)"));
        // Prescription 11's payment has tservice 2, the sonography kind, so radiology debtors
        // ignore it; prescription 12's nets 20000 + 5000 + 20000 - 5000 = 40000.
        ASSERT_TRUE(db().exec("INSERT INTO d_pardakht (rid, radif, tservice, pardate, mab_check, mab_bon, mab_naghd, "
                              "barghasht) VALUES (1, 10, 1, '03/05/01', 0, 0, 60000, 0), "
                              "(2, 11, 2, '03/05/12', 0, 0, 100000, 0), "
                              "(3, 12, 1, '03/05/31', 20000, 5000, 20000, 5000), "
                              "(1, 13, 1, '03/06/02', 0, 0, 24000, 0)"));
        // ProK and TechK turn units into amounts: item 701005 gives 2 × 1000 = 2000 professional
        // and 3 × 100 = 300 technical per film.
        session_ = std::make_unique<Session>(db());
        session_->LetterheadTitle = QStringLiteral("Centre");
        session_->Today = QStringLiteral("03/07/01");
        session_->ProK = 1000;
        session_->TechK = 100;
    }

    // Builds a request for 03/05/01 to 03/05/31 on the given date basis; person is the doctor for
    // income and the giver for discounts, none by default.
    static Request request(Modality modality, reports::Basis basis = reports::Basis::Admission,
                           std::optional<qint64> person = std::nullopt)
    {
        return {{"03/05/01", "03/05/31", basis}, modality, person};
    }

    // The rows' CSV fields, space separated, rows joined by "|".
    static QString listed(const reports::Run& run)
    {
        // Values follow the csvFields order; the expected strings show an empty value as two
        // adjacent spaces.
        QStringList out;
        for (int r = 0; r < run.rows.size(); ++r) {
            QStringList values;
            for (const QString& f : run.csvFields)
                values << report::formatValue(run.rows.value(r, f));
            out << values.join(u' ');
        }
        return out.join(u'|');
    }
    // Joins each total as name=value, in the run's order.
    static QString totals(const reports::Run& run)
    {
        QStringList out;
        for (const reports::Total& t : run.totals)
            out << t.name + u'=' + report::formatValue(t.value);
        return out.join(u' ');
    }

    std::unique_ptr<Session> session_;
};

// The period part that every expected title ends with.
const QString kPeriod = QStringLiteral("03/05/01   لغايت  :  03/05/31");

}  // namespace

TEST_P(IncomeListsTest, IncomeByInsurerWeighsUnitsByTheCountAndLeavesOutItemsMissingFromTheTariffBook)
{
    if (!t)
        return;
    using reports::Basis;
    const QString radiology = QStringLiteral("ليست درامد راديولوژي و ماموگرافي بيماران از تاريخ ") + kPeriod;
    const QString sonography = QStringLiteral("ليست درامد سونوگرافي بيماران از تاريخ ") + kPeriod;
    // Worked insurer 1 row by admission date: L1, L2 and L6 are 3 lines of 1 + 3 + 1 = 5 films.
    // Tariff is 100000 + 3 × 50000 + 25000 = 275000, professional 5 × 2000 = 10000, technical 5 ×
    // 300 = 1500, insurer 70000 + 3 × 35000 = 175000 and patient 30000 + 3 × 10000 + 24000 =
    // 84000. Discounts are not multiplied, so 5000 + 1000 = 6000. L3's missing count counts as one
    // film. Grand is insurer plus patient, 285000 + 194000 = 479000. Rows run from most lines to
    // fewest.
    const struct {
        const char* what;
        Request request;
        QString title;
        const char* rows;  // ins_code name c quantity tariff pro tech insurer patient discount
        const char* totals;
    } cases[] = {
        // L4 (item 799999) is left out; insurer 7 has no name but keeps its row.
        {"radiology by admission date", request(Modality::Radiology), radiology,
         "1 Tamin 3 5 275000 10000 1500 175000 84000 6000|2 Salamat 2 2 140000 4000 600 60000 80000 0|"
         "7  1 2 80000 4000 600 50000 30000 0",
         "lines=6 quantity=9 tariff=495000 professional=18000 technical=2700 insurer=285000 patient=194000 "
         "discount=6000 grand=479000"},
        {"print date: L5 printed in the next month", request(Modality::Radiology, Basis::Print), radiology,
         "1 Tamin 3 5 275000 10000 1500 175000 84000 6000|2 Salamat 2 2 140000 4000 600 60000 80000 0", nullptr},
        // Equal counts list the lower insurer code first.
        {"answer date: L6 answered in the next month", request(Modality::Radiology, Basis::Answer), radiology,
         "1 Tamin 2 4 250000 8000 1200 175000 60000 5000|2 Salamat 2 2 140000 4000 600 60000 80000 0", nullptr},
        {"one doctor's lines", request(Modality::Radiology, Basis::Admission, 5),
         radiology + QStringLiteral("   پزشك : Dr Rad"),
         "1 Tamin 3 5 275000 10000 1500 175000 84000 6000|2 Salamat 1 1 60000 2000 300 60000 0 0|"
         "7  1 2 80000 4000 600 50000 30000 0",
         nullptr},
        {"sonography", request(Modality::Sonography), sonography,
         "1 Tamin 1 1 50000 1000 100 0 45000 5000|2 Salamat 1 1 100000 1000 100 0 100000 0",
         "lines=2 quantity=2 tariff=150000 professional=2000 technical=200 insurer=0 patient=145000 discount=5000 "
         "grand=145000"},
        {"a sonography doctor", request(Modality::Sonography, Basis::Admission, 8),
         sonography + QStringLiteral("   پزشك : Dr Sono"), "2 Salamat 1 1 100000 1000 100 0 100000 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = income(*session_, c.request);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(run->title, c.title);
        EXPECT_EQ(listed(*run), QString::fromUtf8(c.rows));
        // Totals are compared only where a case gives them.
        if (c.totals) {
            EXPECT_EQ(totals(*run), QString::fromUtf8(c.totals));
        }
        EXPECT_EQ(run->pages.pages.size(), 1u);
    }
}

TEST_P(IncomeListsTest, DiscountsListEveryDiscountedLineOfThePeriod)
{
    if (!t)
        return;
    using reports::Basis;
    const QString radiology = QStringLiteral("ليست تخفيفات راديولوژي و ماموگرافي بيماران از تاريخ ") + kPeriod;
    // Each discounted line of the period appears once with its stored amount, not times its count:
    // L2 lists 5000 though it has three films, so the total is 5000 + 2000 + 1000 = 8000. By
    // answer date L6, answered 06/03, drops out, leaving 7000. L8 lies outside the period in every
    // case.
    const struct {
        const char* what;
        Request request;
        QString title;
        const char* rows;  // radif rid name giver amount percent
        qint64 total;
    } cases[] = {
        // L4's item is not in the tariff book, but its discount was given.
        {"radiology", request(Modality::Radiology), radiology,
         "10 1 Ali Ahmadi Manager 5000 33|11 2 Sara Karimi Manager 2000 10|13 1 Ali Ahmadi Deputy 1000 4", 8000},
        {"one giver", request(Modality::Radiology, Basis::Admission, 3),
         radiology + QStringLiteral("   تخفيف دهنده : Manager"),
         "10 1 Ali Ahmadi Manager 5000 33|11 2 Sara Karimi Manager 2000 10", 7000},
        {"answer date", request(Modality::Radiology, Basis::Answer), radiology,
         "10 1 Ali Ahmadi Manager 5000 33|11 2 Sara Karimi Manager 2000 10", 7000},
        {"sonography", request(Modality::Sonography),
         QStringLiteral("ليست تخفيفات سونوگرافي بيماران از تاريخ ") + kPeriod, "20 1 Ali Ahmadi Deputy 5000 10",
         5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = discounts(*session_, c.request);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(run->title, c.title);
        EXPECT_EQ(listed(*run), QString::fromUtf8(c.rows));
        ASSERT_EQ(run->totals.size(), 1u);
        EXPECT_EQ(run->totals[0].value.toLongLong(), c.total);
    }
}

TEST_P(IncomeListsTest, DebtorsAreThePrescriptionsNotPaidTheirShareInThePeriod)
{
    if (!t)
        return;
    using reports::Basis;
    // Share is the patient amount times the count, summed per prescription. Paid is the period's
    // payments of the same modality, check plus bon plus cash less refund. Prescription 10 owes
    // 30000 + 3 × 10000 = 60000 against 60000 paid, so it is left out; 12 owes 2 × 15000 = 30000
    // against 40000, balance -10000. Totals cover only the listed rows: 98000 + 30000 + 24000 =
    // 152000. By print date, 12 (printed 06/01) drops out.
    const struct {
        const char* what;
        Request request;
        const char* rows;  // radif rid name share paid balance
        const char* totals;
    } cases[] = {
        // 10: three of L2 paid in full; 11: unpaid (a sonography payment of the same number does
        // not count), its unknown item included; 12: overpaid, no patient row; 13: paid after the
        // period; 14: nothing to pay.
        {"radiology", request(Modality::Radiology),
         "11 2 Sara Karimi 98000  98000|12 3  30000 40000 -10000|13 1 Ali Ahmadi 24000  24000",
         "owed=152000 paid=40000 balance=112000"},
        {"print date", request(Modality::Radiology, Basis::Print),
         "11 2 Sara Karimi 98000  98000|13 1 Ali Ahmadi 24000  24000", nullptr},
        {"sonography", request(Modality::Sonography), "20 1 Ali Ahmadi 45000  45000",
         "owed=45000 paid=0 balance=45000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = debtors(*session_, c.request);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(listed(*run), QString::fromUtf8(c.rows));
        if (c.totals) {
            EXPECT_EQ(totals(*run), QString::fromUtf8(c.totals));
        }
    }
    // The title is checked once, apart from the case loop.
    auto run = debtors(*session_, request(Modality::Sonography));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->title, QStringLiteral("ليست بدهكاران سونوگرافي  از تاريخ ") + kPeriod);
}

TEST_P(IncomeListsTest, AnEmptyPeriodPrintsItsPageAndBadChoicesAreRefused)
{
    if (!t)
        return;
    // A month of year 02 holds no line, yet each list must succeed with no rows and still print
    // one page.
    Request empty = request(Modality::Radiology);
    empty.period = {"02/01/01", "02/01/31", reports::Basis::Admission};
    // The three lists share one signature, so they can be looped over as function pointers.
    for (auto list : {income, discounts, debtors}) {
        auto run = list(*session_, empty);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(run->rows.size(), 0);
        EXPECT_EQ(run->pages.pages.size(), 1u);
    }

    const struct {
        const char* what;
        // Each case picks the list it runs through a pointer of that shared signature.
        Result<reports::Run> (*list)(Session&, const Request&);
        Request request;
        const char* message;
    } cases[] = {
        {"an inactive doctor", income, request(Modality::Radiology, reports::Basis::Admission, 6),
         ". اين كد موجود نمي باشد"},
        {"staff who do not answer", income, request(Modality::Radiology, reports::Basis::Admission, 7),
         ". اين كد موجود نمي باشد"},
        {"a radiology doctor for sonography", income, request(Modality::Sonography, reports::Basis::Admission, 5),
         ". اين كد موجود نمي باشد"},
        {"an inactive giver", discounts, request(Modality::Radiology, reports::Basis::Admission, 9),
         ". اين كد موجود نمي باشد"},
        {"a blank date", debtors, {{"  /  /  ", "03/05/31", reports::Basis::Admission}, Modality::Radiology, {}},
         "اطلاعات ورودي شما ناقص مي باشند"},
        {"a wrong date", income, {{"03/05/01", "03/13/01", reports::Basis::Admission}, Modality::Radiology, {}},
         "تاريخ وارد شده نادرست مي باشد"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = c.list(*session_, c.request);
        ASSERT_FALSE(run);
        EXPECT_EQ(run.message(), QString::fromUtf8(c.message));
        // These refusals are user errors, not system failures.
        EXPECT_FALSE(run.status().isSystemFailure());
    }
}

// Every test runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, IncomeListsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
