/*
 * Tests claims reprice, which rewrites the stored prices of one insurer's lines from the tariff
 * book in force, and claims queue, which adds prescriptions to tbl_website for sending. SetUp
 * seeds book 3 with one code, a 70 % share for insurer 3 and three lines, all stored with tarefeh
 * 1. Two lines belong to insurer 3's prescription 10 and one to insurer 4's prescription 11.
 * Argument mistakes exit 2 and data refusals exit 1, in both cases with nothing on standard
 * output.
 */
#include "support/command_run.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Tariff book 3 at 1000 / 500 / 300 rials per unit; insurer 3 covers 70 %. File 1 is an
// outpatient's: radiology prescription 10 of insurer 3 (two lines of code A, counted 1 and 2),
// printed and admitted in 03/05; prescription 11 of insurer 4.
class ClaimsRepriceQueueCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        // Book 3 is in force at 1000 per professional unit and 500 per technical unit; code A has
        // 2 and 10 of them.
        const char* seed[] = {
            "UPDATE ts_s SET rvuverjen = 3, pro_k = 1000, tech_k = 500, bimarpro = 300",
            "UPDATE r_s_properties SET webopr = 'centre', webpass = 'pa55-word'",
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (4, 'Other', 1)",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 70, '03/01/01', '04/01/01')",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('A', 2, 10, 0, 3)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'مينا', 'کاظمی')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (1, 1, 1, 'A-1')",
            "INSERT INTO eventsradio (rid, radif, ins_code, bimar_kind, sdate, datep, daten, rvucode, tarefeh, "
            "tedadgrafi) VALUES (1, 10, 3, 1, '03/05/01', '03/05/02', '03/05/01', 'A', 1, 1)",
            "INSERT INTO eventsradio (rid, radif, ins_code, bimar_kind, sdate, datep, daten, rvucode, tarefeh, "
            "tedadgrafi) VALUES (1, 10, 3, 1, '03/05/01', '03/05/02', '03/05/01', 'A', 1, 2)",
            "INSERT INTO eventsradio (rid, radif, ins_code, bimar_kind, sdate, datep, daten, rvucode, tarefeh, "
            "tedadgrafi) VALUES (1, 11, 4, 1, '03/05/01', '03/05/02', '03/05/01', 'A', 1, 1)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
    }
    CommandResult claims(const QStringList& args)
    {
        QStringList all{"claims"};
        all << args.first() << "--config" << t->configPath() << args.mid(1);
        return radiology(all);
    }
    // Runs a one-value query on the test database and reads the result as a 64-bit integer.
    qint64 number(const char* sql) { return t->db().scalar(QString::fromLatin1(sql))->toLongLong(); }
    std::unique_ptr<TestDatabase> t;
};

}  // namespace

TEST_P(ClaimsRepriceQueueCommands, RepriceRewritesTheInsurersLinesAndSaysHowMany)
{
    CommandResult r = claims({"reprice", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--table",
                              "radiology"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Standard output is exact: the echoed filters, insurer 3's percent from organs_s, and the
    // number of lines rewritten.
    EXPECT_EQ(r.out, "insurer: 3\nfrom: 03/05/01\nto: 03/05/31\npercent: 70\nlines: 2\n");
    // 14000 for the two lines matches 7000 each, since 2 × 1000 + 10 × 500 = 7000. The patient
    // share 4200 is the remaining 30 % of 14000.
    EXPECT_EQ(number("SELECT SUM(tarefeh) FROM eventsradio WHERE radif = 10"), 14000);
    EXPECT_EQ(number("SELECT SUM(sahmp) FROM eventsradio WHERE radif = 10"), 4200);
    // Insurer 4's line is outside the filter and keeps its tariff of 1.
    EXPECT_EQ(number("SELECT tarefeh FROM eventsradio WHERE radif = 11"), 1);

    // A second run finds every line priced already.
    r = claims({"reprice", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--table", "radiology"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "insurer: 3\nfrom: 03/05/01\nto: 03/05/31\npercent: 70\nlines: 0\n");

    // Missing or unknown --table and a malformed insurer exit 2. A missing or unknown insurer, a
    // start after the end, and a date with extra text exit 1.
    const struct {
        QStringList args;
        int code;
        const char* reason;
    } refusals[] = {
        {{"reprice", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31"}, 2, "--table is required"},
        {{"reprice", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--table", "gama"}, 2, "--table"},
        {{"reprice", "--insurer", "3;x", "--from", "03/05/01", "--to", "03/05/31", "--table", "echo"}, 2, "--insurer"},
        {{"reprice", "--from", "03/05/01", "--to", "03/05/31", "--table", "echo"}, 1, "اطلاعات ورودي ناقص است!"},
        {{"reprice", "--insurer", "9", "--from", "03/05/01", "--to", "03/05/31", "--table", "echo"}, 1,
         "اين كد بيمه موجود نمي باشد"},
        {{"reprice", "--insurer", "3", "--from", "03/06/01", "--to", "03/05/31", "--table", "echo"}, 1,
         "تاريخ شروع بعد از"},
        {{"reprice", "--insurer", "3", "--from", "03/05/01 or 1=1", "--to", "03/05/31", "--table", "echo"}, 1,
         "تاريخ"},
        {{"reprice", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31x", "--table", "echo"}, 1, "تاريخ"},
    };
    for (const auto& c : refusals) {
        CommandResult f = claims(c.args);
        EXPECT_EQ(f.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(f.err.contains(QString::fromUtf8(c.reason))) << f.err.toStdString();
        EXPECT_TRUE(f.out.isEmpty());
    }
}

TEST_P(ClaimsRepriceQueueCommands, QueueSaysHowManyItQueuedAndNeverPrintsThePassword)
{
    const QStringList args{"queue", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31"};
    CommandResult r = claims(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Only prescription 10 of insurer 3 falls in the month, so one row is queued.
    EXPECT_EQ(r.out, "queued: 1\nalready_sent: 0\n");
    EXPECT_EQ(t->db().scalar("SELECT sparlistjson FROM tbl_website")->toString(), "A,3");
    // The web password from r_s_properties is stored in tbl_website even though it is never
    // printed.
    EXPECT_EQ(t->db().scalar("SELECT p2 FROM tbl_website")->toString(), "pa55-word");

    // Once the row is marked sent, the number-range run reports it as already sent and adds no
    // second row.
    ASSERT_TRUE(t->db().exec("UPDATE tbl_website SET send = 1"));
    r = claims({"queue", "--insurer", "3", "--from-number", "10", "--to-number", "10", "--table", "radiology"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "queued: 0\nalready_sent: 1\n");
    EXPECT_EQ(number("SELECT COUNT(*) FROM tbl_website"), 1);

    // With only --from-number and the sonography table, nothing matches, so both counts are 0.
    r = claims({"queue", "--insurer", "3", "--from-number", "1", "--table", "sonography"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "queued: 0\nalready_sent: 0\n");

    const struct {
        QStringList args;
        const char* reason;
    } refusals[] = {
        {{"queue", "--from", "03/05/01", "--to", "03/05/31"}, "اطلاعات ورودي شما ناقص مي باشند"},
        {{"queue", "--insurer", "3", "--to", "03/05/31"}, "اطلاعات ورودي شما ناقص مي باشند"},
        {{"queue", "--insurer", "3", "--from-number", "x"}, "--from-number"},
        {{"queue", "--insurer", "3", "--from-number", "1", "--table", "echo"}, "--table"},
        {{"queue", "--insurer", "3", "--from-number", "5", "--to-number", "1"}, "شماره نسخه شروع بعد از"},
    };
    // Every queue refusal here is an argument error: exit 2 and a one-line reason.
    for (const auto& c : refusals) {
        CommandResult f = claims(c.args);
        EXPECT_EQ(f.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(f.err.contains(QString::fromUtf8(c.reason))) << f.err.toStdString();
        EXPECT_EQ(f.err.count('\n'), 1) << f.err.toStdString();
    }
    // Checks both the last successful run and a fresh rerun of the first arguments for the
    // password in either stream.
    for (const CommandResult& any : {r, claims(args)})
        EXPECT_FALSE((any.out + any.err).contains("pa55-word"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ClaimsRepriceQueueCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);
