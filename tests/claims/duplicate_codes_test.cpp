/*
 * Checks that every claim and report this program produces stays byte for byte the same after each
 * base-data table gets a second row for a code the service lines use. It also checks that the
 * upgrade command names such codes and keeps their rows. The fixture seeds one outpatient file
 * with three service lines. everything() runs ten claim and report commands and reads the claim
 * list through ClaimStore, collecting all output into one map by case name. The first test
 * compares two such maps, taken before and after the duplicates. Each test runs on both SQLite and
 * Postgres.
 */
#include "claims/claim_store.h"
#include "support/command_test.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace claims;

namespace {

// Old databases list some codes of the base-data tables twice. One outpatient file of insurer 3
// (with its claim codes) and doctor 7: radiology prescription 10 (service 101 counted twice, and
// once more without a count) and sonography prescription 10 (service 201), of group 1 and 2.
// Every claim and report is made before and after each code table gains a second row with a
// code the lines use: a copy of the row there, so nothing read may change at all.
class DuplicateCodes : public CommandTest {
protected:
    // initWith sets the centre's name, a software code, the kind names of service groups 1 and 2,
    // insurer 3, services 101 and 201, doctor 7, and patient 1 with register row 1 under insurer
    // 3. The service lines are written after it and depend on these rows.
    void SetUp() override
    {
        initWith({
            "UPDATE r_s_properties SET sarbarg = 'Centre', techorder = '77'",
            "UPDATE ts_s SET code_software = 'SW1'",
            "UPDATE tservices SET str_bimeh = 'Radiology' WHERE code = 1",
            "UPDATE tservices SET str_bimeh = 'Sonography' WHERE code = 2",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname, list_no, box) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'tamin.txt', 4, 2)",
            "INSERT INTO services (code, name, tcode, num, tarefeh, active, rvucode, rvuverjen) "
            "VALUES (101, 'Chest', 1, 845, 1000, 1, '700010', 1403)",
            "INSERT INTO services (code, name, tcode, num, tarefeh, active, rvucode, rvuverjen) "
            "VALUES (201, 'Abdomen', 2, 700, 1000, 1, '700020', 1403)",
            "INSERT INTO rs_doctors (code, name, name_khali, family, nezam_p, onvan, active) "
            "VALUES (7, 'Dr Ahmad Rahimi', 'Ahmad', 'Rahimi', '999', 'Dr', 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_code, ins_no) VALUES (1, 1, 1, 3, '123456789012341201')",
        });
        // Stops when seeding failed fatally or the test was skipped, so no service lines are
        // written to a database that was never set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The general claim writes into the directory g, which must exist before the command runs;
        // if mkdir fails, the test ends here.
        ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("g")));
        // Each entry is one line of prescription 10. group is bound to tservice, and an empty
        // QVariant binds NULL to tedadgrafi, the line's count.
        const struct {
            const char* table;
            int service, group;
            QVariant count;
        } lines[] = {{"eventsradio", 101, 1, 2}, {"eventsradio", 101, 1, QVariant()}, {"eventssono", 201, 2, QVariant()}};
        // All three lines share rid 1, radif 10, insurer 3, the dates, tariff 1000, insurer share
        // 700 and patient share 300. Only the table name and the three placeholders (service,
        // tservice, count) differ.
        for (const auto& l : lines)
            ASSERT_TRUE(t->db().exec(
                QStringLiteral("INSERT INTO %1 (rid, radif, service, tservice, ins_code, sdate, datep, daten, stime, "
                               "tarefeh, pardakhtibimeh, sahmins, sahmp, pardakhtibimar, tedadgrafi, noe_bimary, "
                               "\"group\", sh_daftar, pezeshk, nezam_p, code_pezeshk, pezeshk_p, rvucode, rvuverjen) "
                               "VALUES (1, 10, ?, ?, 3, '03/05/01', '03/05/02', '03/05/01', '10:00', 1000, 700, 700, "
                               "300, 300, ?, 0, 1, 5, 'Dr A', '999', 7, 1, '700010', 1403)")
                    .arg(QLatin1String(l.table)),
                {l.service, l.group, l.count}));
    }

    // Each command's printed lines and the files it wrote, by a name of the case.
    QMap<QString, QByteArray> everything()
    {
        // Keys are the case names, the case name plus " file" for the file a case writes, "general
        // file <name>" for each file in g, and "list lines".
        QMap<QString, QByteArray> got;
        const QStringList period{"--from", "03/05/01", "--to", "03/05/31"};
        // The claims commands take the insurer and the period; the reports below take the period
        // alone.
        const QStringList insurer = QStringList{"--insurer", "3"} + period;
        const struct {
            const char* name;
            const char* command;
            const char* job;
            QStringList args;
            const char* file;  // the file the command writes, read after it
        } cases[] = {
            {"tag radiology", "claims", "tag", insurer + QStringList{"--modality", "radiology", "--out", out("r.txt")}, "r.txt"},
            {"tag sonography", "claims", "tag", insurer + QStringList{"--modality", "sonography", "--out", out("s.txt")},
             "s.txt"},
            {"combined", "claims", "combined", insurer + QStringList{"--out", out("c.txt")}, "c.txt"},
            {"general", "claims", "general", insurer + QStringList{"--modality", "radiology", "--out-dir", out("g")},
             nullptr},
            {"list", "claims", "list", insurer + QStringList{"--pdf", out("l.pdf")}, nullptr},
            {"income", "report", "income", period + QStringList{"--csv", out("i.csv")}, "i.csv"},
            {"performance", "report", "performance", period + QStringList{"--csv", out("p.csv")}, "p.csv"},
            {"performance by insurer", "report", "performance",
             period + QStringList{"--insurers", "3", "--csv", out("pi.csv")}, "pi.csv"},
            {"day book", "report", "daybook", period + QStringList{"--csv", out("d.csv")}, "d.csv"},
            {"day book of the doctor", "report", "daybook", period + QStringList{"--referrer", "7", "--csv", out("dr.csv")},
             "dr.csv"},
        };
        // EXPECT rather than ASSERT, so a failing command still records its output and the later
        // cases still run.
        for (const auto& c : cases) {
            const CommandResult r = run(QString::fromLatin1(c.command), QString::fromLatin1(c.job), c.args);
            EXPECT_EQ(r.code, 0) << c.name << ": " << r.err.toStdString();
            got[QString::fromLatin1(c.name)] = r.out.toUtf8();
            if (c.file)
                got[QString::fromLatin1(c.name) + " file"] = fileBytes(out(c.file));
        }
        // Each file the general command left in g is stored under its own name, so a file that
        // appears or disappears after the duplicates changes the key set.
        for (const QString& f : QDir(out("g")).entryList(QDir::Files))
            got["general file " + f] = fileBytes(out("g/" + f));

        // The claim list's prescriptions with their service lines and amounts.
        ClaimRequest request;
        // Same period and insurer as the commands, read directly so the prescription fields are
        // compared and not only the printed text.
        request.from = QStringLiteral("03/05/01");
        request.to = QStringLiteral("03/05/31");
        request.insurers = {3};
        auto list = ClaimStore(t->db()).viewClaim(request);
        EXPECT_TRUE(list) << list.message().toStdString();
        QStringList lines;
        // If the read failed, the loop runs over an empty vector and "list lines" stays empty; the
        // failure has already been reported above.
        for (const ClaimPrescription& p : list ? *list : std::vector<ClaimPrescription>{}) {
            // One line per prescription: file/prescription, number of service lines, insurer
            // share, total price, list number, then the doctor's name and family. -1 marks each
            // empty optional.
            lines << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8")
                         .arg(p.file)
                         .arg(p.prescription)
                         .arg(p.services.size())
                         .arg(p.insurerShare.value_or(-1))
                         .arg(p.totalPrice.value_or(-1))
                         .arg(p.listNumber.value_or(-1))
                         .arg(p.doctorName, p.doctorFamily);
            // A line without a count prints 1, so a NULL count and a count of 1 produce the same
            // text here.
            for (const ClaimService& s : p.services)
                lines << QStringLiteral("  %1 %2 %3 %4 %5")
                             .arg(s.service.value_or(-1))
                             .arg(s.serviceName, s.kindName)
                             .arg(s.tariff.value_or(-1))
                             .arg(s.count.value_or(1));
        }
        got["list lines"] = lines.join(u'\n').toUtf8();
        return got;
    }

    // Resolves a file name inside files, where every command in everything() writes its output.
    QString out(const QString& name) const { return files.filePath(name); }

    // Returns -1 when the count query fails, a value no real row count can take.
    qint64 rowCount(const char* table)
    {
        auto n = t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        return n ? n->toLongLong() : -1;
    }
};

// A second row for one code of each table, every column as the first row has it.
const char* const kDuplicates[] = {
    "INSERT INTO tservices (code, name, active, str_bimeh, serrecno, changeservice) "
    "SELECT code, name, active, str_bimeh, serrecno, changeservice FROM tservices WHERE code = 1",
    "INSERT INTO services (code, name, num, tarefeh, mazad, pesc, internal, peigiri, base, tcode, type, active, "
    "icd_code, sercode, rvucode, rvuverjen) SELECT code, name, num, tarefeh, mazad, pesc, internal, peigiri, base, "
    "tcode, type, active, icd_code, sercode, rvucode, rvuverjen FROM services WHERE code = 101",
    "INSERT INTO organs_m SELECT * FROM organs_m WHERE code = 3",
    "INSERT INTO rs_doctors SELECT * FROM rs_doctors WHERE code = 7",
};

}  // namespace

// Takes all output once, adds one duplicate row per table, takes it again, and requires the same
// keys and the same bytes.
TEST_P(DuplicateCodes, ACodeListedTwiceChangesNoClaimAndNoReport)
{
    const QMap<QString, QByteArray> before = everything();
    // The fixture is read at all: the prescription's shares, its lines and the doctor.
    EXPECT_TRUE(before["tag radiology file"].contains("<PP>3000</PP><PS>900</PS><IS>2100</IS>"))
        << before["tag radiology file"].toStdString();
    // The radiology lines and the sonography line form two prescriptions, even though both are
    // numbered 10.
    EXPECT_TRUE(before["combined"].contains("prescriptions: 2\n")) << before["combined"].toStdString();
    // Prescription 10 of file 1 holds two service lines, the two radiology rows.
    EXPECT_TRUE(before["list lines"].contains("1/10 2 ")) << before["list lines"].toStdString();
    // The first radiology line: service 101, its name, the kind name set for group 1, tariff 1000
    // and count 2.
    EXPECT_TRUE(before["list lines"].contains("  101 Chest Radiology 1000 2")) << before["list lines"].toStdString();
    EXPECT_TRUE(before["list lines"].contains(" Ahmad Rahimi")) << before["list lines"].toStdString();
    // Counts the general command's files among the keys; three are expected before any duplicate
    // exists.
    int generalFiles = 0;
    for (const QString& name : before.keys())
        generalFiles += name.startsWith(QStringLiteral("general file ")) ? 1 : 0;
    EXPECT_EQ(generalFiles, 3);

    // ASSERT, so nothing is compared when a duplicate row cannot be inserted.
    for (const char* sql : kDuplicates)
        ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
    const QMap<QString, QByteArray> after = everything();
    // Keys are compared first, so an appearing or vanishing case or file is reported on its own.
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // SCOPED_TRACE names the case in any mismatch; the bytes are compared as std::string so
        // gtest prints both sides.
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString());
    }
}

// The upgrade reports, for each base-data table, how many codes occur in more than one row, and it
// deletes none of them.
TEST_P(DuplicateCodes, TheUpgradeNamesTheCodesListedTwiceAndKeepsTheirRows)
{
    // On the freshly seeded database every table reports 0.
    const CommandResult clean = radiology({"upgrade", "--config", t->configPath()});
    ASSERT_EQ(clean.code, 0) << clean.err.toStdString();
    for (const char* table : {"tservices", "services", "organs_m", "rs_doctors"})
        EXPECT_TRUE(clean.out.contains(QStringLiteral("duplicate_codes_%1: 0\n").arg(QLatin1String(table))))
            << clean.out.toStdString();

    for (const char* sql : kDuplicates)
        ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
    // Code 2 gets two rows of its own, so rs_doctors ends up with two duplicated codes, 2 and 7.
    ASSERT_TRUE(t->db().exec("INSERT INTO rs_doctors (code, name, active) VALUES (2, 'b', 1), (2, 'a', 0)"));
    // Row counts taken before the upgrade, to show afterwards that it removed nothing.
    const qint64 rows[] = {rowCount("tservices"), rowCount("services"), rowCount("organs_m"), rowCount("rs_doctors")};

    const CommandResult r = radiology({"upgrade", "--config", t->configPath()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each line gives the number of duplicated codes, then the codes in brackets in ascending
    // order; for example, rs_doctors shows "2 (2, 7)".
    for (const char* line : {"duplicate_codes_tservices: 1 (1)\n", "duplicate_codes_services: 1 (101)\n",
                             "duplicate_codes_organs_m: 1 (3)\n", "duplicate_codes_rs_doctors: 2 (2, 7)\n"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(line))) << line << "\n" << r.out.toStdString();
    const qint64 kept[] = {rowCount("tservices"), rowCount("services"), rowCount("organs_m"), rowCount("rs_doctors")};
    // Equal counts after the upgrade mean every duplicate row was kept.
    EXPECT_TRUE(std::equal(std::begin(rows), std::end(rows), std::begin(kept)));
}

// Each test runs once per engine, SQLite and Postgres, and engineName names the runs.
INSTANTIATE_TEST_SUITE_P(Engines, DuplicateCodes, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
