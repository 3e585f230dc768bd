/*
 * Checks the claim export. combined_files turns rows of both sections into two tag files. The
 * combined file claims each line for all its units, and the social-security file uses amounts for
 * one unit and the claim view's shares. CombinedClaimStore reads the rows from the database, and
 * combined_export writes the files. The Claim fixture feeds the same two prescriptions to both
 * file builders, so comparing their expected bytes shows where the formats differ, down to each
 * tag and the CRLF line ends. CombinedClaimStoreTest seeds insurers, service kinds, patients,
 * registrations and event lines in both tables, then runs each query and export on SQLite and on
 * Postgres.
 */
#include "claims/combined_claim.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace claims;

// Failures print the files readably.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '\n' << bytes.toStdString(); }

namespace {

// Builds the expected bytes: each tag line ends in CRLF, the last one included, and the text is
// Latin-1.
QByteArray lines(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

TEST(SocialSecurityNumber, IsClaimedInItsPartsOrAsTheNationalCodeAlone)
{
    const struct {
        const char* stored;
        const char* claimed;
    } cases[] = {
        {"1234567890-1234-12-01", "123456789012341201"},  // the four parts joined
        {"1234567890-0000-00-00", "1234567890"},          // no item: the national code
        {"1234567890-0000-12-01", "1234567890"},
        {"1234567890", "1234567890"},                      // nothing after the national code
        {"1234567890-1234", "12345678901234"},             // booklet and page missing
        {"12345", "12345"},                                // shorter than a national code
        {"", ""},
    };
    // Together the cases fix the rule. Hyphens are dropped, but an item part of 0000 leaves only
    // the national code, whatever follows it. A value without hyphens passes through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(combined_files::socialSecurityNumber(QString::fromLatin1(c.stored)), QString::fromLatin1(c.claimed))
            << c.stored;
}

// A radiology prescription of a social-security insurer (two lines: counted twice, and not
// counted) and a sonography prescription with the same number of another insurer (one line
// counted three times).
struct Claim {
    // The two dates come out in the files as eight digits, 03/05/01 as 14030501.
    TagFileHeader header{"1234", "Centre", "SW1", "77", "03/05/01", "03/05/31", "14"};
    std::vector<CombinedPrescription> rows;

    Claim()
    {
        CombinedPrescription a;
        a.section = ClaimSection::Radiology;
        a.claim.prescription = 10;
        a.claim.file = 1;
        // The first test lists 3 among the social-security codes, so this row's number is claimed
        // as its joined parts. Insurer 5 of the other row is not listed.
        a.claim.insurer = 3;
        a.claim.visitDate = "03/05/01";
        a.claim.deliveryDate = "03/05/02";
        a.claim.insuranceNumber = "1234567890-1234-12-01";
        a.claim.diseaseKind = 0;
        a.claim.pageNumber = 5;
        a.claim.councilNumber = "999";
        a.claim.doctorGroup = 1;
        a.claim.name = "Mina";
        a.claim.family = "Kazemi";
        a.claim.doctor = "Dr A";
        a.claim.patientShare = 600;  // as the claim view sums them
        a.claim.insurerShare = 1400;
        a.patientShares = 750;  // as the combined claim sums them
        a.insurerShares = 1750;
        // The second line has no count, so the combined file claims it as one unit. Its fractional
        // shares show that decimals are written as they are.
        a.claim.services = {service(845, 1000, 700, 300, 2), service(846, 500, 350.4, 149.6, std::nullopt)};

        CombinedPrescription b;
        b.section = ClaimSection::Sonography;
        b.claim.prescription = 10;
        b.claim.file = 1;
        b.claim.insurer = 5;
        b.claim.visitDate = "03/05/05";
        b.claim.deliveryDate = "03/05/06";
        b.claim.validityDate = "03/12/29";
        // This row leaves page number, council number and doctor group unset, so RN, PC and PG
        // come out empty for it.
        b.claim.insuranceNumber = "B-2";
        b.claim.diseaseKind = 1;
        b.claim.name = "Mina";
        b.claim.family = "Kazemi";
        b.claim.patientShare = 720;
        b.claim.insurerShare = 1680;
        b.patientShares = 720;
        b.insurerShares = 1680;
        b.claim.services = {service(700, 800, 560, 240, 3)};
        rows = {a, b};
    }

    // Builds one service line from a national code, the three amounts and an optional count,
    // leaving every other field at its default.
    static ClaimService service(qint64 national, double tariff, double insurer, double patient,
                                std::optional<qint64> count)
    {
        ClaimService s;
        s.nationalCode = national;
        s.tariff = tariff;
        s.insurerShare = insurer;
        s.patientShare = patient;
        s.count = count;
        return s;
    }
};

TEST(CombinedTagFile, ClaimsEachSectionWithItsSharesAndEveryUnitOfALine)
{
    const Claim c;
    combined_files::CombinedTotals totals;
    // Codes 3 and 7 name the insurers whose numbers are claimed in parts, and totals receives the
    // counts and sums of what was written.
    const QByteArray file = combined_files::combinedTagFile(c.header, c.rows, {"3", "7"}, &totals);
    // PP is PS + IS (750 + 1750 = 2500). MP is the tariff times the units (1000 × 2 = 2000). A
    // line without a count shows 1 in MD and MR, and SG differs between the two sections.
    EXPECT_EQ(file,
              lines({"<Y>", "<HR>", "<DC>1234</DC>", "<DN>Centre</DN>", "<RT>4</RT>", "<CR>SW1</CR>", "<RC>2</RC>",
                     "<FD>14030501</FD>", "<TD>14030531</TD>", "<MC>77</MC>", "</HR>",
                     "<X>", "<PH>",
                     "<SQ>1</SQ><ND>14030501</ND><RD>14030502</RD><VD></VD><PT>103</PT><SN>123456789012341201</SN>"
                     "<CK>1</CK><RN>5</RN><PC>999</PC><PG>1</PG><SG>3</SG><PP>2500</PP><PS>750</PS><IS>1750</IS>"
                     "<NE>Mina</NE><FY>Kazemi</FY><PN>Dr A</PN></PH>",
                     "<BY>",
                     "<MH><MG>845</MG><MP>2000</MP><MI>1400</MI><MS>600</MS><MD>2</MD><MR>2</MR></MH>",
                     "<MH><MG>846</MG><MP>500</MP><MI>350.4</MI><MS>149.6</MS><MD>1</MD><MR>1</MR></MH>",
                     "</BY>", "</X>",
                     "<X>", "<PH>",
                     "<SQ>2</SQ><ND>14030505</ND><RD>14030506</RD><VD>14031229</VD><PT>103</PT><SN>B-2</SN>"
                     "<CK>2</CK><RN></RN><PC></PC><PG></PG><SG>4</SG><PP>2400</PP><PS>720</PS><IS>1680</IS>"
                     "<NE>Mina</NE><FY>Kazemi</FY><PN></PN></PH>",
                     "<BY>",
                     "<MH><MG>700</MG><MP>2400</MP><MI>1680</MI><MS>720</MS><MD>3</MD><MR>3</MR></MH>",
                     "</BY>", "</X>",
                     "</Y>"}));
    EXPECT_EQ(totals.prescriptions, 2);
    EXPECT_DOUBLE_EQ(totals.listInsurerShare, 1750 + 1680);
    // Each line's insurer share times its units is rounded before summing, so 350.4 adds 350.
    EXPECT_EQ(totals.fileInsurerShare, 1400 + 350 + 1680);  // each line's units rounded

    // Without the insurer among the social-security codes its number goes as stored.
    const QByteArray plain = combined_files::combinedTagFile(c.header, c.rows, {"7"});
    EXPECT_TRUE(plain.contains("<SN>1234567890-1234-12-01</SN>"));
}

TEST(CombinedTagFile, ALineIsClaimedForAllItsUnitsAndOneWithoutACountAsOneUnit)
{
    // A count of 0 zeroes every amount and the units. A missing tariff leaves MP empty while the
    // shares are still multiplied, as in 70 × 3 = 210.
    const struct {
        const char* what;
        std::optional<double> tariff;
        std::optional<qint64> count;
        const char* line;
        qint64 fileShare;
    } cases[] = {
        {"two units", 100, 2, "<MH><MG>845</MG><MP>200</MP><MI>140</MI><MS>60</MS><MD>2</MD><MR>2</MR></MH>", 140},
        {"no count: one unit, as the shares count it", 100, std::nullopt,
         "<MH><MG>845</MG><MP>100</MP><MI>70</MI><MS>30</MS><MD>1</MD><MR>1</MR></MH>", 70},
        {"a count of 0 claims nothing, as in the shares", 100, 0,
         "<MH><MG>845</MG><MP>0</MP><MI>0</MI><MS>0</MS><MD>0</MD><MR>0</MR></MH>", 0},
        {"no tariff", std::nullopt, 3,
         "<MH><MG>845</MG><MP></MP><MI>210</MI><MS>90</MS><MD>3</MD><MR>3</MR></MH>", 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps only the fixture's first prescription and gives it one replaced line. No insurer
        // is listed as social security here.
        Claim claim;
        claim.rows.resize(1);
        ClaimService s = Claim::service(845, 0, 70, 30, c.count);
        s.tariff = c.tariff;
        claim.rows[0].claim.services = {s};
        combined_files::CombinedTotals totals;
        const QByteArray file = combined_files::combinedTagFile(claim.header, claim.rows, {}, &totals);
        // Each expected line must appear whole, with its CRLF, somewhere in the file.
        EXPECT_TRUE(file.contains(QByteArray(c.line) + "\r\n")) << file.toStdString();
        EXPECT_EQ(totals.fileInsurerShare, c.fileShare);
    }
}

TEST(SocialSecurityTagFile, ClaimsTheViewsSharesAndUnitAmountsUnderSectionTwo)
{
    const Claim c;
    claim_files::TagTotals totals;
    const QByteArray file = combined_files::socialSecurityTagFile(c.header, c.rows, &totals);
    // Unlike the combined file, DC is padded to ten digits and MG to seven, and MC comes before
    // RC. SG is 2 for both sections, MP, MI and MS are amounts for one unit with MD and MR of 1,
    // and PS, IS and PP come from the claim view's shares. SN stays as stored.
    EXPECT_EQ(file,
              lines({"<Y>", "<HR>", "<DC>0000001234</DC>", "<DN>Centre</DN>", "<RT>4</RT>", "<CR>SW1</CR>",
                     "<MC>77</MC>", "<RC>2</RC>", "<FD>14030501</FD>", "<TD>14030531</TD>", "</HR>",
                     "<X>", "<PH>",
                     "<SQ>1</SQ><ND>14030501</ND><RD>14030502</RD><VD></VD><PT>103</PT><SN>1234567890-1234-12-01</SN>"
                     "<CK>1</CK><RN>5</RN><PC>999</PC><PG>1</PG><SG>2</SG><PP>2000</PP><PS>600</PS><IS>1400</IS>"
                     "<NE>Mina</NE><FY>Kazemi</FY><PN>Dr A</PN></PH>",
                     "<BY>",
                     "<MH><MG>0000845</MG><MP>1000</MP><MI>700</MI><MS>300</MS><MD>1</MD><MR>1</MR></MH>",
                     "<MH><MG>0000846</MG><MP>500</MP><MI>350.4</MI><MS>149.6</MS><MD>1</MD><MR>1</MR></MH>",
                     "</BY>", "</X>",
                     "<X>", "<PH>",
                     "<SQ>2</SQ><ND>14030505</ND><RD>14030506</RD><VD>14031229</VD><PT>103</PT><SN>B-2</SN>"
                     "<CK>2</CK><RN></RN><PC></PC><PG></PG><SG>2</SG><PP>2400</PP><PS>720</PS><IS>1680</IS>"
                     "<NE>Mina</NE><FY>Kazemi</FY><PN></PN></PH>",
                     "<BY>",
                     "<MH><MG>0000700</MG><MP>800</MP><MI>560</MI><MS>240</MS><MD>1</MD><MR>1</MR></MH>",
                     "</BY>", "</X>",
                     "</Y>"}));
    EXPECT_EQ(totals.prescriptions, 2);
    EXPECT_EQ(totals.listInsurerShare, 1400 + 1680);
    // The file total adds one unit's insurer share per line, with 350.4 taken as 350. The list
    // total adds the claim view's insurer shares.
    EXPECT_EQ(totals.fileInsurerShare, 700 + 350 + 560);
}

// Insurer 3 (social security, every claim code) and 5 (another). File 1 (outpatient, a
// social-security number) has radiology prescription 10 (two lines admitted on 03/05/01, counted
// twice and not counted, and a third added on 03/05/09) and sonography prescription 10 (one line
// counted three times); file 2 (outpatient) has radiology prescription 11, a special patient's;
// file 3 is an inpatient's; prescription 13 is another insurer's.
class CombinedClaimStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        // If the engine's database cannot be opened, nothing is seeded.
        if (!openDatabase())
            return;
        // Only insurer 3 has a pathname, which becomes the social-security file's name.
        // Registration 1 holds both forms of its number. Registration 3 has bimar_kind 2, the
        // inpatient that no result below includes.
        const char* seed[] = {
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'tamin.txt')",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh) "
            "VALUES (5, 'Other', 1, '1', '2', '3')",
            "INSERT INTO tservices (code, name, str_bimeh) VALUES (1, 'Radiology', 'R-kind')",
            "INSERT INTO tservices (code, name, str_bimeh) VALUES (2, 'Sonography', 'S-kind')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (102, 'Skull', 1, 846, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (201, 'Abdomen', 2, 700, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Leila', 'Sadeghi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (3, 3, 'Reza', 'Amini')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no, insnotamin) "
            "VALUES (1, 1, 1, '123456789012341201', '1234567890-1234-12-01')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (2, 2, 1, 'B-2')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (3, 3, 2, 'C-3')",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        // Arguments in order: registration, prescription, service, service kind, insurer,
        // admission date, print date, tariff, insurer's share, patient's share, count (-1 for
        // none) and patient kind (1 marks the special patient).
        line("eventsradio", 1, 10, 101, 1, 3, "03/05/01", "03/05/02", 1000, 700, 300, 2, 0);
        line("eventsradio", 1, 10, 102, 1, 3, "03/05/01", "03/05/02", 500, 350, 150, -1, 0);
        // A third line of prescription 10 admitted later in the month. It is listed with the
        // prescription but left out of its combined shares.
        line("eventsradio", 1, 10, 101, 1, 3, "03/05/09", "03/05/10", 1000, 700, 300, 1, 0);
        line("eventsradio", 2, 11, 101, 1, 3, "03/05/03", "03/05/04", 1000, 900, 100, -1, 1);
        line("eventsradio", 3, 12, 101, 1, 3, "03/05/03", "03/05/04", 1000, 900, 100, -1, 0);
        line("eventsradio", 1, 13, 101, 1, 5, "03/05/03", "03/05/04", 1000, 900, 100, -1, 0);
        line("eventssono", 1, 10, 201, 2, 3, "03/05/05", "03/05/06", 800, 560, 240, 3, 0);
    }

    // The admission date fills both sdate and daten, and the print date fills datep. A negative
    // count binds NULL, and group, sh_daftar, pezeshk and nezam_p are the same on every line.
    void line(const char* table, int rid, int radif, int service, int tservice, int insurer, const char* admitted,
              const char* printed, double tariff, double insurerShare, double patientShare, int count, int kind)
    {
        QVariantList v{rid,    radif,  service, tservice, insurer, admitted, printed, admitted, tariff, insurerShare,
                       patientShare, count < 0 ? QVariant() : QVariant(count), kind};
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO %1 (rid, radif, service, tservice, ins_code, sdate, datep, "
                                             "daten, tarefeh, pardakhtibimeh, sahmp, tedadgrafi, noe_bimary, "
                                             "\"group\", sh_daftar, pezeshk, nezam_p) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 5, 'Dr A', '999')")
                                  .arg(QLatin1String(table)),
                              v));
    }

    // Requests the whole month up to 03/05/31 for insurer 3. The arguments change the sort, where
    // special patients go, which date the period applies to and its first day.
    static CombinedRequest month(CombinedSort sort = CombinedSort::PrintDate, bool specialLast = true,
                                 DateBasis basis = DateBasis::Print, const char* from = "03/05/01")
    {
        CombinedRequest r;
        r.claim.basis = basis;
        r.claim.from = from;
        r.claim.to = "03/05/31";
        r.claim.insurers = {3};
        r.sort = sort;
        r.specialLast = specialLast;
        return r;
    }

    // "R10" for radiology prescription 10, "S10" for sonography.
    static QStringList keys(const std::vector<CombinedPrescription>& rows)
    {
        QStringList k;
        for (const CombinedPrescription& p : rows)
            k << (p.section == ClaimSection::Sonography ? QStringLiteral("S") : QStringLiteral("R")) +
                     QString::number(p.claim.prescription);
        return k;
    }
};

TEST_P(CombinedClaimStoreTest, BothTablesOutpatientsInTheChosenOrder)
{
    CombinedClaimStore store(db());
    // R11 belongs to the special patient, so specialLast moves it behind S10. Without that, print
    // and admission order put R11 between the two prescriptions 10, while sorting by number keeps
    // both 10s together, radiology first.
    const struct {
        const char* what;
        CombinedRequest request;
        QStringList expected;
    } cases[] = {
        {"by print date, special patients last", month(), {"R10", "S10", "R11"}},
        {"by print date, in one list", month(CombinedSort::PrintDate, false), {"R10", "R11", "S10"}},
        {"by admission date", month(CombinedSort::AdmissionDate, false), {"R10", "R11", "S10"}},
        {"by number: radiology before sonography", month(CombinedSort::Number, false), {"R10", "S10", "R11"}},
        {"the period on the admission date", month(CombinedSort::PrintDate, true, DateBasis::Admission, "03/05/04"),
         {"S10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = store.rows(c.request);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(keys(*rows), c.expected);
    }

    CombinedRequest other = month();
    // Asking for insurer 5 returns only its own prescription 13.
    other.claim.insurers = {5};
    auto rows = store.rows(other);
    ASSERT_TRUE(rows);
    EXPECT_EQ(keys(*rows), QStringList{"R13"});
}

TEST_P(CombinedClaimStoreTest, PrescriptionsOfOneNumberKeepTheirOwnLinesAndShares)
{
    auto rows = CombinedClaimStore(db()).rows(month());
    ASSERT_TRUE(rows) << rows.message().toStdString();
    // R10, S10 and R11: the inpatient's line and insurer 5's line are left out.
    ASSERT_EQ(rows->size(), 3u);
    const CombinedPrescription& radiology = rows->at(0);
    const CombinedPrescription& sonography = rows->at(1);

    // The radiology prescription: its three lines printed in the month; the combined shares count
    // the lines admitted with it, each times its count; the claim view's count every line.
    EXPECT_EQ(radiology.section, ClaimSection::Radiology);
    EXPECT_EQ(radiology.claim.insuranceNumber, "1234567890-1234-12-01");
    ASSERT_EQ(radiology.claim.services.size(), 3u);
    EXPECT_EQ(radiology.claim.services[0].count, 2);
    EXPECT_EQ(radiology.claim.services[1].count, std::nullopt);
    EXPECT_EQ(radiology.claim.services[1].nationalCode, 846);
    // Counts the two lines admitted on 03/05/01, the first twice. The line admitted on 03/05/09 is
    // left out.
    EXPECT_DOUBLE_EQ(radiology.insurerShares, 700 * 2 + 350);
    EXPECT_DOUBLE_EQ(radiology.patientShares, 300 * 2 + 150);
    // The claim view's share takes all three lines, the third once, for 2450.
    EXPECT_EQ(radiology.claim.insurerShare, 700.0 * 2 + 350 + 700);

    EXPECT_EQ(sonography.section, ClaimSection::Sonography);
    EXPECT_EQ(sonography.claim.prescription, 10);
    ASSERT_EQ(sonography.claim.services.size(), 1u);
    EXPECT_EQ(sonography.claim.services[0].serviceName, "Abdomen");
    // The kind name comes from str_bimeh of the line's tservices row.
    EXPECT_EQ(sonography.claim.services[0].kindName, "S-kind");
    EXPECT_DOUBLE_EQ(sonography.insurerShares, 560 * 3);
    EXPECT_DOUBLE_EQ(sonography.patientShares, 240 * 3);

    // A special patient's prescription without a count.
    EXPECT_DOUBLE_EQ(rows->at(2).insurerShares, 900);
    EXPECT_EQ(rows->at(2).claim.diseaseKind, 1);
}

TEST_P(CombinedClaimStoreTest, TheFilesAreWrittenOnlyWhenEveryCheckPasses)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("combined.txt");
    // Insurer code 3 makes registration 1's number go out in parts.
    auto written = combined_export::writeCombinedFile(db(), month(), {"3"}, "14", out);
    ASSERT_TRUE(written) << written.message().toStdString();
    EXPECT_EQ(written->totals.prescriptions, 3);
    // Each prescription's lines times their units: 1400 + 350 + 700 for R10, 1680 for S10 and 900
    // for R11.
    EXPECT_EQ(written->totals.fileInsurerShare, 1400 + 350 + 700 + 1680 + 900);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<Y>\r\n<HR>\r\n<DC>1234</DC>\r\n")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.contains("<SN>123456789012341201</SN>"));
    EXPECT_TRUE(bytes.contains("<SG>4</SG><PP>2400</PP><PS>720</PS><IS>1680</IS>"));

    // The file lands under insurer 3's pathname inside the given directory.
    auto social = combined_export::writeSocialSecurityFile(db(), month(), "14", QString(), dir.path());
    ASSERT_TRUE(social) << social.message().toStdString();
    EXPECT_EQ(social->path, dir.filePath("tamin.txt"));
    // 2450 is R10's claim-view insurer share, which covers all three of its lines.
    EXPECT_EQ(social->totals.listInsurerShare, 2450 + 1680 + 900);

    auto proposed = combined_export::proposedPath(db(), month(), dir.path());
    ASSERT_TRUE(proposed);
    EXPECT_EQ(*proposed, dir.filePath("tamin.txt"));

    // With scode_bimeh cleared and no codes passed, the export fails with its message and creates
    // no file.
    ASSERT_TRUE(db().exec("UPDATE organs_m SET scode_bimeh = NULL WHERE code = 3"));
    EXPECT_EQ(combined_export::writeCombinedFile(db(), month(), {}, "14", dir.filePath("none.txt")).message(),
              QStringLiteral("کدهاي بيمه مشخص نيست!"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
}

// Runs each TEST_P on SQLite and on Postgres, naming each instance with engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CombinedClaimStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
