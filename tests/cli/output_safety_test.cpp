#include "support/command_test.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kRefusal = QStringLiteral("خروجي روي بانک اطلاعاتي يا فايل تنظيمات برنامه نوشته نمي شود");

// Every kind of output the commands write, aimed at the program's own files: the embedded
// database and its companions (through an insurer's path name, a symbolic link, a hard link) and
// ci.cnf. One outpatient prescription of insurer 3 in the month, so every export has something
// to write.
class OutputSafety : public CommandTest {
protected:
    void SetUp() override
    {
        initWith({
            "UPDATE r_s_properties SET sarbarg = 'مرکز نمونه', techorder = '77'",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'tamin.txt')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'مينا', 'کاظمی')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (1, 1, 1, 'A-1')",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, sdate, datep, daten, tarefeh, "
            "pardakhtibimeh, sahmp, tedadgrafi, noe_bimary, \"group\", sh_daftar, pezeshk, nezam_p) "
            "VALUES (1, 10, 101, 1, 3, '03/05/01', '03/05/02', '03/05/01', 1000, 700, 300, 2, 0, 1, 5, 'Dr A', '999')",
        });
        if (HasFatalFailure() || IsSkipped())
            return;
        home = QFileInfo(t->configPath()).absolutePath();
        sqlite = GetParam() == Engine::Sqlite;
        // The file whose loss would hurt most: the database itself where it is a file.
        victim = sqlite ? QDir(home).filePath("test.db") : t->configPath();
    }
    QString at(const QString& name) const { return files.filePath(name); }

    QString home;
    QString victim;
    bool sqlite = true;
};

const QStringList kPeriod{"--insurer", "3", "--from", "03/05/01", "--to", "03/05/31"};

}  // namespace

TEST_P(OutputSafety, NoExportLandsOnTheDatabaseOrTheConnectionFile)
{
    const QByteArray config = fileBytes(t->configPath());
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(at("list.pdf")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(t->configPath()).constData(), QFile::encodeName(at("cfg.txt")).constData()),
              0);
    QDir(files.path()).mkdir("general");
    putFile(at("general/Disk_tl.txt"), "old set");
    ASSERT_EQ(::symlink(QFile::encodeName(t->configPath()).constData(),
                        QFile::encodeName(at("general/Disk_Row.txt")).constData()),
              0);
    // A claim file to merge, written where it is allowed.
    ASSERT_EQ(run("claims", "tag", kPeriod + QStringList{"--out", at("tag.txt")}).code, 0);
    const QString companion = sqlite ? victim + "-wal" : t->configPath();

    // The insurer's path name, as typed for the old program's drive, resolves beside ci.cnf.
    const QString pathName = sqlite ? "c:\\radio\\test.db" : "c:\\radio\\ci.cnf";
    ASSERT_TRUE(t->db().exec(QStringLiteral("UPDATE organs_m SET pathname = '%1' WHERE code = 3").arg(pathName)));

    const struct {
        const char* command;
        const char* job;
        QStringList args;
    } cases[] = {
        {"claims", "tag", kPeriod},
        {"claims", "tag", kPeriod + QStringList{"--out", companion}},
        {"claims", "general", kPeriod + QStringList{"--out-dir", at("general")}},
        {"claims", "list", kPeriod + QStringList{"--pdf", at("list.pdf")}},
        {"claims", "combined", kPeriod + QStringList{"--out", at("cfg.txt")}},
        {"claims", "social-security", kPeriod + QStringList{"--out", victim}},
        {"claims", "merge", {"--out", victim, at("tag.txt")}},
        {"report", "income", {"--from", "03/05/01", "--to", "03/05/31", "--csv", victim}},
        {"report", "income", {"--from", "03/05/01", "--to", "03/05/31", "--pdf", at("list.pdf")}},
        {"report", "daybook", {"--from", "03/05/01", "--to", "03/05/31", "--csv", at("cfg.txt")}},
        {"backup", "", {at("cfg.txt")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QStringList{c.command, c.job} + c.args).join(' ').toStdString());
        const CommandResult r = run(c.command, c.job, c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(kRefusal)) << r.err.toStdString();
    }
    EXPECT_EQ(fileBytes(t->configPath()), config);
    EXPECT_EQ(fileBytes(at("general/Disk_tl.txt")), "old set");
    // The database still opens and holds its rows.
    auto again = t->openAnother();
    ASSERT_TRUE(again);
    auto lines = again->scalar("SELECT count(*) FROM eventsradio");
    ASSERT_TRUE(lines) << lines.message().toStdString();
    EXPECT_EQ(lines->toInt(), 1);
}

TEST_P(OutputSafety, AFailedWriteFailsTheCommandAndKeepsTheOldFile)
{
    // A device is written in place: its error fails the command and the device stays a device.
    CommandResult r = run("report", "income", {"--from", "03/05/01", "--to", "03/05/31", "--pdf", "/dev/full"});
    EXPECT_NE(r.code, 0);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // The three general claim files belong together: the second one failing keeps the first.
    putFile(at("Disk_tl.txt"), "good old set");
    ASSERT_EQ(::symlink("/dev/full", QFile::encodeName(at("Disk_Row.txt")).constData()), 0);
    r = run("claims", "general", kPeriod + QStringList{"--out-dir", files.path()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(fileBytes(at("Disk_tl.txt")), "good old set");
    EXPECT_FALSE(QFile::exists(at("name_STBL.txt")));

    // A disk that fills up half-way (a file size limit of 8 KiB stands in for it): the PDF is
    // larger, so it fails, and the good file of the last run stays.
    putFile(at("income.pdf"), "good old report");
    QStringList quoted;
    for (const QString& a : {QStringLiteral("report"), QStringLiteral("income"), QStringLiteral("--from"),
                             QStringLiteral("03/05/01"), QStringLiteral("--to"), QStringLiteral("03/05/31"),
                             QStringLiteral("--pdf"), at("income.pdf"), QStringLiteral("--config"), t->configPath()})
        quoted << "'" + a + "'";
    QProcess p;
    p.start("bash", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" " + quoted.join(' '), RADIOLOGY_BINARY});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_NE(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("نوشته نشد"))) << err.toStdString();
    EXPECT_EQ(fileBytes(at("income.pdf")), "good old report");
    EXPECT_TRUE(QDir(files.path()).entryList({"*.part*"}, QDir::Files | QDir::Hidden).isEmpty());

    // Without the limit the same commands succeed.
    r = run("report", "income", {"--from", "03/05/01", "--to", "03/05/31", "--pdf", at("income.pdf")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(fileBytes(at("income.pdf")).startsWith("%PDF-"));
}

INSTANTIATE_TEST_SUITE_P(Engines, OutputSafety, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
