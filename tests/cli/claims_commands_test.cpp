/*
 * Exercises the claims tag, list and general exports over one outpatient radiology line of insurer
 * 3, counted twice and seeded per engine in SetUp. tag writes beside the configuration file,
 * general writes its three text files into --out-dir, and list writes a PDF. A refusal must exit
 * non-zero with one line on standard error and leave an earlier file untouched.
 */
#include "support/command_run.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A file that cannot be opened reads as "<missing>", so equality checks fail visibly instead of
// matching an empty array.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Insurer 3 has its claim codes and a claim file named for another machine's drive; insurer 4
// lacks the sonography code; insurer 5 has codes but no path. One outpatient prescription of
// insurer 3 printed in the month.
class ClaimsCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        // The centre and patient names are non-ASCII, so the general files below carry encoded
        // text. The eventsradio row has count 2 and tariff 1000 split 700/300.
        const char* seed[] = {
            "UPDATE r_s_properties SET sarbarg = 'مرکز نمونه', techorder = '77'",
            "UPDATE ts_s SET code_software = 'SW1'",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname, list_no, box) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'c:\\bimeh\\tamin.txt', 7, 2)",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, pathname) "
            "VALUES (4, 'Other', 1, '1', '2', 'other.txt')",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh) "
            "VALUES (5, 'NoPath', 1, '1', '2', '3')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'مينا', 'کاظمی')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (1, 1, 1, 'A-1')",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, sdate, datep, daten, tarefeh, "
            "pardakhtibimeh, sahmp, tedadgrafi, noe_bimary, \"group\", sh_daftar, pezeshk, nezam_p) "
            "VALUES (1, 10, 101, 1, 3, '03/05/01', '03/05/02', '03/05/01', 1000, 700, 300, 2, 0, 1, 5, 'Dr A', '999')",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
    }
    // Puts the job first, then --config, then the remaining arguments; args must not be empty.
    CommandResult claims(const QStringList& args)
    {
        QStringList all{"claims"};
        all << args.first() << "--config" << t->configPath() << args.mid(1);
        return radiology(all);
    }
    QString home() const { return QFileInfo(t->configPath()).absolutePath(); }
    std::unique_ptr<TestDatabase> t;
    QTemporaryDir out;
};

}  // namespace

TEST_P(ClaimsCommands, TheTagFileGoesBesideTheConnectionFileAndARerunReplacesIt)
{
    const QStringList args{"tag", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31"};
    CommandResult r = claims(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // tamin.txt comes from insurer 3's pathname and is placed in the configuration file's folder.
    const QString file = QDir(home()).filePath("tamin.txt");
    EXPECT_TRUE(r.out.contains("prescriptions: 1\n")) << r.out.toStdString();
    // The list share 1400 is 700 × count 2, while the file share 700 is the single unit amount.
    // Likewise the file's PS 600 and IS 1400 scale by the count, but its MH line keeps
    // 1000/700/300.
    EXPECT_TRUE(r.out.contains("list_insurer_share: 1400\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("file_insurer_share: 700\n")) << r.out.toStdString();
    const QByteArray first = read(file);
    // DC and MG are zero-padded to 10 and 7 digits, and lines end in CRLF.
    EXPECT_TRUE(first.startsWith("<Y>\r\n<HR>\r\n<DC>0000001234</DC>\r\n")) << first.left(60).toStdString();
    EXPECT_TRUE(first.contains("<PS>600</PS><IS>1400</IS>"));
    EXPECT_TRUE(first.contains("<MG>0000845</MG><MP>1000</MP><MI>700</MI><MS>300</MS>"));
    EXPECT_TRUE(first.endsWith("</Y>\r\n"));
    // A second run with the same arguments must produce identical bytes, so the file is
    // overwritten rather than appended to.
    ASSERT_EQ(claims(args).code, 0);
    EXPECT_EQ(read(file), first);
}

TEST_P(ClaimsCommands, ARefusedExportLeavesThePreviousFileAsItWas)
{
    // An earlier file that every refused export must leave as "last month".
    const QString previous = out.filePath("claim.txt");
    {
        QFile f(previous);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("last month");
    }
    // Besides unknown codes and missing data, the cases feed month 13, a date followed by extra
    // SQL text, and a trailing letter on --to for list; each is refused as a bad date.
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{"tag", "--insurer", "4", "--from", "03/05/01", "--to", "03/05/31", "--out", previous}, "کدهاي بيمه مشخص نيست!"},
        {{"tag", "--insurer", "99", "--from", "03/05/01", "--to", "03/05/31", "--out", previous}, "اين كد موجود نمي باشد"},
        {{"tag", "--insurer", "3", "--from", "03/06/01", "--to", "03/05/31", "--out", previous}, "تاريخ شروع بعد از"},
        {{"tag", "--insurer", "3", "--from", "03/13/01", "--to", "03/05/31", "--out", previous}, "تاريخ وارد شده نادرست"},
        {{"tag", "--insurer", "3", "--from", "03/05/01 or 1=1", "--to", "03/05/31", "--out", previous},
         "تاريخ وارد شده نادرست"},
        {{"list", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31x", "--pdf", previous},
         "تاريخ وارد شده نادرست"},
        {{"tag", "--from", "03/05/01", "--to", "03/05/31", "--out", previous}, "ناقص"},
        {{"tag", "--insurer", "3", "--from", "03/07/01", "--to", "03/07/30", "--out", previous}, "اطلاعاتي با اين شرايط"},
        {{"tag", "--insurer", "3;DROP", "--from", "03/05/01", "--to", "03/05/31", "--out", previous}, "--insurer"},
        {{"tag", "--insurer", "5", "--from", "03/05/01", "--to", "03/05/31"}, "مسير تهيه ديسکت بيمه مشخص نيست!"},
        {{"tag", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--out", "/no/such/folder/x.txt"}, "وجود ندارد"},
    };
    for (const auto& c : cases) {
        CommandResult r = claims(c.args);
        // The refusal must exit non-zero, give its reason on one line and leave the earlier file
        // as it was.
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_EQ(read(previous), QByteArray("last month"));
    }
}

TEST_P(ClaimsCommands, TheGeneralFilesAndTheListAreWritten)
{
    // general takes no insurer and writes its files into --out-dir.
    CommandResult g = claims({"general", "--from", "03/05/01", "--to", "03/05/31", "--out-dir", out.path()});
    ASSERT_EQ(g.code, 0) << g.err.toStdString();
    // name_STBL.txt is compared as raw bytes: the same non-ASCII byte run appears three times
    // among commas, so the file's text encoding is part of the check.
    EXPECT_EQ(read(out.filePath("name_STBL.txt")), QByteArray(",") + QByteArray("\xe3\xd1\xdf\xd2 \xe4\xe3\xe6\xe4\xe5") +
                                                      QByteArray(",,,") + "\xe3\xd1\xdf\xd2 \xe4\xe3\xe6\xe4\xe5" + "," +
                                                      "\xe3\xd1\xdf\xd2 \xe4\xe3\xe6\xe4\xe5" + ",,,,");
    const QByteArray rows = read(out.filePath("Disk_Row.txt"));
    // The last row of Disk_Row.txt ends with the tariff 1000 and insurer share 700, then CRLF.
    EXPECT_TRUE(rows.endsWith(",1,1000,700,\r\n")) << rows.toStdString();
    EXPECT_TRUE(read(out.filePath("Disk_tl.txt")).endsWith("\r\n"));

    const QString pdf = out.filePath("list.pdf");
    // list needs --insurer and --pdf; only the PDF signature is checked.
    CommandResult l = claims({"list", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--pdf", pdf});
    ASSERT_EQ(l.code, 0) << l.err.toStdString();
    EXPECT_TRUE(read(pdf).startsWith("%PDF-"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ClaimsCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
