/*
 * Runs the radiology command-line binary against a fresh SQLite or Postgres database to check the
 * quote and demo admission commands. Each test gets a new TestDatabase that "init" has prepared.
 * The quote tests seed tariff, service and insurer rows, then compare printed lines, exit codes
 * and error text. The demo tests start one or more desk processes at once, stop one with a failing
 * trigger or kill one midway. After these runs, expectConsistent queries the tables directly to
 * show that no partial save or doubly drawn number was left behind.
 */
#include "support/command_run.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Parameterised by Engine. The fixture and its t are rebuilt for every test and every engine, so
// no rows carry over from one test to the next.
class AdmissionCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        // Init must succeed before anything is seeded. Asserting here stops the test rather than
        // letting every later query fail on its own.
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
    }
    // Reads one integer from a query. On failure it records a non-fatal failure with the database
    // message and returns -1, so the comparisons that use it still run and fail visibly instead of
    // dereferencing an empty result.
    qint64 scalar(const QString& sql)
    {
        auto v = t->db().scalar(sql);
        EXPECT_TRUE(v) << v.message().toStdString();
        return v ? v->toLongLong() : -1;
    }
    // What a save never leaves behind, whenever it is stopped: a file without its patient row, a
    // line without its file, films without their line, a prescription number shared by two files.
    void expectConsistent()
    {
        // Only totals are compared, not a join: the number of register rows must equal the number
        // of bimar rows.
        EXPECT_EQ(scalar("SELECT count(*) FROM register"), scalar("SELECT count(*) FROM bimar"));
        // Row count against distinct rid count: any rid stored twice makes the distinct count the
        // smaller.
        EXPECT_EQ(scalar("SELECT count(*) FROM register"), scalar("SELECT count(DISTINCT rid) FROM register"));
        for (const char* lines : {"eventsradio", "eventssono"}) {
            const QString t = QString::fromLatin1(lines);
            // Counts lines whose rid has no register row; the same query runs for both line
            // tables.
            EXPECT_EQ(scalar("SELECT count(*) FROM " + t + " WHERE rid NOT IN (SELECT rid FROM register)"), 0);
            // A radif grouped under more than one rid means one prescription number was drawn by
            // two files. The query counts such groups.
            EXPECT_EQ(scalar("SELECT count(*) FROM (SELECT radif FROM " + t +
                             " GROUP BY radif HAVING count(DISTINCT rid) > 1) x"), 0) << lines;
        }
        EXPECT_EQ(scalar("SELECT count(*) FROM film_ezafeh_r WHERE radif NOT IN (SELECT radif FROM eventsradio)"), 0);
        // The counter ts_s.tserial must never lag behind the highest radiology radif saved.
        // COALESCE turns the null maximum of an empty table into 0, so the check also holds before
        // any line exists.
        EXPECT_GE(scalar("SELECT tserial FROM ts_s"), scalar("SELECT COALESCE(max(radif), 0) FROM eventsradio"));
    }
    std::unique_ptr<TestDatabase> t;
};

}  // namespace

// Seeds one service priced from tariff units, and insurer 3 with deduct 70, valid from 02/01/01 to
// 03/01/01.
TEST_P(AdmissionCommands, QuotePricesOneLineAsASaveWould)
{
    const char* seed[] = {
        "UPDATE ts_s SET rvuverjen = 1402, pro_k = 135900, tech_k = 168000, bimarpro = 40800",
        "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('700100', 2, 3, 0, 1402)",
        "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (101, 'Chest', 1, 1, '700100')",
        "INSERT INTO organs_m (code, name, active) VALUES (3, 'Seventy', 1)",
        "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 70, '02/01/01', '03/01/01')",
    };
    for (const char* sql : seed)
        ASSERT_TRUE(t->db().exec(QString::fromLatin1(sql))) << sql;

    CommandResult q = radiology({"quote", "--config", t->configPath(), "--service", "101", "--insurer", "3", "--date",
                                 "02/06/01", "--count", "3", "--discount-amount", "10000"});
    ASSERT_EQ(q.code, 0) << q.err.toStdString();
    // The expected figures agree with the seed. tarefeh 775800 = 2 × 135900 + 3 × 168000. sahmp
    // 232800 + sahmins 543000 = 775800. pardakhtibimar 223000 = patient_rounded 233000 − the 10000
    // discount. For --count 3, mablagh_kol = 3 × 775800 and pardakhty = 3 × 223000.
    for (const char* line : {"tarefeh: 775800\n", "sahmp: 232800\n", "sahmins: 543000\n", "patient_rounded: 233000\n",
                             "takhfifmab: 10000\n", "takhfifzar: 4\n", "pardakhtibimar: 223000\n",
                             "mablagh_kol: 2327400\n", "sahm_bimar: 10000\n", "pardakhty: 669000\n"})
        EXPECT_TRUE(q.out.contains(QString::fromLatin1(line))) << line << q.out.toStdString();

    // The coverage period has ended: the patient pays it all.
    CommandResult late = radiology({"quote", "--config", t->configPath(), "--service", "101", "--insurer", "3",
                                    "--date", "03/01/01"});
    // The date equals the to_d of insurer 3's organs_s row, and the expected 776000 sits just
    // above the single-line tarefeh of 775800.
    EXPECT_TRUE(late.out.contains("pardakhtibimar: 776000\n")) << late.out.toStdString();

    // In these cases exit 2 marks arguments that cannot be read or that clash: two discounts, a
    // bad date, a non-digit code or a missing --service. Exit 1 marks values the data refuses: an
    // unknown service or insurer, or a percentage over 100.
    const struct {
        QStringList args;
        int code;
    } refused[] = {
        {{"--service", "999"}, 1},
        {{"--service", "101", "--insurer", "8"}, 1},
        {{"--service", "101", "--discount-amount", "1000", "--discount-percent", "5"}, 2},
        {{"--service", "101", "--discount-percent", "101"}, 1},
        {{"--service", "101", "--date", "02/13/01"}, 2},
        {{"--service", "1o1"}, 2},
        {{"--insurer", "3"}, 2},
    };
    // Every refusal must print nothing on stdout and at least one line on stderr, so a caller
    // never takes it for a quote.
    for (const auto& r : refused) {
        CommandResult c = radiology(QStringList{"quote", "--config", t->configPath()} + r.args);
        EXPECT_EQ(c.code, r.code) << r.args.join(' ').toStdString() << c.err.toStdString();
        EXPECT_TRUE(c.out.isEmpty());
        EXPECT_GE(c.err.count(u'\n'), 1);
    }
}

// Adds service 102, whose prounit of 1e308 gives an impossible tariff, and insurer 4, which is
// inactive. Each of them, and each limit on count and group, needs its own one-line reason.
TEST_P(AdmissionCommands, QuoteRefusesWhatASaveRefusesWithItsMessage)
{
    const char* seed[] = {
        "UPDATE ts_s SET rvuverjen = 1402, pro_k = 135900, tech_k = 168000, bimarpro = 40800",
        "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('700100', 2, 3, 0, 1402)",
        "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('700999', 1e308, 1, 0, 1402)",
        "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (101, 'Chest', 1, 1, '700100')",
        "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (102, 'Broken', 1, 1, '700999')",
        "INSERT INTO organs_m (code, name, active) VALUES (3, 'Seventy', 1)",
        "INSERT INTO organs_m (code, name, active) VALUES (4, 'Retired', 0)",
        "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 70, '02/01/01', '03/01/01')",
        "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (4, 70, '02/01/01', '03/01/01')",
    };
    for (const char* sql : seed)
        ASSERT_TRUE(t->db().exec(QString::fromLatin1(sql))) << sql;
    // Every quote here runs on 02/06/01, inside the seeded coverage period of both insurers.
    const auto quote = [&](const QStringList& args) {
        return radiology(QStringList{"quote", "--config", t->configPath(), "--date", "02/06/01"} + args);
    };

    // 999 is the largest count accepted: mablagh_kol 775024200 = 999 × 775800, while 1000 is
    // refused below.
    CommandResult most = quote({"--service", "101", "--count", "999", "--group", "1"});
    ASSERT_EQ(most.code, 0) << most.err.toStdString();
    EXPECT_TRUE(most.out.contains("mablagh_kol: 775024200\n")) << most.out.toStdString();

    struct Case {
        QStringList args;
        int code;
        const char* words;  // of the one-line reason
    };
    // Counts above 999 all name the 999 limit, including 9223372036854775807 (the largest 64-bit
    // signed value) and a 20-digit number that no 64-bit integer holds. Only the 20-digit insurer
    // fails argument reading, with exit 2.
    const Case refused[] = {
        // Once printed negative amounts with exit 0.
        {{"--service", "101", "--count", "9223372036854775807"}, 1, "999"},
        {{"--service", "101", "--count", "1000"}, 1, "999"},
        {{"--service", "101", "--count", "0"}, 1, "تعداد"},
        {{"--service", "101", "--count", "99999999999999999999"}, 1, "999"},
        {{"--service", "101", "--insurer", "99999999999999999999"}, 2, "15 digits"},
        // A radiology service on a sonography line; an insurer no longer active.
        {{"--service", "101", "--group", "2"}, 1, ".اطلاعات ورودي شما جهت ثبت ناقص مي باشند"},
        {{"--service", "101", "--insurer", "4"}, 1, ". اين بيمه در حال حاضر فعال نيست"},
        {{"--service", "101", "--insurer", "8"}, 1, ". اين كد بيمه موجود نمي باشد"},
        // Units no tariff book holds, loaded before the import refused them: once nan and inf.
        {{"--service", "102"}, 1, "1000000"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CommandResult r = quote(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // After trimming, stderr must hold exactly one line, the reason, with nothing stacked
        // above or below it.
        EXPECT_EQ(r.err.trimmed().count(u'\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.words))) << r.err.toStdString();
    }
}

// Two desk processes, seeds 7 and 8, each commit after every admission while the other is saving.
TEST_P(AdmissionCommands, TwoDesksAdmittingAtOnceNeverShareANumber)
{
    // A plain demo run must succeed first; the concurrent runs then add to what it left.
    ASSERT_EQ(radiology({"demo", "--config", t->configPath()}).code, 0);
    QProcess a, b;
    a.start(RADIOLOGY_BINARY, {"demo", "--config", t->configPath(), "--admissions", "40", "--per-transaction", "1",
                               "--seed", "7"});
    b.start(RADIOLOGY_BINARY, {"demo", "--config", t->configPath(), "--admissions", "40", "--per-transaction", "1",
                               "--seed", "8"});
    // Each desk gets up to 240000 ms, four minutes. Both must finish before exit codes and stderr
    // are read.
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // These are lower bounds, because rows from the first demo run are counted too.
    EXPECT_GE(scalar("SELECT count(*) FROM register"), 40);
    EXPECT_GE(scalar("SELECT count(*) FROM eventsradio") + scalar("SELECT count(*) FROM eventssono"), 80);
    EXPECT_GT(scalar("SELECT count(*) FROM d_pardakht"), 0);
    expectConsistent();
}

// Desks saving batches of admissions at once wait for each other in turn: none is refused for a
// deadlock or a busy database, every admission is saved once, and no number is drawn twice.
TEST_P(AdmissionCommands, FourDesksSavingBatchesAtOnceAllFinish)
{
    ASSERT_EQ(radiology({"demo", "--config", t->configPath()}).code, 0);
    const int desks = 4;
    const int perDesk = 15;
    int expected = 0;
    // Two rounds on the same database, with batches of 2 and then 10 admissions per transaction.
    // Rows from the first round stay, so expected grows from 60 to 120.
    for (const char* batch : {"2", "10"}) {
        SCOPED_TRACE(batch);
        std::vector<std::unique_ptr<QProcess>> running;
        for (int d = 0; d < desks; ++d) {
            running.push_back(std::make_unique<QProcess>());
            // Seeds 7, 107, 207 and 307 give each desk a different seed.
            running.back()->start(RADIOLOGY_BINARY, {"demo", "--config", t->configPath(), "--admissions",
                                                     QString::number(perDesk), "--per-transaction", batch, "--seed",
                                                     QString::number(100 * d + 7)});
        }
        for (auto& p : running) {
            ASSERT_TRUE(p->waitForFinished(240000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            const QString err = QString::fromUtf8(p->readAllStandardError());
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << err.toStdString();
            // Stdout must open with the full count of 15, so no desk stopped partway.
            EXPECT_TRUE(out.startsWith(QStringLiteral("Admitted %1 prescriptions").arg(perDesk))) << out.toStdString();
            // Lock or deadlock text on stderr fails the test even when the exit code is 0.
            for (const char* noise : {"deadlock", "Unable to free statement", "locked"})
                EXPECT_FALSE(err.contains(QLatin1String(noise), Qt::CaseInsensitive)) << err.toStdString();
        }
        expected += desks * perDesk;
        // Distinct numbers across both line tables must equal every admission requested so far, so
        // none was lost or saved twice.
        EXPECT_EQ(scalar("SELECT count(DISTINCT radif) FROM eventsradio") +
                      scalar("SELECT count(DISTINCT radif) FROM eventssono"),
                  expected);
        expectConsistent();
    }
}

// A run stopped by a failure keeps the batches it committed and says how many admissions they hold.
TEST_P(AdmissionCommands, ADemoStoppedMidwaySaysHowManyAdmissionsItSaved)
{
    ASSERT_EQ(radiology({"demo", "--config", t->configPath()}).code, 0);
    // Postgres needs a trigger function before the trigger can be created. SQLite puts the
    // condition in a WHEN clause and aborts with RAISE. Both fail any insert into d_pardakht once
    // it already holds 4 rows.
    if (t->db().isPostgres()) {
        ASSERT_TRUE(t->db().exec("CREATE FUNCTION stop_payments() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN IF (SELECT count(*) FROM d_pardakht) >= 4 THEN "
                                 "RAISE EXCEPTION 'stopped by test'; END IF; RETURN NEW; END $$")
                        .ok());
        ASSERT_TRUE(t->db().exec("CREATE TRIGGER stop_payments BEFORE INSERT ON d_pardakht "
                                 "FOR EACH ROW EXECUTE FUNCTION stop_payments()")
                        .ok());
    } else {
        ASSERT_TRUE(t->db().exec("CREATE TRIGGER stop_payments BEFORE INSERT ON d_pardakht "
                                 "WHEN (SELECT count(*) FROM d_pardakht) >= 4 "
                                 "BEGIN SELECT RAISE(ABORT, 'stopped by test'); END")
                        .ok());
    }
    // With 3 admissions per transaction, the failing insert takes down its whole batch. Committed
    // batches stay, which is why saved must be a multiple of 3.
    CommandResult run = radiology({"demo", "--config", t->configPath(), "--admissions", "20", "--per-transaction", "3"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.isEmpty());
    // Exactly one error line, carrying both the trigger's message and the saved count.
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("stopped by test")) << run.err.toStdString();
    const qint64 saved = scalar("SELECT count(DISTINCT radif) FROM eventsradio") +
                         scalar("SELECT count(DISTINCT radif) FROM eventssono");
    EXPECT_GT(saved, 0);
    EXPECT_EQ(saved % 3, 0);  // whole transactions only
    // The count the command reports must equal what the tables actually hold.
    EXPECT_TRUE(run.err.contains(QStringLiteral("(%1 of 20 admissions saved before it stopped)").arg(saved)))
        << run.err.toStdString();
    expectConsistent();
}

TEST_P(AdmissionCommands, ADeskKilledInTheMiddleOfSavingLeavesTheDatabaseWhole)
{
    ASSERT_EQ(radiology({"demo", "--config", t->configPath()}).code, 0);
    QProcess desk;
    // A million admissions keeps the desk busy until it is killed.
    desk.start(RADIOLOGY_BINARY, {"demo", "--config", t->configPath(), "--admissions", "1000000", "--per-transaction",
                                  "1"});
    ASSERT_TRUE(desk.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms, for at most 60000 ms, until at least 20 radiology lines are visible, so
    // the kill lands after real work.
    while (scalar("SELECT count(*) FROM eventsradio") < 20 && waited.elapsed() < 60000)
        QThread::msleep(100);
    // QProcess::kill ends the process without letting it finish, so whatever transaction it had
    // open is cut off.
    desk.kill();
    desk.waitForFinished();
    // Fails here if the desk never reached 20 lines within the wait.
    ASSERT_GE(scalar("SELECT count(*) FROM eventsradio"), 20);

    // The database opens again, keeps numbering, and nothing is half-written.
    CommandResult more = radiology({"demo", "--config", t->configPath(), "--admissions", "5"});
    // A later demo run must succeed on the same database before the consistency checks.
    ASSERT_EQ(more.code, 0) << more.err.toStdString();
    expectConsistent();
}

// Each test runs once per engine, and engineName names the instances.
INSTANTIATE_TEST_SUITE_P(Engines, AdmissionCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
