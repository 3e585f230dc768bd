/*
 * Tests claims merge and claims inpatient. SetUp seeds a database per engine with the centre name,
 * an active and an inactive insurer, and one inpatient line with an extra film. It then writes
 * sample tag files and decoys into a temporary folder, beside an existing out.txt and list.pdf.
 * merge combines the named tag files into --out and, with --pdf, a list; inpatient writes a PDF
 * list of inpatient lines. Every refusal must leave out.txt and list.pdf with their old contents.
 */
#include "claims/tag_file_samples.h"
#include "support/command_run.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An unreadable file reads as "<missing>", which never equals expected contents.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in a void helper returns from the helper only; the calling SetUp carries on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The centre's name in ts_s; insurer 3 active, 6 inactive. An inpatient of insurer 3 (file 2)
// with one line printed 03/05/02 and an extra film used for the ward. In a folder of their own:
// tag files a.txt (10 prescriptions) and b.txt (15), an empty claim (empty.txt), a file that is
// not a claim (bad.txt), and last month's merged file and list.
class ClaimsMergeCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        const char* seed[] = {
            "UPDATE ts_s SET name = 'مرکز نمونه'",
            "UPDATE r_s_properties SET sarbarg = 'مرکز نمونه'",
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (6, 'Closed', 0)",
            "INSERT INTO services (code, name, tcode, active) VALUES (101, 'Chest', 1, 1)",
            "INSERT INTO film (code, name, activ) VALUES (1, '18x24', 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'مريم', 'رحيمي')",
            "INSERT INTO register (rid, pid, bimar_kind) VALUES (2, 2, 0)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, sdate, datep, daten, tarefeh, "
            "pardakhtibimeh, sahmp, tedadgrafi, hand_no) "
            "VALUES (2, 50, 101, 1, 3, '03/05/02', '03/05/02', '03/05/02', 1000, 700, 300, 2, '55')",
            "INSERT INTO film_ezafeh_r (radif, code_film, bastary) VALUES (50, 1, 1)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
        // a.txt and b.txt hold 10 and 15 prescriptions, so merging both should total 25.
        write(path("a.txt"), sampleTagFile("A", 10, 5, 7));
        write(path("b.txt"), sampleTagFile("B", 15, 1, 5));
        // empty.txt holds no prescriptions, and bad.txt is a one-line CSV header rather than a
        // claim.
        write(path("empty.txt"), sampleTagFile("E", 0, 1, 1));
        write(path("bad.txt"), "name,family\r\n");
        // utf8.txt is a valid sample re-encoded by inUtf8, so it is refused for its encoding only.
        write(path("utf8.txt"), inUtf8(sampleTagFile("U", 3, 1, 1)));
        QByteArray longName = sampleTagFile("L", 3, 1, 1);
        // long.txt gets an NE element of 200000 characters right after FY, so it is refused for
        // that value's length.
        write(path("long.txt"), longName.replace("<FY>L1</FY>", "<FY>L1</FY><NE>" + QByteArray(200000, 'x') + "</NE>"));
        // Preset contents that the refusal test checks after every case.
        write(path("out.txt"), "last month");
        write(path("list.pdf"), "last month's list");
    }
    CommandResult claims(const QString& job, const QStringList& args)
    {
        // The job and --config come first and every remaining argument follows, so options and
        // input files keep their given order.
        return radiology(QStringList{"claims", job, "--config", t->configPath()} + args);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<TestDatabase> t;
    QTemporaryDir dir;
};

}  // namespace

TEST_P(ClaimsMergeCommands, TheMergedFileAndItsListAreWritten)
{
    // Options may precede the input files, and the order of the inputs is kept.
    CommandResult r = claims("merge", {"--out", path("out.txt"), "--pdf", path("list.pdf"), "--insurer", "3",
                                       path("a.txt"), path("b.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Standard output is exactly three lines: the file, the prescription total 10 + 15 = 25, and
    // the PDF path.
    EXPECT_EQ(r.out, QStringLiteral("file: %1\nprescriptions: 25\npdf: %2\n")
                         .arg(QDir::toNativeSeparators(path("out.txt")), QDir::toNativeSeparators(path("list.pdf"))));
    const QByteArray merged = read(path("out.txt"));
    EXPECT_TRUE(merged.contains("<RC>25</RC>\r\n"));
    // RC carries the total, and there is one SQ per merged prescription.
    EXPECT_EQ(merged.count("<SQ>"), 25);
    EXPECT_TRUE(read(path("list.pdf")).startsWith("%PDF"));

    // The same file twice, without a list.
    r = claims("merge", {"--out", path("twice.txt"), path("a.txt"), path("a.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Naming a.txt twice is not collapsed: 10 + 10 gives 20.
    EXPECT_TRUE(r.out.endsWith("prescriptions: 20\n")) << r.out.toStdString();
    EXPECT_TRUE(read(path("twice.txt")).contains("<RC>20</RC>"));
}

TEST_P(ClaimsMergeCommands, ARefusalSaysWhyOnOneLineAndLeavesTheOldFilesAlone)
{
    // The cases cover out.txt named as an input, a missing input, a non-claim, UTF-8 text, an
    // overlong value, an unknown insurer, inactive insurer 6, a missing PDF folder, an empty
    // claim, --insurer without --pdf, a malformed insurer, and three usage mistakes.
    const struct {
        QStringList args;
        const char* reason;
        bool usage;  // a usage mistake: the usage lines follow the reason
    } cases[] = {
        {{"--out", path("out.txt"), path("a.txt"), path("out.txt")}, "همان فايل اصلي", false},
        {{"--out", path("out.txt"), path("a.txt"), path("none.txt")}, "وجود ندارد", false},
        {{"--out", path("out.txt"), path("a.txt"), path("bad.txt")}, "ديسکت بيمه نيست (سطر 1", false},
        {{"--out", path("out.txt"), "--pdf", path("list.pdf"), path("a.txt"), path("utf8.txt")},
         "utf8.txt ديسکت بيمه نيست (سطر 4: متن با UTF-8", false},
        {{"--out", path("out.txt"), "--pdf", path("list.pdf"), path("long.txt"), path("a.txt")},
         "long.txt ديسکت بيمه نيست (سطر 21: مقدار <NE> 200000 حرف", false},
        {{"--out", path("out.txt"), "--pdf", path("list.pdf"), "--insurer", "99", path("a.txt")},
         "اين كد بيمه موجود نمي باشد", false},
        {{"--out", path("out.txt"), "--pdf", path("list.pdf"), "--insurer", "6", path("a.txt")},
         ". اين بيمه در حال حاضر فعال نيست", false},
        {{"--out", path("out.txt"), "--pdf", dir.path() + "/none/list.pdf", path("a.txt")}, "وجود ندارد", false},
        {{"--out", path("out.txt"), "--pdf", path("list.pdf"), path("empty.txt")}, "اطلاعاتي با اين شرايط", false},
        {{"--out", path("out.txt"), "--insurer", "3", path("a.txt")}, "needs --pdf", false},
        {{"--out", path("out.txt"), "--insurer", "3;DROP", "--pdf", path("list.pdf"), path("a.txt")}, "--insurer",
         false},
        {{path("a.txt")}, "--out is required", true},
        {{"--out", path("out.txt")}, "name the files", true},
        {{"--out", path("out.txt"), "--bogus", path("a.txt")}, "unknown option", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CommandResult r = claims("merge", c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        // Usage mistakes print the usage lines after the reason, so only the other refusals are
        // held to one line.
        if (!c.usage) {
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        }
        // No refusal prints anything on standard output.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(read(path("out.txt")), "last month");
        EXPECT_EQ(read(path("list.pdf")), "last month's list");
    }
}

TEST_P(ClaimsMergeCommands, TheInpatientListIsWrittenAndRefusedWithItsReason)
{
    CommandResult r = claims("inpatient", {"--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--pdf",
                                           path("ward.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The single inpatient line seeded in SetUp gives lines: 1.
    EXPECT_EQ(r.out, QStringLiteral("pdf: %1\nlines: 1\n").arg(QDir::toNativeSeparators(path("ward.pdf"))));
    EXPECT_TRUE(read(path("ward.pdf")).startsWith("%PDF"));

    // Refusals: no insurer, a month without data, month 13, no --pdf, and an unknown --basis.
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{"--from", "03/05/01", "--to", "03/05/31", "--pdf", path("list.pdf")}, "اطلاعات ورودي شما ناقص مي باشند"},
        {{"--insurer", "3", "--from", "03/07/01", "--to", "03/07/30", "--pdf", path("list.pdf")},
         "اطلاعاتي با اين شرايط موجود نمي باشد"},
        {{"--insurer", "3", "--from", "03/13/01", "--to", "03/07/30", "--pdf", path("list.pdf")},
         "تاريخ وارد شده نادرست"},
        {{"--insurer", "3", "--from", "03/05/01", "--to", "03/05/31"}, "--pdf is required"},
        {{"--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--basis", "moon", "--pdf", path("list.pdf")},
         "--basis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CommandResult refused = claims("inpatient", c.args);
        EXPECT_NE(refused.code, 0);
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.reason))) << refused.err.toStdString();
        // Each refusal names list.pdf as its output, so its unchanged contents show nothing was
        // written.
        EXPECT_EQ(read(path("list.pdf")), "last month's list");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ClaimsMergeCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);
