/*
 * Runs the report command of the built program against each engine and checks its exit code, its
 * standard output and error, and the files it writes or must not write. Every test starts from a
 * database just made by init, with a letterhead and one film type with two extra-film rows.
 * report() puts the config option after the job, so each case lists only the job and its own
 * options. The refusal tests run many cases through one loop, and SCOPED_TRACE names the argument
 * list that failed.
 */
#include "support/command_run.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The report command's own work: options read and refused, the PDF and the CSV written, the
// totals printed. Each job's rows are tested on its own report.
class ReportCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        // init runs first so that the UPDATE and the INSERTs below find their tables; if it fails,
        // ASSERT_EQ stops SetUp before any seeding.
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        ASSERT_TRUE(t->db().exec("UPDATE r_s_properties SET sarbarg = 'مرکز نمونه'"));
        ASSERT_TRUE(t->db().exec("INSERT INTO film (code, name, activ) VALUES (1, '18x24', 1)"));
        // Two extra-film rows for film code 1, on 03/05/10 and 03/05/11, both inside the period
        // the tests ask for; with --all they differ only in bastary and are both counted, which
        // gives the "films: 2" and the CSV count of 2 below.
        ASSERT_TRUE(t->db().exec("INSERT INTO film_ezafeh_r (radif, code_film, date, bastary) "
                                 "VALUES (1, 1, '03/05/10', 0), (2, 1, '03/05/11', 1)"));
    }
    // Builds "report <job> --config <path> <rest>" from args. args must not be empty, because
    // args.first() is taken unchecked; even the unknown-job case passes one element.
    CommandResult report(const QStringList& args)
    {
        QStringList all{"report"};
        all << args.first() << "--config" << t->configPath() << args.mid(1);
        return radiology(all);
    }
    std::unique_ptr<TestDatabase> t;
    // Each test gets its own temporary folder, so a PDF written by one test cannot make another
    // test's "no file" check fail.
    QTemporaryDir out;
};

}  // namespace

TEST_P(ReportCommands, WritesThePdfAndTheCsvAndPrintsTheTotals)
{
    const QString pdf = out.filePath("films.pdf"), csv = out.filePath("films.csv");
    const CommandResult r =
        report({"films", "--from", "03/05/01", "--to", "03/05/31", "--all", "--pdf", pdf, "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // One output row, for the one film code, holding both extra-film rows.
    EXPECT_TRUE(r.out.contains("rows: 1\n"));
    EXPECT_TRUE(r.out.contains("films: 2\n"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the first five bytes are checked: the file must begin with the PDF header.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    // The CSV is compared byte for byte: a header of column names, one data row, and CRLF line
    // ends.
    EXPECT_EQ(c.readAll(), QByteArray("c_film,name_film,c\r\n1,18x24,2\r\n"));
}

// Every case must end with exit code 2 and its message on standard error. All cases share one PDF
// path, so a file left by any case also fails every case after it. The date cases cover a month of
// 15 (a bad date) and a month with no rows.
TEST_P(ReportCommands, RefusesWhatTheJobDoesNotTakeAndLeavesNoFile)
{
    const QString pdf = out.filePath("none.pdf");
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"films", "--from", "03/05/01", "--to", "03/05/31", "--doctor", "3"}, 2, "does not take --doctor"},
        {{"films", "--from", "03/05/01", "--to", "03/05/31", "--pdf"}, 2, "--pdf needs a value"},
        {{"films", "--from", "03/05/01", "--to", "03/15/31", "--pdf", pdf}, 2, "تاريخ وارد شده نادرست مي باشد"},
        {{"films", "--from", "03/06/01", "--to", "03/06/31", "--pdf", pdf}, 2, "اطلاعاتي با اين شرايط موجود نمي باشد"},
        {{"income", "--from", "03/05/01", "--to", "03/05/31", "--modality", "mammography", "--pdf", pdf},
         2,
         "--modality is radiology (with mammography) or sonography"},
        {{"debtors", "--from", "03/05/01", "--to", "03/05/31", "--basis", "prescription", "--pdf", pdf},
         2,
         "--basis is admission, print or answer"},
        {{"discounts", "--from", "03/05/01", "--to", "03/05/31", "--doctor", "3"}, 2, "does not take --doctor"},
        {{"nothing"}, 2, "unknown job nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandResult r = report(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Each of the eight jobs is run with each of four periods, 32 runs in all. Each run must exit with
// 2, print one error line and nothing on standard output, and write no PDF.
TEST_P(ReportCommands, AReversedPeriodOrADateWithMoreAfterItIsABadOption)
{
    const QString pdf = out.filePath("none.pdf");
    const QString reversed = QStringLiteral("تاريخ شروع بعد از تاريخ پايان مي باشد");
    // Every job, with what it needs besides the period.
    const std::pair<const char*, QStringList> jobs[] = {
        {"films", {}},       {"income", {}},    {"discounts", {}}, {"debtors", {}},
        {"cashbox", {}},     {"performance", {}}, {"daybook", {}},  {"statement", {"--file", "200"}},
    };
    // The second period, 04/01/01 to 03/12/29, is reversed across a year boundary, so the year
    // must count in the comparison and not only month and day. The last two periods carry extra
    // text after a valid date, and it must be refused, not cut off.
    const struct {
        const char* from;
        const char* to;
        QString says;  // the statement's own words for a bad date differ
        QString statementSays;
    } periods[] = {
        {"03/05/31", "03/05/01", reversed, reversed},
        {"04/01/01", "03/12/29", reversed, reversed},
        {"03/05/01 or 1=1", "03/05/31", QStringLiteral("تاريخ وارد شده نادرست مي باشد"),
         QStringLiteral("تاريخ اشتباه وارد شده است")},
        {"03/05/01", "03/05/31;", QStringLiteral("تاريخ وارد شده نادرست مي باشد"),
         QStringLiteral("تاريخ اشتباه وارد شده است")},
    };
    // The statement job needs --file, so its extra options are appended after the period and the
    // PDF path.
    for (const auto& [job, extra] : jobs)
        for (const auto& p : periods) {
            const QStringList args = QStringList{job, "--from", p.from, "--to", p.to, "--pdf", pdf} + extra;
            SCOPED_TRACE(args.join(' ').toStdString());
            const CommandResult r = report(args);
            EXPECT_EQ(r.code, 2);
            EXPECT_TRUE(r.err.contains(QString(job) == "statement" ? p.statementSays : p.says)) << r.err.toStdString();
            // Counting the newlines shows the refusal is one line, with nothing printed before it.
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_FALSE(QFile::exists(pdf));
        }
}

TEST_P(ReportCommands, TheDayBookAndTheStatementReadTheirOwnOptions)
{
    // File 100 is of kind 1 and file 200 of kind 0. Only file 100's service line carries
    // code_pezeshk 5, so the daybook with --referrer 5 finds one patient and one line.
    ASSERT_TRUE(t->db().exec("INSERT INTO register (rid, pid, bimar_kind) VALUES (100, 100, 1), (200, 200, 0)"));
    ASSERT_TRUE(t->db().exec("INSERT INTO eventsradio (rid, radif, tservice, service, sdate, tarefeh, sahmins, sahmp, "
                             "pardakhtibimar, tedadgrafi, code_pezeshk) VALUES "
                             "(100, 1, 1, 11, '03/05/10', 1000, 600, 400, 400, 2, 5), "
                             "(200, 2, 1, 11, '03/05/11', 5000, 2000, 3000, 3000, 1, 0)"));
    ASSERT_TRUE(t->db().exec("INSERT INTO rs_doctors (code, name, active) VALUES (5, 'Ref', 1)"));
    const struct {
        QStringList args;
        int code;
        QStringList says;
    } cases[] = {
        {{"daybook", "--from", "03/05/01", "--to", "03/05/31", "--referrer", "5", "--basis", "admission"}, 0,
         {"patients: 1\n", "lines: 1\n", "patient_share: 800\n"}},
        {{"statement", "--file", "200"}, 0,
         {"rows: 1\n", "paid: 3000\n", QStringLiteral("paid_words: سه هزار  ريال\n")}},
        {{"statement", "--file", "100", "--modality", "radiology"}, 2,
         {QStringLiteral("سرويسي براي اين شماره پرونده ثبت نشده است")}},
        {{"statement", "--from", "03/05/01"}, 2, {"--file N is needed"}},
        {{"statement", "--file", "200", "--doctor", "1"}, 2, {"does not take --doctor"}},
        {{"daybook", "--from", "03/05/01", "--to", "03/05/31", "--modality", "mammography"}, 2,
         {"--modality is radiology or sonography for this job"}},
        {{"daybook", "--from", "03/05/01", "--to", "03/05/31", "--basis", "answer"}, 2,
         {"--basis is admission or print for this job"}},
        {{"daybook", "--from", "03/05/01", "--to", "03/05/31", "--referrer", "x"}, 2, {"--referrer takes a code"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandResult r = report(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        // A success prints its lines on standard output and a refusal prints them on standard
        // error, so the expected text is looked for in the stream that matches the code.
        for (const QString& said : c.says)
            EXPECT_TRUE((c.code == 0 ? r.out : r.err).contains(said)) << r.out.toStdString() << r.err.toStdString();
    }
}

// Every test above runs once per engine, and engineName gives each run its name.
INSTANTIATE_TEST_SUITE_P(Engines, ReportCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
