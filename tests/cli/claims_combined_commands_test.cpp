/*
 * Checks the claims combined and claims social-security exports end to end. SetUp initialises a
 * fresh database per engine, seeds insurers, two services, one patient and three prescription
 * lines, and each test runs the program through the claims helper. Successful runs are checked by
 * their summary lines on standard output and by fragments of the written claim file and PDF.
 * Refusals are checked by exit code, a single-line reason and an earlier file left untouched. The
 * social-security file lands in the folder of the configuration file, which home() returns.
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

// A file that cannot be opened reads as "<missing>", so a failed export shows as a readable
// mismatch instead of an empty array.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Insurer 3 is social security (ts_s.tamincode), with its claim codes and a claim file named for
// another machine's drive; insurer 4 lacks the sonography code; insurer 5 has codes but no path.
// File 1 (a social-security number) has radiology prescription 10 (one line counted twice, one
// without a count) and sonography prescription 10 (one line), both of insurer 3, printed in the
// month.
class ClaimsCombinedCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // t is created here, after the engine check, rather than when the fixture is constructed.
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        // Insurer 3 has all three codes and a drive-letter path, insurer 4 has no scode_bimeh, and
        // insurer 5 has no pathname. The register row carries both the plain insurance number and
        // the dashed one in insnotamin.
        const char* seed[] = {
            "UPDATE r_s_properties SET sarbarg = 'Centre', techorder = '77'",
            "UPDATE ts_s SET code_software = 'SW1', tamincode = '3,9'",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'c:\\bimeh\\tamin.txt')",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, pathname) "
            "VALUES (4, 'Other', 1, '1', '2', 'other.txt')",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh) "
            "VALUES (5, 'NoPath', 1, '1', '2', '3')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (201, 'Abdomen', 2, 700, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no, insnotamin) "
            "VALUES (1, 1, 1, '123456789012341201', '1234567890-1234-12-01')",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
        // A null count stores NULL in tedadgrafi; the expected output below treats that line as
        // counted once.
        const struct {
            const char* table;
            int service, group;
            QVariant count;
        } lines[] = {{"eventsradio", 101, 1, 2}, {"eventsradio", 101, 1, QVariant()}, {"eventssono", 201, 2, QVariant()}};
        // All three lines belong to prescription 10 of insurer 3, each at tariff 1000 split 700
        // insurer / 300 patient. "group" is quoted because it is an SQL keyword.
        for (const auto& l : lines)
            ASSERT_TRUE(t->db().exec(
                QStringLiteral("INSERT INTO %1 (rid, radif, service, tservice, ins_code, sdate, datep, daten, "
                               "tarefeh, pardakhtibimeh, sahmp, tedadgrafi, noe_bimary, \"group\", sh_daftar, "
                               "pezeshk, nezam_p) VALUES (1, 10, ?, ?, 3, '03/05/01', '03/05/02', '03/05/01', "
                               "1000, 700, 300, ?, 0, 1, 5, 'Dr A', '999')")
                    .arg(QLatin1String(l.table)),
                {l.service, l.group, l.count}));
    }
    // Builds claims <job> --config <path> <rest>. The first argument is the job, and args.first()
    // needs a non-empty list.
    CommandResult claims(const QStringList& args)
    {
        QStringList all{"claims"};
        all << args.first() << "--config" << t->configPath() << args.mid(1);
        return radiology(all);
    }
    // The folder holding the configuration file, where social-security writes its claim file.
    QString home() const { return QFileInfo(t->configPath()).absolutePath(); }

    std::unique_ptr<TestDatabase> t;
    QTemporaryDir out;
};

}  // namespace

TEST_P(ClaimsCombinedCommands, TheCombinedFileAndListAreWrittenWhereAsked)
{
    const QString file = out.filePath("combined.txt");
    const QString pdf = out.filePath("combined.pdf");
    CommandResult r = claims({"combined", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31", "--sort",
                              "number", "--out", file, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("prescriptions: 2\n")) << r.out.toStdString();
    // 2800 is 700 × 2 for the line counted twice, plus 700 for each of the two lines without a
    // count.
    EXPECT_TRUE(r.out.contains("list_insurer_share: 2800\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("file_insurer_share: 2800\n")) << r.out.toStdString();
    const QByteArray bytes = read(file);
    // In the combined file, DC is rcode_bimeh 1234 unpadded, whereas social-security pads it to
    // ten digits; each line ends in CRLF.
    EXPECT_TRUE(bytes.startsWith("<Y>\r\n<HR>\r\n<DC>1234</DC>\r\n")) << bytes.left(40).toStdString();
    // The radiology prescription: its lines counted twice and once; the sonography one after it.
    EXPECT_TRUE(bytes.contains("<SN>123456789012341201</SN><CK>1</CK><RN>5</RN><PC>999</PC><PG>1</PG><SG>3</SG>"
                               "<PP>3000</PP><PS>900</PS><IS>2100</IS>"));
    // Each MH line scales by its count: count 2 gives MP 2000, MI 1400 and MS 600, and the NULL
    // count gives one unit of 1000/700/300. Hence the totals above: PP 3000 = 2000 + 1000, PS 900
    // = 600 + 300, IS 2100 = 1400 + 700.
    EXPECT_TRUE(bytes.contains("<MH><MG>845</MG><MP>2000</MP><MI>1400</MI><MS>600</MS><MD>2</MD><MR>2</MR></MH>\r\n"
                               "<MH><MG>845</MG><MP>1000</MP><MI>700</MI><MS>300</MS><MD>1</MD><MR>1</MR></MH>"));
    // The sonography prescription follows with its own SG and PP 1000.
    EXPECT_TRUE(bytes.contains("<SG>4</SG><PP>1000</PP>"));
    EXPECT_TRUE(bytes.endsWith("</Y>\r\n"));
    // Only the PDF signature is checked, not its contents.
    EXPECT_TRUE(read(pdf).startsWith("%PDF-"));
}

TEST_P(ClaimsCombinedCommands, TheSocialSecurityFileGoesToTheInsurersPathBesideTheConnectionFile)
{
    CommandResult r = claims({"social-security", "--insurer", "3", "--from", "03/05/01", "--to", "03/05/31"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Only the file name tamin.txt from the insurer's pathname is used, placed beside the
    // configuration file.
    const QString file = QDir(home()).filePath("tamin.txt");
    EXPECT_TRUE(r.out.contains("file: " + QDir::toNativeSeparators(file) + "\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("list_insurer_share: 2800\n")) << r.out.toStdString();  // the views' shares
    EXPECT_TRUE(r.out.contains("file_insurer_share: 2100\n")) << r.out.toStdString();  // unit amounts
    const QByteArray bytes = read(file);
    // Social-security pads DC to 0000001234 and MG to 0000845, and takes SN from the dashed number
    // in insnotamin.
    EXPECT_TRUE(bytes.startsWith("<Y>\r\n<HR>\r\n<DC>0000001234</DC>\r\n")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.contains("<SN>1234567890-1234-12-01</SN>"));
    // The radiology prescription appears with one MH line of 1000/700/300 counted once, and no SG
    // 4 prescription appears at all.
    EXPECT_TRUE(bytes.contains("<SG>2</SG><PP>3000</PP><PS>900</PS><IS>2100</IS>"));
    EXPECT_TRUE(bytes.contains("<MH><MG>0000845</MG><MP>1000</MP><MI>700</MI><MS>300</MS><MD>1</MD><MR>1</MR></MH>"));
    EXPECT_FALSE(bytes.contains("<SG>4</SG>"));
}

TEST_P(ClaimsCombinedCommands, BadInputIsRefusedInOneLineAndTheOldFileStays)
{
    // An earlier claim file whose content every refusal must leave exactly as it was.
    const QString previous = out.filePath("claim.txt");
    {
        QFile f(previous);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("last month");
    }
    const QStringList month{"--from", "03/05/01", "--to", "03/05/31"};
    // The cases cover insurer 4 missing a code, an unknown insurer, a start after the end, no
    // insurer, a month with no data, a malformed insurer, an unknown sort key, no --out, a missing
    // folder, insurer 5 without a path, and --pdf given to social-security. Each reason is matched
    // as a fragment.
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {QStringList{"combined", "--insurer", "4"} + month + QStringList{"--out", previous}, "کدهاي بيمه مشخص نيست!"},
        {QStringList{"combined", "--insurer", "99"} + month + QStringList{"--out", previous}, "اين كد موجود نمي باشد"},
        {QStringList{"combined", "--insurer", "3", "--from", "03/06/01", "--to", "03/05/31", "--out", previous},
         "تاريخ شروع بعد از"},
        {QStringList{"combined"} + month + QStringList{"--out", previous}, "ناقص"},
        {QStringList{"combined", "--insurer", "3", "--from", "03/07/01", "--to", "03/07/30", "--out", previous},
         "اطلاعاتي با اين شرايط"},
        {QStringList{"combined", "--insurer", "3;DROP"} + month + QStringList{"--out", previous}, "--insurer"},
        {QStringList{"combined", "--insurer", "3", "--sort", "name"} + month + QStringList{"--out", previous},
         "--sort"},
        {QStringList{"combined", "--insurer", "3"} + month, "--out"},
        {QStringList{"combined", "--insurer", "3"} + month + QStringList{"--out", "/no/such/folder/x.txt"},
         "وجود ندارد"},
        {QStringList{"social-security", "--insurer", "5"} + month, "مسير تهيه ديسکت بيمه مشخص نيست!"},
        {QStringList{"social-security", "--insurer", "4"} + month + QStringList{"--out", previous},
         "کدهاي بيمه مشخص نيست!"},
        {QStringList{"social-security", "--insurer", "3"} + month + QStringList{"--pdf", previous}, "--pdf"},
    };
    for (const auto& c : cases) {
        CommandResult r = claims(c.args);
        // Every refusal exits non-zero and the failing arguments are printed.
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        // Checked after every case, so a refusal that partly wrote the --out file would be caught.
        EXPECT_EQ(read(previous), QByteArray("last month"));
    }
}

// Instantiates the fixture for SQLite and PostgreSQL; SetUp skips an engine the machine lacks.
INSTANTIATE_TEST_SUITE_P(Engines, ClaimsCombinedCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);
