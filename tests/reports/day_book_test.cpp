/*
 * Tests day_book::run, which lists the outpatient lines of a period for radiology or sonography,
 * and reports::services, which offers the service choices for it. The fixture seeds services,
 * staff, referrers, three files, and lines in eventsradio and eventssono. Each case starts from
 * may() and narrows it by services, executor, answering doctor, referrer, date basis or sort. It
 * then checks the listed lines, the patients, lines and patient_share totals, the title and the
 * page bands. Unknown or inactive codes and an incomplete period must come back as messages, not
 * system failures, on both SQLite and Postgres.
 */
#include "reports/day_book.h"
#include "reports/service_choices.h"
#include "support/test_database.h"

#include "shell/persian_text.h"
#include <gtest/gtest.h>

using namespace day_book;
using reports::Basis;

// Lets gtest print a QString as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Files 100 and 101 are outpatients', 200 an inpatient's. In the radiology table, May 1403:
//   L1 file 100 rx 10 Skull    03/05/01 08:00 executor 1 doctor 2 referrer 5   1000 x 1
//   L2 file 100 rx 10 Chest    03/05/01 08:00 executor 1 doctor 2 referrer 5    500 x 3
//   L3 file 101 rx 11 Mammo    03/05/03 09:30 executor 3 doctor 2               2000 x none
//   L4 file 101 rx 12 Abdomen  03/05/01 07:00 sonography service (tservice 2), its people in g_aks2
//   L5 the inpatient's, L6 file 100 admitted in June but printed in May.
// In the sonography table: S1 file 101 doctor 2 referrer 5 (900 x 2), S2 file 100 doctor 1,
// S3 the inpatient's. Code 2 is "Dr Radi" among the radiology staff and "Sono Two" among the
// sonography staff.
class DayBookTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        // tcode is the group that reports::services filters on: Chest, Skull, C_arm, Cbarm and the
        // Persian-named service are in group 1, Mammo in group 0 and Abdomen in group 2. Old is
        // inactive, so it is never offered.
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (11, 'Chest', 1, 1), "
                              "(12, 'Skull', 1, 1), (13, 'Mammo', 0, 1), (21, 'Abdomen', 2, 1), (14, 'Old', 1, 0), "
                              "(15, 'C_arm', 1, 1), (16, 'Cbarm', 1, 1), (17, 'گرافی ساده', 1, 1)"));
        // Code 3 is inactive, so choosing it is refused. Its name still appears on the old line
        // L3.
        ASSERT_TRUE(db().exec("INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (1, 'Ali', 1, 0), "
                              "(2, 'Dr Radi', 1, 1), (3, 'Gone', 0, 0)"));
        ASSERT_TRUE(db().exec("INSERT INTO g_aks2 (code, name, activ) VALUES (1, 'Sono One', 1), (2, 'Sono Two', 1)"));
        // Referrer 6 is inactive and is refused as a choice.
        ASSERT_TRUE(db().exec("INSERT INTO rs_doctors (code, name, active) VALUES (5, 'Ref', 1), (6, 'Old ref', 0)"));
        // bimar_kind 1 marks files 100 and 101 as outpatients and 0 marks 200 as an inpatient; the
        // lines below repeat this mark.
        ASSERT_TRUE(db().exec("INSERT INTO register (rid, pid, bimar_kind) VALUES (100, 100, 1), (101, 101, 1), "
                              "(200, 200, 0)"));
        ASSERT_TRUE(db().exec("INSERT INTO bimar (pid, pid_s, name, family) VALUES (100, 100, 'Sara', 'Ahmadi'), "
                              "(101, 101, 'Reza', 'Karimi'), (200, 200, 'Ina', 'Patient')"));
        const struct {
            const char* table;
            int rid, radif, tservice, service;
            const char *sdate, *stime, *datep;
            int dcode, doctor, referrer;
            double share;
            QVariant count;
        } lines[] = {
            {"eventsradio", 100, 10, 1, 12, "03/05/01", "08:00", "03/05/02", 1, 2, 5, 1000, 1},
            {"eventsradio", 100, 10, 1, 11, "03/05/01", "08:00", "03/05/02", 1, 2, 5, 500, 3},
            {"eventsradio", 101, 11, 0, 13, "03/05/03", "09:30", "03/05/03", 3, 2, 0, 2000, QVariant()},
            {"eventsradio", 101, 12, 2, 21, "03/05/01", "07:00", "03/06/01", 2, 1, 0, 700, 1},
            {"eventsradio", 200, 13, 1, 11, "03/05/02", "10:00", "03/05/02", 1, 2, 5, 800, 1},
            {"eventsradio", 100, 14, 1, 11, "03/06/05", "10:00", "03/05/20", 1, 2, 0, 300, 1},
            {"eventssono", 101, 30, 2, 21, "03/05/02", "11:00", "03/05/02", 1, 2, 5, 900, 2},
            {"eventssono", 100, 31, 2, 21, "03/05/05", "12:00", "03/05/05", 2, 1, 0, 400, 1},
            {"eventssono", 200, 32, 2, 21, "03/05/05", "12:00", "03/05/05", 2, 2, 0, 400, 1},
        };
        // Columns are matched to the struct by position: dcode takes the executor, pezeshk_p the
        // answering doctor and code_pezeshk the referrer. Every line of file 200 is marked
        // bimar_kind 0.
        for (const auto& l : lines)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, tservice, service, sdate, stime, datep, "
                                                 "dcode, pezeshk_p, code_pezeshk, pardakhtibimar, tedadgrafi, "
                                                 "bimar_kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      .arg(QLatin1String(l.table)),
                                  {l.rid, l.radif, l.tservice, l.service, l.sdate, l.stime, l.datep, l.dcode, l.doctor,
                                   l.referrer, l.share, l.count, l.rid == 200 ? 0 : 1}));
    }

    // With no arguments, may() covers 03/05/01 to 03/05/31 for radiology by admission date
    // (sdate). Basis::Print switches the range to datep.
    static Request may(Modality modality = Modality::Radiology, Basis basis = Basis::Admission)
    {
        Request r;
        r.modality = modality;
        r.period = {"03/05/01", "03/05/31", basis};
        return r;
    }
    Result<reports::Run> run(const Request& r) { return day_book::run(db(), r, "مرکز", "03/07/01", 14); }
};

// The lines as "service executor/answering doctor share", in the report's order.
QString listed(const Rows& rows)
{
    QStringList out;
    for (const Row r : rows)
        out << QStringLiteral("%1 %2/%3 %4")
                   .arg(r.text("geraphy_name"), r.text("executor"), r.text("name_peaeshk"), r.text("pardakhtibimar"));
    return out.join(u'|');
}

// A missing total comes back as an invalid QVariant, which reads as 0.
QVariant total(const reports::Run& run, const char* name)
{
    for (const reports::Total& t : run.totals)
        if (t.name == QLatin1String(name))
            return t.value;
    return {};
}

}  // namespace

TEST_P(DayBookTest, ListsTheOutpatientLinesTheChoicesLeaveAndCountsEveryPatientOfThePeriod)
{
    if (!t)
        return;
    // The share shown is per line after the count: L2's 500 x 3 reads 1500, and L3 with no count
    // keeps its 2000.
    const char* const L1 = "Skull Ali/Dr Radi 1000";
    const char* const L2 = "Chest Ali/Dr Radi 1500";
    const char* const L3 = "Mammo Gone/Dr Radi 2000";
    const char* const L4 = "Abdomen Sono Two/Sono One 700";
    const char* const L6 = "Chest Ali/Dr Radi 300";
    auto lines = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l)
            out << QString::fromUtf8(s);
        return out.join(u'|');
    };
    Request services = may();
    services.services = {11, 21};
    Request executor = may();
    executor.executor = 1;
    Request responder = may();
    responder.responder = 2;
    Request referrer = may();
    referrer.referrer = 5;
    Request all = may();
    all.executor = 1;
    all.responder = 2;
    all.referrer = 5;
    all.services = {12};
    // Worked sums. "everything" is 1000 + 1500 + 2000 + 700 = 5200. "print date" drops L4 (printed
    // 03/06/01) and adds L6 (printed 03/05/20): 1000 + 1500 + 2000 + 300 = 4800. "sonography" is
    // S1's 900 x 2 plus S2's 400 = 2200. The patient count stays 2 in every case, whatever the
    // choices.
    const struct {
        const char* name;
        Request request;
        QString lines;
        qint64 patients;
        double share;
    } cases[] = {
        // The inpatient's line and the line admitted in June stay out; the sonography service
        // admitted in the radiology table is listed with the sonography staff's names, but only
        // radiology and mammography lines bring a patient into the count.
        {"everything", may(), lines({L1, L2, L3, L4}), 2, 5200},
        {"services", services, lines({L2, L4}), 2, 2200},
        {"executor", executor, lines({L1, L2}), 2, 2500},
        {"answering doctor", responder, lines({L1, L2, L3}), 2, 4500},
        {"referring doctor", referrer, lines({L1, L2}), 2, 2500},
        {"every choice", all, lines({L1}), 2, 1000},
        {"print date", may(Modality::Radiology, Basis::Print), lines({L1, L2, L3, L6}), 2, 4800},
        {"sonography", may(Modality::Sonography), QStringLiteral("Abdomen Sono One/Sono Two 1800|Abdomen Sono Two/Sono One 400"), 2, 2200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = run(c.request);
        ASSERT_TRUE(report) << report.message().toStdString();
        EXPECT_EQ(listed(report->rows), c.lines);
        // "patients" counts distinct files in the period, while "lines" must match the number of
        // rows listed.
        EXPECT_EQ(total(*report, "patients").toLongLong(), c.patients);
        EXPECT_EQ(total(*report, "lines").toLongLong(), report->rows.size());
        EXPECT_DOUBLE_EQ(total(*report, "patient_share").toDouble(), c.share);
        ASSERT_EQ(report->pages.pages.size(), 1u);
    }
}

TEST_P(DayBookTest, TheSonographyDoctorNarrowsTheListAndNamesItFromTheSonographyStaff)
{
    if (!t)
        return;
    // For sonography, the executor choice matches the doctor column: code 2 keeps S1 (doctor 2)
    // and drops S2 (executor 2). The title names the choice from g_aks2.
    Request r = may(Modality::Sonography);
    r.executor = 2;
    auto report = run(r);
    ASSERT_TRUE(report) << report.message().toStdString();
    EXPECT_EQ(listed(report->rows), QStringLiteral("Abdomen Sono One/Sono Two 1800"));
    EXPECT_EQ(total(*report, "patients").toLongLong(), 2);
    EXPECT_EQ(report->title,
              QStringLiteral("گزارشي از سونوگرافي هاي بيماران از تاريخ :  03/05/01   لغايت  :  03/05/31   پزشک  :   Sono Two"));
    const Row first = report->rows.row(0);
    EXPECT_EQ(first.text("radif"), "30");
    EXPECT_EQ(first.text("sdate"), "03/05/02");
    EXPECT_EQ(first.text("stime"), "11:00");
    EXPECT_EQ(first.text("name_bimar"), "Reza Karimi");
}

TEST_P(DayBookTest, TheTitleNamesEachChoiceInItsOrder)
{
    if (!t)
        return;
    // The choices are set in the order referrer, doctor, executor, yet the title names them as
    // executor, doctor, referrer.
    Request r = may();
    r.referrer = 5;
    r.responder = 2;
    r.executor = 1;
    auto report = run(r);
    ASSERT_TRUE(report) << report.message().toStdString();
    EXPECT_EQ(report->title, QStringLiteral("گزارشي از گرافي هاي بيماران از تاريخ :  03/05/01   لغايت  :  03/05/31"
                                            "   مجري س  :   Ali   پزشک  :   Dr Radi   پزشک معرف :  Ref"));
    // The heading of every page shows the title and the number of lines.
    const QStringList heading = report->pages.pages[0].texts(report::BandKind::PageHeader);
    EXPECT_TRUE(heading.contains(isolateLeftToRight(report->title)));
    EXPECT_TRUE(heading.contains(QStringLiteral("تعداد کل سطرها:")));
    const QStringList summary = report->pages.pages[0].texts(report::BandKind::Summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("تعداد بيماراني که مراجعه نموده اند:")));
    EXPECT_TRUE(summary.contains(QStringLiteral("تعداد گرافي ها:")));
    // The summary shows the share total of L1 and L2, 1000 + 1500, grouped as 2,500.
    EXPECT_TRUE(summary.contains(QStringLiteral("2,500"))) << summary.join(u'|').toStdString();
}

TEST_P(DayBookTest, SortsByTheChoiceAndOtherwiseByPrescription)
{
    if (!t)
        return;
    // No sort and Radif give the same order: by prescription 10, 10, 11, 12. Executor puts L4
    // (executor 2) before L3 (executor 3). AdmissionDate orders by date and time, so L4 at 07:00
    // on 03/05/01 comes first.
    const struct {
        SortBy sort;
        const char* services;
    } cases[] = {
        {SortBy::None, "12 11 13 21"},
        {SortBy::Radif, "12 11 13 21"},
        {SortBy::Executor, "12 11 21 13"},
        {SortBy::Service, "11 12 13 21"},
        {SortBy::AdmissionDate, "21 12 11 13"},
    };
    const QStringList names = {"Chest", "Skull", "Mammo", "Abdomen"};
    const QStringList codes = {"11", "12", "13", "21"};
    for (const auto& c : cases) {
        Request r = may();
        r.sort = c.sort;
        auto report = run(r);
        ASSERT_TRUE(report) << report.message().toStdString();
        QStringList order;
        for (const Row row : report->rows)
            order << codes.value(names.indexOf(row.text("geraphy_name")));
        EXPECT_EQ(order.join(u' '), QString::fromLatin1(c.services)) << int(c.sort);
    }
}

TEST_P(DayBookTest, RefusesAnUnknownOrInactivePersonAndAnIncompletePeriod)
{
    if (!t)
        return;
    // Executor 3 is known but inactive, 99 is unknown, referrer 6 is inactive, and a blank from
    // date makes the period incomplete.
    const struct {
        std::optional<qint64> executor, referrer;
        QString from;
        const char* message;
    } cases[] = {
        {3, {}, "03/05/01", ".كد اين فرد در حال حاضر قابل قبول نمي باشد"},
        {99, {}, "03/05/01", ". اين كد موجود نمي باشد"},
        {{}, 6, "03/05/01", ".كد اين دكتر در حال حاضر قابل قبول نمي باشد"},
        {{}, {}, "  /  /  ", "اطلاعات ورودي شما ناقص مي باشند"},
    };
    for (const auto& c : cases) {
        Request r = may();
        r.executor = c.executor;
        r.referrer = c.referrer;
        r.period.from = c.from;
        auto report = run(r);
        ASSERT_FALSE(report);
        EXPECT_EQ(report.message(), QString::fromUtf8(c.message));
        EXPECT_FALSE(report.status().isSystemFailure());
    }
}

TEST_P(DayBookTest, APeriodWithoutLinesPrintsAnEmptyList)
{
    if (!t)
        return;
    Request r = may();
    // No line falls in 03/08, yet the report still succeeds with one page, no rows and 0 patients.
    r.period = {"03/08/01", "03/08/30", Basis::Admission};
    auto report = run(r);
    ASSERT_TRUE(report) << report.message().toStdString();
    EXPECT_TRUE(report->rows.empty());
    EXPECT_EQ(total(*report, "patients").toLongLong(), 0);
    EXPECT_EQ(report->pages.pages.size(), 1u);
}

TEST_P(DayBookTest, TheServiceListOffersTheActiveServicesOfTheGroupsWhoseNameHoldsTheTextLiterally)
{
    if (!t)
        return;
    // Names come back in name order. "_" and "%" are matched as literal characters, not as
    // wildcards, and a quote finds nothing without an error. An empty group list offers nothing.
    const struct {
        QList<int> groups;
        QString filter;
        const char* names;
    } cases[] = {
        {{1}, "", "C_arm|Cbarm|Chest|Skull|گرافی ساده"},
        {{0}, "", "Mammo"},
        {{1, 2}, "arm", "C_arm|Cbarm"},
        {{1}, "_", "C_arm"},
        {{1}, "%", ""},
        {{1}, "'", ""},
        // Arabic yeh typed finds the Persian yeh stored.
        {{1}, "گرافي", "گرافی ساده"},
        {{2}, "", "Abdomen"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        auto items = reports::services(db(), c.groups, c.filter);
        ASSERT_TRUE(items) << items.message().toStdString();
        QStringList names;
        for (const auto& [code, name] : *items)
            names << name;
        EXPECT_EQ(names.join(u'|'), QString::fromUtf8(c.names)) << c.filter.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DayBookTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
