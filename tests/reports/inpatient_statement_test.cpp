/*
 * Checks inpatient_statement::run and checkedDate. The statement lists one inpatient file's
 * radiology or sonography lines with their amounts times their film count; checkedDate completes
 * and validates a typed date. The fixture seeds services, an insurer, an inpatient file 200 and an
 * outpatient file 100 with their lines. The run helper fixes the centre, date and time that the
 * heading prints. Tests compare the listed lines, the totals, the title and summary bands, or the
 * refusal message and the field it names, on each engine. The date test needs no database.
 */
#include "reports/inpatient_statement.h"
#include "support/test_database.h"

#include "shell/persian_text.h"
#include <gtest/gtest.h>

using namespace inpatient_statement;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// File 200 is an inpatient's (insurer 7, admitted 03/04/28, no discharge date recorded), file
// 100 an outpatient's. File 200's radiology lines, by admission date:
//   C rx 12 Mammo 03/04/30  tariff 2000, insurer 2000, patient 0,    paid 0      x 1
//   A rx 13 Chest 03/05/02  tariff 10000, insurer 7000, patient 3000, paid 3000  x 3
//   B rx 15 Skull 03/05/10  tariff 5000, insurer 4000, patient 1000, paid 1000.5 x none
// and one sonography line with no payment recorded.
class InpatientStatementTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active) VALUES (11, 'Chest', 1, 1), "
                              "(12, 'Skull', 1, 1), (13, 'Mammo', 0, 1), (21, 'Abdomen', 2, 1)"));
        ASSERT_TRUE(db().exec("INSERT INTO organs_m (code, name, active) VALUES (7, 'Bimeh Test', 1)"));
        // bimar_kind 0 marks file 200 as the inpatient; file 100 has bimar_kind 1, and its line
        // must never be listed.
        ASSERT_TRUE(db().exec("INSERT INTO register (rid, pid, bimar_kind, ins_code, from_date) VALUES "
                              "(200, 200, 0, 7, '03/04/28'), (100, 100, 1, 7, '03/04/01')"));
        ASSERT_TRUE(db().exec("INSERT INTO bimar (pid, pid_s, name, family) VALUES (200, 200, 'Ina', 'Patient'), "
                              "(100, 100, 'Sara', 'Ahmadi')"));
        // Amounts are doubles and paid is a QVariant, so B can pay 1000.5 and the sonography line
        // can store a NULL payment; B's count is NULL too.
        const struct {
            const char* table;
            int rid, radif, service;
            const char* sdate;
            int tariff;
            double insurer, patient;
            QVariant paid, count;
        } lines[] = {
            {"eventsradio", 200, 13, 11, "03/05/02", 10000, 7000, 3000, 3000, 3},
            {"eventsradio", 200, 15, 12, "03/05/10", 5000, 4000, 1000, 1000.5, QVariant()},
            {"eventsradio", 200, 12, 13, "03/04/30", 2000, 2000, 0, 0, 1},
            {"eventsradio", 100, 10, 11, "03/05/02", 10000, 7000, 3000, 3000, 1},
            {"eventssono", 200, 30, 21, "03/05/03", 6000, 6000, 0, QVariant(), 1},
        };
        // Each line's bimar_kind follows its file: 1 for file 100, 0 for the others.
        for (const auto& l : lines)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, service, sdate, tarefeh, sahmins, sahmp, "
                                                 "pardakhtibimar, tedadgrafi, bimar_kind) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      .arg(QLatin1String(l.table)),
                                  {l.rid, l.radif, l.service, l.sdate, l.tariff, l.insurer, l.patient, l.paid, l.count,
                                   l.rid == 100 ? 1 : 0}));
    }
    // Fixes the centre name, the date 03/07/01 and the time 10:15 that the heading shows.
    Result<reports::Run> run(const Request& r) { return inpatient_statement::run(db(), r, "مرکز", "03/07/01", "10:15"); }
};

// Renders each row as radif, admission date, service name and insurer/patient/tariff amounts, rows
// joined by '|'.
QString listed(const Rows& rows)
{
    QStringList out;
    for (const Row r : rows)
        out << QStringLiteral("%1 %2 %3 %4/%5/%6")
                   .arg(r.text("radif"), r.text("sdate"), r.text("sname"), report::formatValue(r["sahmins"]),
                        report::formatValue(r["sahmp"]), report::formatValue(r["tarefeh"]));
    return out.join(u'|');
}

// Joins each total as name=value, in the run's order.
QString totals(const reports::Run& run)
{
    QStringList out;
    for (const reports::Total& t : run.totals)
        out << t.name + u'=' + report::formatValue(t.value);
    return out.join(u' ');
}

}  // namespace

TEST_P(InpatientStatementTest, ListsTheFilesLinesOfThePeriodWithTheirAmountsTimesTheirCount)
{
    if (!t)
        return;
    // Worked line A: count 3 gives insurer 3 × 7000 = 21000, patient 3 × 3000 = 9000 and tariff 3
    // × 10000 = 30000; B has no count and is taken once.
    const QString C = QStringLiteral("12 03/04/30 Mammo 2000/0/2000");
    const QString A = QStringLiteral("13 03/05/02 Chest 21000/9000/30000");
    const QString B = QStringLiteral("15 03/05/10 Skull 4000/1000/5000");
    // 10000.5 paid is 10000 whole rials, rounded half to even.
    const QString allPaid = QStringLiteral("insurer=27000 patient_share=10000 tariff=37000 paid=10000 "
                                           "paid_words=ده هزار  ريال");
    // Paid is also taken times the count: 3 × 3000 + 1000.5 = 10000.5. Unless both dates are
    // given, the whole file is listed and the heading has no period line; an empty string and the
    // blank mask both count as no date.
    const struct {
        const char* name;
        const char *from, *to;
        QString lines;
        QString totals;
        QString period;   // the period line of the heading
        QString refusal;  // when no line is listed
    } cases[] = {
        {"no period", "  /  /  ", "  /  /  ", QStringList{C, A, B}.join(u'|'), allPaid, QString(), QString()},
        {"one date only", "03/05/01", "  /  /  ", QStringList{C, A, B}.join(u'|'), allPaid, QString(), QString()},
        {"the other date only", "", "03/05/05", QStringList{C, A, B}.join(u'|'), allPaid, QString(), QString()},
        {"a period", "03/05/01", "03/05/31", QStringList{A, B}.join(u'|'),
         QStringLiteral("insurer=25000 patient_share=10000 tariff=35000 paid=10000 paid_words=ده هزار  ريال"),
         QStringLiteral(" از تاريخ: 03/05/01 تا  03/05/31"), QString()},
        // A one-digit year stands for 99: a period in year 99 has no line of this file.
        {"a period typed short", " 3/ 5/ 1", " 3/ 5/ 9", QString(), QString(), QString(), text::noService},
        // 99/05/01 to 03/05/02: the start after the end as the stored dates compare.
        {"a period typed short across the years", " 3/ 5/ 1", "03/ 5/ 2", QString(), QString(), QString(),
         reports::text::reversedDates},
        {"a period whose start is after its end", "03/05/31", "03/05/01", QString(), QString(), QString(),
         reports::text::reversedDates},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request r;
        r.file = 200;
        r.from = QString::fromUtf8(c.from);
        r.to = QString::fromUtf8(c.to);
        auto report = run(r);
        // A case with no expected lines expects a refusal instead of a report.
        if (c.lines.isEmpty()) {
            ASSERT_FALSE(report);
            EXPECT_EQ(report.message(), c.refusal);
            continue;
        }
        ASSERT_TRUE(report) << report.message().toStdString();
        EXPECT_EQ(listed(report->rows), c.lines);
        EXPECT_EQ(totals(*report), c.totals);
        ASSERT_EQ(report->pages.pages.size(), 1u);
        const QStringList heading = report->pages.pages[0].texts(report::BandKind::Title);
        // Only a case with both dates has a heading text carrying the period label.
        EXPECT_EQ(heading.filter(QStringLiteral("از تاريخ:")), c.period.isEmpty() ? QStringList() : QStringList{isolateLeftToRight(c.period)});
        // The file's admission date as recorded; the discharge date, never recorded, is the last
        // line's admission date.
        for (const char* shown : {"Ina  Patient", "Bimeh Test", "200", "03/04/28", "03/05/10", "بستري", "03/07/01", "10:15"})
            EXPECT_TRUE(heading.contains(isolateLeftToRight(QString::fromUtf8(shown)))) << shown;
    }
}

TEST_P(InpatientStatementTest, ASonographyStatementWithoutPaymentIsFreeOfCharge)
{
    if (!t)
        return;
    Request r;
    r.file = 200;
    r.modality = Modality::Sonography;
    // The sonography line's paid is NULL, so the paid total is empty and the paid words and
    // summary show the free-of-charge text.
    auto report = run(r);
    ASSERT_TRUE(report) << report.message().toStdString();
    EXPECT_EQ(listed(report->rows), QStringLiteral("30 03/05/03 Abdomen 6000/0/6000"));
    EXPECT_EQ(totals(*report), QStringLiteral("insurer=6000 patient_share=0 tariff=6000 paid= paid_words=رايگان"));
    const QStringList summary = report->pages.pages[0].texts(report::BandKind::Summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("رايگان")));
}

TEST_P(InpatientStatementTest, RefusesAFileWithoutInpatientLinesAndAWrongDate)
{
    if (!t)
        return;
    // File 100 holds only an outpatient line and file 999 does not exist, so both get the
    // no-service refusal; so does file 200 in a period ending before its first line of 03/04/30. A
    // month 13 start is pinned to MaskEdit1 and a 03/07/31 end to MaskEdit2, the file refusals to
    // Edit1.
    const struct {
        qint64 file;
        const char *from, *to;
        Modality modality;
        const char* message;
        const char* field;
    } cases[] = {
        {100, "", "", Modality::Radiology, "سرويسي براي اين شماره پرونده ثبت نشده است", "Edit1"},
        {999, "", "", Modality::Radiology, "سرويسي براي اين شماره پرونده ثبت نشده است", "Edit1"},
        {200, "03/04/01", "03/04/29", Modality::Radiology, "سرويسي براي اين شماره پرونده ثبت نشده است", "Edit1"},
        {200, "03/13/01", "", Modality::Radiology, "تاريخ اشتباه وارد شده است", "MaskEdit1"},
        {200, "03/05/01", "03/07/31", Modality::Radiology, "تاريخ اشتباه وارد شده است", "MaskEdit2"},
    };
    for (const auto& c : cases) {
        Request r;
        r.file = c.file;
        r.from = QString::fromUtf8(c.from);
        r.to = QString::fromUtf8(c.to);
        r.modality = c.modality;
        auto report = run(r);
        ASSERT_FALSE(report) << c.file;
        EXPECT_EQ(report.message(), QString::fromUtf8(c.message));
        // field() names the input that the refusal is pinned to.
        EXPECT_EQ(report.status().field(), QString::fromLatin1(c.field));
        EXPECT_FALSE(report.status().isSystemFailure());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, InpatientStatementTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(InpatientStatementDate, IsCompletedAndCheckedAsTheStatementTakesIt)
{
    // Parts with a blank are padded: " 5" and "5 " become 05, and a year with one blank becomes
    // 99, while 00/01/01 is kept. 03/06/31 passes but 03/07/31 and 03/12/31 are refused. So are
    // month 13, a zero month or day, day 32, non-digits, a blank month or year and a trailing
    // slash.
    const struct {
        const char* typed;
        const char* taken;  // empty: refused
    } cases[] = {
        {"5 /3 /9 ", "99/03/09"},
        {" 3/ 5/ 9", "99/05/09"},
        {"03/05/09", "03/05/09"},
        {"00/01/01", "00/01/01"},
        {"03/06/31", "03/06/31"},
        {"03/07/31", ""},
        {"03/12/31", ""},
        {"03/07/30", "03/07/30"},
        {"03/13/01", ""},
        {"03/00/10", ""},
        {"03/05/00", ""},
        {"03/05/32", ""},
        {"0a/05/01", ""},
        {"03/x5/01", ""},
        {"03/05/-1", ""},
        {"03/  /01", ""},
        {"  /05/01", ""},
        {"03/05/01/", ""},
    };
    for (const auto& c : cases) {
        const auto taken = checkedDate(QString::fromLatin1(c.typed));
        // An empty optional compares as an empty string, which each refused case expects.
        EXPECT_EQ(taken.value_or(QString()), QString::fromLatin1(c.taken)) << c.typed;
    }
}
