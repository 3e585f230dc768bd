/*
 * Tests ClaimStore's claim queries against a seeded database, once on SQLite and once on
 * PostgreSQL, through a parameterised fixture. The seed holds insurers with and without their
 * claim codes, outpatient and inpatient registrations, and radiology, mammography and sonography
 * lines with different admission and print dates. The tests cover how viewClaim, generalClaim and
 * sonographyList select and group lines, how an insurer's centre code follows the modality, how a
 * prescription split over two months is claimed once, how check validates a request period, and
 * the sonography report titles.
 */
#include "claims/claim_files.h"
#include "claims/claim_store.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace claims;

namespace {

// Insurer 3 (all claim codes) and 4 (no sonography code). Outpatient files 1 and 2, inpatient
// file 3. Radiology prescriptions: 10 (file 1, insurer 3, two lines, one counted twice), 11
// (file 2, insurer 4), 12 (file 1, insurer 3, a mammography, printed a month later), 13
// (file 3, inpatient, insurer 3). Sonography prescription 20 (file 1, insurer 3, doctor 2).
class ClaimStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        // When no database opens, SetUp seeds nothing and returns.
        if (!openDatabase())
            return;
        const char* seed[] = {
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname, list_no, box) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'c:\\bimeh\\tamin.txt', 7, 2)",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, list_no) VALUES (4, 'Other', 1, '1', '2', 8)",
            "INSERT INTO tservices (code, name, str_bimeh) VALUES (1, 'Radiology', 'R-kind')",
            "INSERT INTO tservices (code, name, str_bimeh) VALUES (2, 'Sonography', 'S-kind')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (102, 'Skull', 1, 846, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (301, 'Mammo', 0, 900, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (201, 'Abdomen', 2, 700, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Leila', 'Sadeghi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (3, 3, 'Reza', 'Amini')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (1, 1, 1, 'A-1')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (2, 2, 1, 'B-2')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (3, 3, 2, 'C-3')",
            "INSERT INTO rs_doctors (code, name, family, name_khali) VALUES (11, 'Dr A', 'Ahmadi', 'Ali')",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        // The arguments are: registration, prescription number, service, service kind, insurer,
        // admission date, print date, tariff, insurer share, patient share and count. A count of
        // -1 stores NULL.
        line("eventsradio", 1, 10, 101, 1, 3, "03/05/01", "03/05/02", 1000, 700, 300, 2);
        line("eventsradio", 1, 10, 102, 1, 3, "03/05/01", "03/05/02", 500, 350, 150, -1);
        line("eventsradio", 2, 11, 101, 1, 4, "03/05/03", "03/05/04", 1000, 700, 300, -1);
        line("eventsradio", 1, 12, 301, 0, 3, "03/05/05", "03/06/10", 2000, 1800, 200, -1);
        line("eventsradio", 3, 13, 101, 1, 3, "03/05/05", "03/05/06", 1000, 900, 100, -1);
        line("eventssono", 1, 20, 201, 2, 3, "03/05/07", "03/05/08", 800, 560, 240, -1);
        // Gives every sonography line doctor 2, which the doctor filter in the general claim test
        // selects on.
        ASSERT_TRUE(db().exec("UPDATE eventssono SET pezeshk_p = 2"));
    }

    void line(const char* table, int rid, int radif, int service, int tservice, int insurer, const char* admitted,
              const char* printed, double tariff, double insurerShare, double patientShare, int count)
    {
        // The admission date fills both sdate and daten, while datep takes the print date, so the
        // two date bases can pick different lines.
        QVariantList v{rid, radif, service, tservice, insurer, admitted, printed, admitted, tariff, insurerShare,
                       patientShare, count < 0 ? QVariant() : QVariant(count)};
        // code_pezeshk is fixed at 11, the only row in rs_doctors, which is how doctorFamily
        // resolves to Ahmadi.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, service, tservice, ins_code, sdate, datep, "
                                             "daten, tarefeh, pardakhtibimeh, sahmp, tedadgrafi, code_pezeshk, "
                                             "noe_bimary, \"group\", sh_daftar, pezeshk, nezam_p) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 11, 0, 1, 5, 'Dr A', '999')")
                                  .arg(QLatin1String(table)),
                              v));
    }

    // Builds a request for the whole fifth month, by print date and for insurer 3 unless told
    // otherwise.
    static ClaimRequest month(Modality m, DateBasis basis = DateBasis::Print, QList<qint64> insurers = {3})
    {
        ClaimRequest r;
        r.modality = m;
        r.basis = basis;
        r.from = "03/05/01";
        r.to = "03/05/31";
        r.insurers = insurers;
        return r;
    }

    static QList<qint64> numbers(const std::vector<ClaimPrescription>& ps)
    {
        QList<qint64> n;
        // Keeps the order returned, so each case also pins the order of the prescriptions.
        for (const auto& p : ps)
            n << p.prescription;
        return n;
    }
};

TEST_P(ClaimStoreTest, TheClaimViewsSelectByModalityBasisAndInsurer)
{
    ClaimStore store(db());
    const struct {
        const char* what;
        ClaimRequest request;
        QList<qint64> expected;
    } cases[] = {
        {"radiology and mammography, printed in the month", month(Modality::Both), {10}},
        {"by admission date the mammography comes in", month(Modality::Both, DateBasis::Admission), {10, 12}},
        {"mammography only", month(Modality::Mammography, DateBasis::Admission), {12}},
        {"radiology only", month(Modality::Radiology, DateBasis::Admission), {10}},
        {"two insurers", month(Modality::Both, DateBasis::Print, {4, 3}), {10, 11}},
        {"sonography", month(Modality::Sonography), {20}},
        {"an insurer with nothing", month(Modality::Both, DateBasis::Print, {99}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = store.viewClaim(c.request);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(numbers(*rows), c.expected);
    }

    auto rows = store.viewClaim(month(Modality::Both));
    ASSERT_TRUE(rows);
    const ClaimPrescription& p = rows->at(0);
    EXPECT_EQ(p.name, "Mina");
    EXPECT_EQ(p.insuranceNumber, "A-1");
    // The view multiplies each line's share by its count: 700 × 2 + 350 = 1750.
    EXPECT_EQ(p.insurerShare, 700.0 * 2 + 350.0);  // the view counts each line's units
    ASSERT_EQ(p.services.size(), 2u);
    EXPECT_EQ(p.services[0].nationalCode, 845);
    EXPECT_EQ(p.services[0].kindName, "R-kind");
    EXPECT_EQ(p.services[0].count, 2);
    // A NULL count stays empty instead of becoming 1.
    EXPECT_EQ(p.services[1].count, std::nullopt);
    EXPECT_EQ(p.services[0].insurerShare, 700.0);  // per unit
}

TEST_P(ClaimStoreTest, TheGeneralClaimGroupsPerPrescriptionAndSonographyKeepsToOutpatientsAndItsFilters)
{
    ClaimStore store(db());
    // An empty insurer list selects every insurer, and here the inpatient prescription 13 is
    // included as well.
    auto radiology = store.generalClaim(month(Modality::Both, DateBasis::Admission, {}));
    ASSERT_TRUE(radiology) << radiology.message().toStdString();
    // Without an outpatient condition the inpatient's prescription is there too.
    EXPECT_EQ(numbers(*radiology), (QList<qint64>{10, 12, 13, 11}));
    // 1000 + 500: the general claim's total does not apply the count of 2 that the view's shares
    // do.
    EXPECT_EQ(radiology->at(0).totalPrice, 1500.0);
    // The list number is insurer 3's list_no, 7, and the account month is the month of the period.
    EXPECT_EQ(radiology->at(0).listNumber, 7.0);
    EXPECT_EQ(radiology->at(0).accountMonth, "05");
    EXPECT_EQ(radiology->at(0).doctorFamily, "Ahmadi");

    ClaimRequest sono = month(Modality::Sonography, DateBasis::Print, {});
    sono.doctor = 2;
    auto withDoctor = store.generalClaim(sono);
    ASSERT_TRUE(withDoctor);
    EXPECT_EQ(numbers(*withDoctor), QList<qint64>{20});
    sono.doctor = 3;
    // Doctor 3 has no lines, so the filter leaves nothing.
    EXPECT_TRUE(store.generalClaim(sono)->empty());
    sono.doctor.reset();
    // The sonography list filters by service instead, after the doctor filter is cleared.
    sono.service = 201;
    auto list = store.sonographyList(sono);
    ASSERT_TRUE(list);
    ASSERT_EQ(numbers(*list), QList<qint64>{20});
    EXPECT_EQ(list->at(0).insuranceNumber, "A-1");
    EXPECT_EQ(list->at(0).services.size(), 1u);
}

TEST_P(ClaimStoreTest, AnInsurerNeedsItsClaimCodesAndTheCodeFollowsTheModality)
{
    ClaimStore store(db());
    auto tamin = store.insurer(3);
    ASSERT_TRUE(tamin);
    // Both radiology modalities and sonography each take a different claim code from the insurer
    // row.
    EXPECT_EQ(*ClaimStore::centreCode(*tamin, Modality::Both), "1234");
    EXPECT_EQ(*ClaimStore::centreCode(*tamin, Modality::Mammography), "5678");
    EXPECT_EQ(*ClaimStore::centreCode(*tamin, Modality::Sonography), "9012");
    auto other = store.insurer(4);
    ASSERT_TRUE(other);
    // Insurer 4 lacks only its sonography code, yet even the radiology code is refused.
    EXPECT_EQ(ClaimStore::centreCode(*other, Modality::Both).message(), QStringLiteral("کدهاي بيمه مشخص نيست!"));
    EXPECT_EQ(store.insurer(99).message(), QStringLiteral("اين كد موجود نمي باشد"));
    auto header = store.tagHeader(month(Modality::Both), *tamin);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->centreCode, "1234");
    EXPECT_EQ(header->from, "03/05/01");
}

// A prescription of two lines, the second delivered in the next month: the prescription is listed
// in the month of its first line only, and that month's file claims the shares of both lines, so
// the two months' files together claim every rial once. Each month lists only its own lines.
TEST_P(ClaimStoreTest, ALineDeliveredInTheNextMonthIsClaimedOnceWithItsPrescription)
{
    // A separate insurer keeps these two lines apart from the fixture's data.
    ASSERT_TRUE(db().exec("INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh) "
                          "VALUES (5, 'Split', 1, '1', '2', '3')"));
    const struct {
        const char* table;
        Modality modality;
        int number;
    } cases[] = {{"eventsradio", Modality::Both, 14}, {"eventssono", Modality::Sonography, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const bool sono = c.modality == Modality::Sonography;
        line(c.table, 2, c.number, sono ? 201 : 101, sono ? 2 : 1, 5, "03/05/20", "03/05/20", 1000, 500, 200, -1);
        // The second line shares the prescription number but is printed in the sixth month, with a
        // count of 2.
        line(c.table, 2, c.number, sono ? 201 : 102, sono ? 2 : 1, 5, "03/05/20", "03/06/03", 300, 40, 10, 2);

        ClaimStore store(db());
        double total = 0, patient = 0, insurer = 0;
        int listed = 0;
        for (const char* m : {"05", "06"}) {
            ClaimRequest r = month(c.modality, DateBasis::Print, {5});
            r.from = QStringLiteral("03/%1/01").arg(QLatin1String(m));
            r.to = QStringLiteral("03/%1/31").arg(QLatin1String(m));
            auto rows = store.viewClaim(r);
            ASSERT_TRUE(rows) << rows.message().toStdString();
            for (const ClaimPrescription& p : *rows)
                EXPECT_EQ(p.services.size(), 1u) << m;  // the month's own line only
            // The rows are written as a tag file with an empty header, and each prescription is
            // counted through its <X>.
            const QString file = QString::fromLatin1(claim_files::tagFile(claims::TagFileHeader{}, *rows));
            listed += int(file.count(QStringLiteral("<X>")));
            const QRegularExpression shares(QStringLiteral("<PP>([^<]*)</PP><PS>([^<]*)</PS><IS>([^<]*)</IS>"));
            for (auto it = shares.globalMatch(file); it.hasNext();) {
                const auto match = it.next();
                total += match.captured(1).toDouble();
                patient += match.captured(2).toDouble();
                insurer += match.captured(3).toDouble();
            }
        }
        EXPECT_EQ(listed, 1);
        // Over both months the total is 700 + 50 × 2 = 800, the patient share 200 + 20 = 220 and
        // the insurer share 500 + 80 = 580. Each amount is claimed once, through the fifth month's
        // file.
        EXPECT_EQ(total, 500 + 200 + (40 + 10) * 2);
        EXPECT_EQ(patient, 200 + 10 * 2);
        EXPECT_EQ(insurer, 500 + 40 * 2);
    }
}

// Every TEST_P runs once per engine, with engineName labelling the instance.
INSTANTIATE_TEST_SUITE_P(Engines, ClaimStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// The cases cover an unfilled date mask, a month of 13, a start after its end, and extra text
// after a date, all refused. Trailing blanks are accepted. A request without any insurer is
// refused as incomplete.
TEST(ClaimRequestCheck, APeriodMustBeWholeValidAndInOrder)
{
    const struct {
        const char* from;
        const char* to;
        bool insurer;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"03/05/01", "03/05/31", true, nullptr},
        {"  /  /  ", "03/05/31", true, "اطلاعات ورودي شما ناقص مي باشند"},
        {"03/05/01", "", true, "اطلاعات ورودي شما ناقص مي باشند"},
        {"03/13/01", "03/05/31", true, "تاريخ وارد شده نادرست مي باشد"},
        {"03/06/01", "03/05/31", true, "تاريخ شروع بعد از تاريخ پايان مي باشد"},
        {"05/09/01 or 1=1", "05/09/30", true, "تاريخ وارد شده نادرست مي باشد"},
        {"05/09/01", "05/09/30'--", true, "تاريخ وارد شده نادرست مي باشد"},
        {"05/09/01  ", "05/09/30", true, nullptr},  // blanks after it: a padded column
        {"03/05/01", "03/05/31", false, "اطلاعات ورودي شما ناقص مي باشند"},
    };
    for (const auto& c : cases) {
        ClaimRequest r;
        r.from = c.from;
        r.to = c.to;
        if (c.insurer)
            r.insurers = {3};
        Status s = ClaimStore::check(r, true);
        if (!c.message) {
            EXPECT_TRUE(s) << c.from << " " << c.to;
        } else {
            EXPECT_EQ(s.message(), QString::fromUtf8(c.message)) << c.from << " " << c.to;
        }
    }
}

}  // namespace

// With insurers chosen, the heading uses its own spelling and lists the insurer names after the
// period. Without insurers, it keeps the spelling that title() uses.
TEST(ClaimTitles, TheSonographyListHasItsOwnHeadingOnceInsurersAreChosen)
{
    ClaimRequest r;
    r.modality = Modality::Sonography;
    r.from = "03/05/01";
    r.to = "03/05/31";
    const QString period = QStringLiteral("03/05/01   لغايت  :  03/05/31");
    const struct {
        QStringList insurers;
        QString doctor;
        QString expected;
    } cases[] = {
        {{"A", "B"}, {}, QStringLiteral("گزارش سونوگرافي بيماران سرپايي از تاريخ :     ") + period +
                             QStringLiteral("   مربوط به بيمه شدگان A,B")},
        {{"A"}, "Dr", QStringLiteral("گزارش سونوگرافي بيماران سرپايي از تاريخ :     ") + period +
                          QStringLiteral("   مربوط به بيمه شدگان  پزشک:DrA")},
        {{}, "Dr", QStringLiteral("گزارش سونو گرافي بيماران سرپايي از تاريخ :     ") + period + QStringLiteral(" پزشک:Dr")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaimStore::sonographyListTitle(r, c.insurers, c.doctor), c.expected) << c.expected.toStdString();
    // The diskette form's title keeps the claim's heading.
    EXPECT_TRUE(ClaimStore::title(r, {"A"}).startsWith(QStringLiteral("گزارش سونو گرافي")));
}
