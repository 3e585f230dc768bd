/*
 * Tests the building of the web-service queue in tbl_website from radiology and sonography
 * prescriptions, and the start of the external sender program. The fixture seeds the credentials,
 * a doctor, three patients and a set of prescription lines. QueueForWebSite then selects lines by
 * insurer, print date or prescription number, and by table. It writes one row for each outpatient
 * prescription, in the column layout the sender reads. A second run skips sent rows and replaces
 * waiting ones. The parameterised tests run on both SQLite and Postgres; the check and sender
 * tests need no database.
 */
#include "claims/web_queue.h"
#include "support/desk_sender.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace claims;

namespace {

// The centre's web-service user "centre" and password "s3cret". Prescription kind 1 has the code
// 4011; kind 9 has none. Doctor 999 is known to the doctors table. Files 1 and 2 are outpatients',
// file 3 an inpatient's. Radiology prescriptions, printed in 03/05 unless said:
//   10  file 1, insurer 3: two lines of code 700100 counted 1 and 2, one of 700200 without a
//       count, and an unpriced line of 700300
//   11  file 2, insurer 3, kind 9, a mobile longer than the queue keeps
//   12  file 3 (inpatient), insurer 3      13  file 1, an emergency line, insurer 3
//   14  file 1, insurer 4                 15  file 1, insurer 3, printed 03/06/10
// Sonography prescription 20: file 1, insurer 3.
class WebQueueTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Without an open database, the seeding and the queueing have nothing to work on.
        if (!openDatabase())
            return;
        const char* seed[] = {
            "UPDATE r_s_properties SET webopr = 'centre', webpass = 's3cret'",
            "INSERT INTO tbl_custservicetype (code, name, row) VALUES ('4011', 'Ordinary', 1)",
            "INSERT INTO rs_doctors (code, name, family, nezam_p, takhasos, \"group\") "
            "VALUES (1, 'Ali', 'Ahmadi', '999', '00100', 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'مينا', 'کاظمی')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Leila', 'Sadeghi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (3, 3, 'Reza', 'Amini')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no, ins_code) VALUES (1, 1, 1, 'A-1', 3)",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no, ins_code) VALUES (2, 2, 1, 'B-2', 3)",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no, ins_code) VALUES (3, 3, 0, 'C-3', 3)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        // Prescription 10: two 700100 lines counted 1 and 2, a 700200 line with a null count
        // (count -1 below) and a 700300 line with tariff 0.
        line("eventsradio", 1, 10, 3, 1, "03/05/02", "700100", 1000, 1);
        line("eventsradio", 1, 10, 3, 1, "03/05/02", "700200", 500, -1);
        line("eventsradio", 1, 10, 3, 1, "03/05/02", "700100", 1000, 2);
        line("eventsradio", 1, 10, 3, 1, "03/05/02", "700300", 0, 1);
        line("eventsradio", 2, 11, 3, 1, "03/05/03", "700100", 1000, 1);
        // Prescription 11 gets kind 9, an earlier prescription date and a 22-digit mobile, which
        // the queue truncates.
        ASSERT_TRUE(db().exec("UPDATE eventsradio SET noe_noskhe = 9, daten = '03/04/28', "
                              "tozihat = '0912345678901234567890' WHERE radif = 11"));
        line("eventsradio", 3, 12, 3, 0, "03/05/04", "700100", 1000, 1);
        line("eventsradio", 1, 13, 3, 2, "03/05/04", "700100", 1000, 1);
        line("eventsradio", 1, 14, 4, 1, "03/05/04", "700100", 1000, 1);
        line("eventsradio", 1, 15, 3, 1, "03/06/10", "700100", 1000, 1);
        line("eventssono", 1, 20, 3, 1, "03/05/05", "800100", 800, 1);
    }

    // Every line shares daten 03/05/01, kind 1, doctor 999, group 1 and a default mobile in
    // tozihat; a negative count stores NULL in tedadgrafi.
    void line(const char* table, int rid, int radif, int insurer, int kind, const char* printed, const char* rvu,
              int tariff, int count)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, ins_code, bimar_kind, datep, daten, rvucode, "
                                             "tarefeh, tedadgrafi, noe_noskhe, nezam_p, \"group\", tozihat) "
                                             "VALUES (?, ?, ?, ?, ?, '03/05/01', ?, ?, ?, 1, '999', 1, '09120000000')")
                                  .arg(QLatin1String(table)),
                              {rid, radif, insurer, kind, printed, rvu, tariff, count < 0 ? QVariant() : QVariant(count)}));
    }

    // By default the range covers all of month 03/05 for insurer 3.
    static QueueRequest byDates(const char* from = "03/05/01", const char* to = "03/05/31")
    {
        QueueRequest r;
        r.insurer = 3;
        r.fromDate = from;
        r.toDate = to;
        return r;
    }

    // The "14" is prefixed to stored dates, so daten 03/05/01 is queued as 1403/05/01.
    Result<QueueOutcome> queue(const QueueRequest& r) { return WebQueue(db()).QueueForWebSite(r, "14"); }

    // The queue's prescriptions, each with its sent flag: "03-10/0".
    QStringList queued()
    {
        // Rows are read back as "radif/send", sorted, so duplicates and sent flags both show in
        // one list.
        auto rows = db().query("SELECT radif, send FROM tbl_website ORDER BY radif, send");
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList out;
        if (rows)
            for (const Row r : *rows)
                out << r.text("radif") + '/' + r.text("send");
        return out;
    }
};

TEST_P(WebQueueTest, EachOutpatientPrescriptionIsQueuedOnceInTheLayoutTheSenderReads)
{
    auto done = queue(byDates());
    ASSERT_TRUE(done) << done.message().toStdString();
    // Only 10 and 11 qualify: 12 is an inpatient's, 13 an emergency, 14 another insurer's, 15
    // printed in 03/06, and 20 in the sonography table.
    EXPECT_EQ(done->queued, 2);
    EXPECT_EQ(done->alreadySent, 0);
    // Inpatient and emergency lines, other insurers and other months never.
    EXPECT_EQ(queued(), (QStringList{"03-10/0", "03-11/0"}));

    // Each expected value lines up by position with these column names.
    const char* columns[] = {"readytosend", "send", "mobile", "p1", "p2", "sbletserial", "sprescdate", "sdocid",
                             "sdoc_spec", "sdocfname", "sdoclname", "sdoc_type", "spartype", "scust_service_type",
                             "sbastari", "sparlist", "sparlistjson", "slabgrpcode", "sfirstdiagnosecode",
                             "slabdiagnosecode", "slabdiagnosecomment", "stotalsession", "sorganno",
                             "sphysiodiagnosecode", "sphysiodiagnosecomment", "sdarmanphysio", "sdarmandoc", "s2k",
                             "sdocfani_id", "radif", "rid", "pname", "pfamily", "inscode", "sertype"};
    const struct {
        const char* radif;
        QStringList values;  // "<null>" for a null
    } cases[] = {
        {"03-10",
         {"1", "0", "09120000000", "centre", "s3cret", "A-1", "1403/05/01", "999", "00100", "Ali", "Ahmadi", "1", "03",
          "4011", "0", "<null>", "700100,3/700200,1", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
          "<null>", "<null>", "<null>", "<null>", "0", "<null>", "03-10", "1", "مينا", "کاظمی", "<null>", "<null>"}},
        {"03-11",
         {"1", "0", "09123456789012345678", "centre", "s3cret", "B-2", "1403/04/28", "999", "00100", "Ali", "Ahmadi",
          "1", "03", "4020", "0", "<null>", "700100,1", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
          "<null>", "<null>", "<null>", "<null>", "0", "<null>", "03-11", "2", "Leila", "Sadeghi", "<null>", "<null>"}},
    };
    QStringList names;
    for (const char* c : columns)
        names << QString::fromLatin1(c);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radif);
        auto rows = db().query(QStringLiteral("SELECT %1 FROM tbl_website WHERE radif = ?").arg(names.join(", ")),
                               {QString::fromLatin1(c.radif)});
        ASSERT_TRUE(rows) << rows.message().toStdString();
        ASSERT_EQ(rows->size(), 1);
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = rows->row(0)[columns[i]];
            EXPECT_EQ(v.isNull() ? QStringLiteral("<null>") : v.toString(), c.values.at(i)) << columns[i];
        }
    }
}

TEST_P(WebQueueTest, TheFiltersSelectByNumberPrintDateInOrderInsurerAndTable)
{
    auto numbers = [](std::optional<qint64> from, std::optional<qint64> to) {
        QueueRequest r;
        r.insurer = 3;
        r.fromNumber = from;
        r.toNumber = to;
        return r;
    };
    QueueRequest otherInsurer = byDates();
    otherInsurer.insurer = 4;
    QueueRequest sonography = byDates();
    sonography.table = QueueTable::Sonography;
    // Numbers 11 to 14 together with dates 03/05/03 to 03/06/30 leave only 11, since 12 to 14 are
    // excluded for other reasons.
    QueueRequest numberAndDates = byDates("03/05/03", "03/06/30");
    numberAndDates.fromNumber = 11;
    numberAndDates.toNumber = 14;
    const struct {
        const char* what;
        QueueRequest request;
        QStringList expected;
    } cases[] = {
        {"the first two days: the dates are taken as from and to", byDates("03/05/01", "03/05/02"), {"03-10/0"}},
        {"one number", numbers(11, 11), {"03-11/0"}},
        {"from a number on", numbers(11, std::nullopt), {"03-11/0", "03-15/0"}},
        {"numbers and dates together", numberAndDates, {"03-11/0"}},
        {"another insurer", otherInsurer, {"03-14/0"}},
        {"the sonography lines", sonography, {"04-20/0"}},
        {"a month without prescriptions", byDates("03/07/01", "03/07/30"), {}},
    };
    // In the expected rows the radif prefix tells the tables apart: 03 for radiology, 04 for
    // sonography.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The queue is emptied first, so each case counts only the rows it adds itself.
        ASSERT_TRUE(db().exec("DELETE FROM tbl_website"));
        auto done = queue(c.request);
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(queued(), c.expected);
        EXPECT_EQ(done->queued, c.expected.size());
    }
}

TEST_P(WebQueueTest, ASentPrescriptionIsNeverQueuedAgainAndOneStillWaitingIsReplaced)
{
    ASSERT_TRUE(queue(byDates()));
    // 03-10 is marked sent, and the mobile of 11 is changed, so a replaced row can be recognised
    // by the new value.
    ASSERT_TRUE(db().exec("UPDATE tbl_website SET send = 1 WHERE radif = '03-10'"));
    ASSERT_TRUE(db().exec("UPDATE eventsradio SET tozihat = '09350000000' WHERE radif = 11"));

    auto again = queue(byDates());
    ASSERT_TRUE(again) << again.message().toStdString();
    // The sent prescription is counted as already sent and kept, while the waiting one is queued
    // again with the new mobile.
    EXPECT_EQ(again->queued, 1);
    EXPECT_EQ(again->alreadySent, 1);
    EXPECT_EQ(queued(), (QStringList{"03-10/1", "03-11/0"}));
    // The waiting row was replaced by one with today's values.
    EXPECT_EQ(db().scalar("SELECT mobile FROM tbl_website WHERE radif = '03-11'")->toString(), "09350000000");
}

TEST_P(WebQueueTest, TheReceptionsResendQueuesItsPrescriptionAgainAndOnlyThatOne)
{
    ASSERT_TRUE(queue(byDates()));
    // Every row is marked sent, so without forceResend nothing would be queued.
    ASSERT_TRUE(db().exec("UPDATE tbl_website SET send = 1"));

    QueueRequest resend = byDates();
    // forceResend queues only the first prescription by prescription date, here 11; its old sent
    // row stays beside the new waiting one.
    resend.forceResend = true;
    auto done = queue(resend);
    ASSERT_TRUE(done) << done.message().toStdString();
    EXPECT_EQ(done->queued, 1);
    EXPECT_EQ(done->alreadySent, 1);
    // The first by prescription date (11, written on 03/04/28) is sent again, its sent row staying
    // beside the new one; the next prescription is not forced.
    EXPECT_EQ(queued(), (QStringList{"03-10/1", "03-11/0", "03-11/1"}));

    // A second resend replaces the waiting row rather than adding another.
    ASSERT_TRUE(queue(resend));
    // Running the resend again replaces 11's waiting row, so the list does not grow.
    EXPECT_EQ(queued(), (QStringList{"03-10/1", "03-11/0", "03-11/1"}));
}

TEST_P(WebQueueTest, AFailureQueuesNothing)
{
    // Without the properties row the credentials cannot be read; the failure names that table and
    // leaves the queue empty.
    ASSERT_TRUE(db().exec("DELETE FROM r_s_properties"));
    auto done = queue(byDates());
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.message().contains("r_s_properties")) << done.message().toStdString();
    EXPECT_TRUE(queued().isEmpty());
}

// Each TEST_P runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, WebQueueTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(WebQueueCheck, AnInsurerAndEitherBothDatesOrAFirstNumber)
{
    auto request = [](std::optional<qint64> insurer, const char* from, const char* to, std::optional<qint64> first,
                      std::optional<qint64> last = std::nullopt) {
        QueueRequest r;
        r.insurer = insurer;
        r.fromDate = from;
        r.toDate = to;
        r.fromNumber = first;
        r.toNumber = last;
        return r;
    };
    // An insurer is required, plus either both dates or a first number; "  /  /  " counts as
    // empty, a last number needs a first, and a date with extra text is rejected.
    const struct {
        QueueRequest request;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {request(3, "03/05/01", "03/05/31", std::nullopt), nullptr},
        {request(3, "", "", 10), nullptr},
        {request(3, "", "03/05/31", 10, 12), nullptr},
        {request(std::nullopt, "03/05/01", "03/05/31", 10), "اطلاعات ورودي شما ناقص مي باشند"},
        {request(3, "03/05/01", "  /  /  ", std::nullopt), "اطلاعات ورودي شما ناقص مي باشند"},
        {request(3, "", "", std::nullopt, 12), "اطلاعات ورودي شما ناقص مي باشند"},
        {request(3, "03/13/01", "03/05/31", std::nullopt), "تاريخ وارد شده نادرست مي باشد"},
        {request(3, "", "03/05/41", 10), "تاريخ وارد شده نادرست مي باشد"},
        {request(3, "05/09/01 or 1=1", "05/09/30", std::nullopt), "تاريخ وارد شده نادرست مي باشد"},
        {request(3, "03/06/01", "03/05/31", std::nullopt), "تاريخ شروع بعد از تاريخ پايان مي باشد"},
        {request(3, "", "", 12, 10), "شماره نسخه شروع بعد از شماره نسخه پايان مي باشد"},
    };
    for (const auto& c : cases) {
        const Status s = WebQueue::check(c.request);
        // A null message expects success; otherwise the exact refusal text must match.
        if (!c.message)
            EXPECT_TRUE(s) << s.message().toStdString();
        else
            EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
    }
}

TEST(WebSender, OnlyAnAbsolutePathToAProgramIsStartedAndNeverThroughAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script writes this marker file when it runs, which shows that the program really
    // started.
    const QString marker = dir.filePath("started");
    const QString sender = desk_sender::writeScript(dir.path(), "sender", marker);
    const QString plain = dir.filePath("plain.txt");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a program");
    }
    // The sender path with a shell command appended must be treated as a missing file, so the
    // appended command never runs.
    const QString injected = sender + "; touch " + dir.filePath("injected");
    const struct {
        const char* what;
        QString program;
        const char* message;  // part of the refusal; nullptr: started
    } cases[] = {
        {"not set", QString(), "claims/webSender"},
        {"relative", "bin/sender", "بايد كامل باشد"},
        {"missing", dir.filePath("nothing-here"), "پيدا نشد"},
        {"a command line, not a path", injected, "پيدا نشد"},
        {"not a program", plain, "قابل اجرا نيست"},
        {"the sender", sender, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty path is refused with a message naming the setting key; relative paths, missing
        // files and non-executables each get their own refusal.
        const Status s = web_sender::start(c.program);
        if (c.message) {
            ASSERT_FALSE(s);
            EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.message))) << s.message().toStdString();
        } else {
            ASSERT_TRUE(s) << s.message().toStdString();
            EXPECT_TRUE(desk_sender::waitForFile(marker));
        }
    }
    // The injected file's absence shows that no shell ever ran the appended command.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("injected")));
}

TEST(WebSender, TheDesksSettingIsKeptAndRead)
{
    // KeepSetting restores the desk setting once the test ends, so the values written here do not
    // leak into other tests.
    desk_sender::KeepSetting keep;
    web_sender::setDeskProgram("/opt/sender/send");
    EXPECT_EQ(web_sender::deskProgram(), "/opt/sender/send");
    web_sender::setDeskProgram(QString());
    EXPECT_TRUE(web_sender::deskProgram().isEmpty());
    // Once the setting is cleared, starting the desk program is refused with a message naming its
    // key.
    EXPECT_TRUE(web_sender::startDeskProgram().message().contains("claims/webSender"));
}

}  // namespace
