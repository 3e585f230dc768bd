/*
 * Tests the claim_files functions that turn claim prescriptions into export files. They cover
 * number and wholeNumber formatting of amounts, claimDate, windows1256 encoding, the tagged file
 * with its totals from tagFile, and the comma-separated files from generalFiles. The fixtures
 * header and prescriptions supply one fully filled prescription and one left empty. Most tests
 * change one value of them and look for the tag it produces. Byte-for-byte expectations also fix
 * the CR LF line endings and show that two runs on equal input give equal bytes.
 */
#include "claims/claim_files.h"

#include <QList>
#include <gtest/gtest.h>

#include <limits>

using namespace claim_files;
using claims::ClaimPrescription;
using claims::ClaimService;

namespace {

// Two prescriptions: one with everything filled, counts of 3 and none on its lines and amounts
// with fractions; one with every optional value left empty.
claims::TagFileHeader header()
{
    claims::TagFileHeader h;
    h.centreCode = "1234";
    h.centreName = QStringLiteral("مرکز");
    h.softwareCode = "77";
    h.from = "02/01/01";
    h.to = "02/01/31";
    // century supplies the leading 14 that turns 02/01/01 into 14020101 in the header.
    h.century = "14";
    return h;
}

std::vector<ClaimPrescription> prescriptions()
{
    ClaimPrescription full;
    full.visitDate = "02/01/10";
    full.deliveryDate = "02/01/12";
    full.validityDate = "02/03/01";
    full.insuranceNumber = "12345";
    // Disease kind 0 is written as CK 1.
    full.diseaseKind = 0;
    // The fractional page and age test rounding in the comma files: 12.5 gives 12 and 34.5 gives
    // 34, halves going to even.
    full.pageNumber = 12.5;
    full.councilNumber = "9876";
    full.doctorGroup = 3;
    full.name = "Ali";
    full.family = "Rezaei";
    full.doctor = "Dr Karimi";
    // Equals the lines' insurer shares times their counts: 70000.75 × 3 + 35000 = 245002.25.
    full.insurerShare = 245002.25;
    full.accountYear = "02";
    full.accountMonth = "01";
    full.listNumber = 7;
    full.box = 3;
    full.sex = 1;
    full.age = 34.5;
    full.totalPrice = 150000.5;
    full.doctorName = "Reza";
    full.doctorFamily = "Karimi";
    ClaimService a;
    a.nationalCode = 845;
    a.tariff = 100000.5;
    a.insurerShare = 70000.75;
    a.patientShare = 30000.25;
    // The count of 3 multiplies this line in the prescription's PS and IS but not in its own MP,
    // MI and MS.
    a.count = 3;
    a.kindName = "RAD";
    a.serviceName = "Chest";
    ClaimService b;
    b.nationalCode = 1234567;
    b.tariff = 50000;
    b.insurerShare = 35000;
    b.patientShare = 15000;
    b.kindName = "RAD";
    b.serviceName = "Skull";
    full.services = {a, b};

    ClaimPrescription empty;
    empty.accountYear = "02";
    empty.accountMonth = "01";
    ClaimService blank;
    // A line with a count but no amounts or codes, to show which tags stay empty.
    blank.count = 2;
    empty.services = {blank};
    return {full, empty};
}

QByteArray tagFileOf(const ClaimPrescription& p, const claims::TagFileHeader& h = header())
{
    // Wraps a single prescription in a tag file so a test can search for one tag.
    return tagFile(h, {p});
}

// The lines end in CR LF and nowhere else is there a CR or an LF.
bool crLfOnly(const QByteArray& bytes)
{
    // Equal counts mean every LF has a CR just before it and every CR an LF just after it.
    return bytes.count("\r\n") == bytes.count('\n') && bytes.count('\n') == bytes.count('\r');
}

}  // namespace

TEST(ClaimNumber, ShortestTextOfFifteenDigitsAtMost)
{
    // Up to 15 significant digits are kept, trailing zeros are dropped and no exponent is used. So
    // 0.1 + 0.2 prints 0.3, 1/3 prints fifteen 3s, 123456789012345678 keeps 123456789012346 then
    // zeros, negative zero prints 0, and NaN prints nothing.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.3"},
        {1e16, "10000000000000000"},
        {123456789012.5, "123456789012.5"},
        {-0.0, "0"},
        {0.0, "0"},
        {1234.50, "1234.5"},
        {150000, "150000"},
        {-2.5, "-2.5"},
        {0.000123, "0.000123"},
        {1e-7, "0.0000001"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"},
        {999999999999999.9, "1000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (auto [v, expected] : cases)
        EXPECT_EQ(number(v), QString::fromLatin1(expected)) << v;
}

TEST(ClaimNumber, WholeNumbersRoundHalvesToEven)
{
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, -0.5 to 0 with no minus sign.
    // Anything past the half, such as 2.5000001, goes up, and infinity prints nothing.
    const std::pair<double, const char*> cases[] = {
        {0.5, "0"},       {1.5, "2"},         {2.5, "2"},          {-2.5, "-2"},
        {-0.4, "0"},      {-0.5, "0"},        {-1.5, "-2"},        {2.5000001, "3"},
        {775800.4, "775800"}, {1e15 + 0.5, "1000000000000000"}, {1e16, "10000000000000000"},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (auto [v, expected] : cases)
        EXPECT_EQ(wholeNumber(v), QString::fromLatin1(expected)) << v;
}

TEST(ClaimDate, CenturyThenTheDigitsOfTheDate)
{
    // The date's slashes are dropped after the century. A date with no digits gives an empty text
    // rather than the century alone.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"14", "02/01/15", "14020115"},
        {"13", "99/12/30", "13991230"},
        {"14", "", ""},
        {"14", "  /  /  ", ""},
    };
    for (auto [century, date, expected] : cases)
        EXPECT_EQ(claimDate(century, date), QString::fromLatin1(expected)) << date;
}

TEST(ClaimWindows1256, PersianLettersDigitsAndMissingCharacters)
{
    // Bytes are compared as hex. The Persian and Arabic forms of a letter give the same bytes,
    // Persian and Arabic-Indic digits become ASCII digits, and ASCII passes through. A character
    // with no byte becomes ? and a surrogate pair yields just one.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("کاظمی"), QByteArray::fromHex("dfc7d9e3ed")},  // Persian kaf and yeh folded
        {QStringLiteral("كاظمي"), QByteArray::fromHex("dfc7d9e3ed")},  // the Arabic letters themselves
        {QStringLiteral("پژوهش گچ"), QByteArray::fromHex("818ee6e5d420908d")},
        {QStringLiteral("۱۴۰۲/٠٩"), QByteArray("1402/09")},
        {QStringLiteral("<DN>a,b</DN>"), QByteArray("<DN>a,b</DN>")},
        {QStringLiteral("€،"), QByteArray::fromHex("80a1")},
        {QStringLiteral("ۀ😀x"), QByteArray("??x")},  // a surrogate pair is one character
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(windows1256(text).toHex(), bytes.toHex()) << text.toStdString();
}

TEST(ClaimTagFile, WholeFile)
{
    TagTotals totals;
    const QByteArray file = tagFile(header(), prescriptions(), &totals);
    // RC counts the prescriptions and SQ numbers them from 1. PS and IS add the lines' shares
    // times their counts: 30000.25 × 3 + 15000 = 105000.75 and 70000.75 × 3 + 35000 = 245002.25.
    // PP is their sum, 350003. Empty values leave their tags empty, yet the empty prescription
    // still shows shares of 0.
    const QByteArray expected =
        "<Y>\r\n"
        "<HR>\r\n"
        "<DC>0000001234</DC>\r\n"
        "<DN>\xE3\xD1\xDF\xD2</DN>\r\n"
        "<RT>4</RT>\r\n"
        "<CR>77</CR>\r\n"
        "<MC></MC>\r\n"
        "<RC>2</RC>\r\n"
        "<FD>14020101</FD>\r\n"
        "<TD>14020131</TD>\r\n"
        "</HR>\r\n"
        "<X>\r\n"
        "<PH>\r\n"
        "<SQ>1</SQ><ND>14020110</ND><RD>14020112</RD><VD>14020301</VD><PT>103</PT><SN>12345</SN><CK>1</CK>"
        "<RN>12</RN><PC>9876</PC><PG>3</PG><SG>2</SG><PP>350003</PP><PS>105000.75</PS><IS>245002.25</IS>"
        "<NE>Ali</NE><FY>Rezaei</FY><PN>Dr Karimi</PN></PH>\r\n"
        "<BY>\r\n"
        "<MH><MG>0000845</MG><MP>100000.5</MP><MI>70000.75</MI><MS>30000.25</MS><MD>1</MD><MR>1</MR></MH>\r\n"
        "<MH><MG>1234567</MG><MP>50000</MP><MI>35000</MI><MS>15000</MS><MD>1</MD><MR>1</MR></MH>\r\n"
        "</BY>\r\n"
        "</X>\r\n"
        "<X>\r\n"
        "<PH>\r\n"
        "<SQ>2</SQ><ND></ND><RD></RD><VD></VD><PT>103</PT><SN></SN><CK></CK><RN></RN><PC></PC><PG></PG>"
        "<SG>2</SG><PP>0</PP><PS>0</PS><IS>0</IS><NE></NE><FY></FY><PN></PN></PH>\r\n"
        "<BY>\r\n"
        "<MH><MG></MG><MP></MP><MI></MI><MS></MS><MD>1</MD><MR>1</MR></MH>\r\n"
        "</BY>\r\n"
        "</X>\r\n"
        "</Y>\r\n";
    EXPECT_EQ(file.toStdString(), expected.toStdString());
    EXPECT_TRUE(crLfOnly(file));

    // The list's share is the prescriptions' (245002.25 and none); the file's the lines' per-unit
    // shares (70000.75 and 35000 and none), each rounded before the sum.
    EXPECT_EQ(totals.listInsurerShare, 245002);
    EXPECT_EQ(totals.fileInsurerShare, 70001 + 35000);
    // The empty prescription is counted too.
    EXPECT_EQ(totals.prescriptions, 2);
}

TEST(ClaimTagFile, CentreCodePaddedToTenDigits)
{
    // Shorter codes are zero-padded to ten digits, longer ones kept whole, and an empty code stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"1234", "<DC>0000001234</DC>"},
        {"1234567890", "<DC>1234567890</DC>"},
        {"123456789012", "<DC>123456789012</DC>"},
        {"", "<DC></DC>"},
    };
    for (auto [code, expected] : cases) {
        claims::TagFileHeader h = header();
        h.centreCode = code;
        EXPECT_TRUE(tagFileOf(prescriptions()[0], h).contains(expected)) << code;
    }
}

TEST(ClaimTagFile, EmptyHeaderValuesLeaveTheirTagsEmpty)
{
    claims::TagFileHeader h;
    h.century = "14";
    const QByteArray file = tagFile(h, {});
    for (const char* empty : {"<DN></DN>\r\n", "<CR></CR>\r\n", "<MC></MC>\r\n", "<FD></FD>\r\n", "<TD></TD>\r\n"})
        EXPECT_TRUE(file.contains(empty)) << empty;
    // With no prescriptions RC is 0 and the header is followed directly by the closing Y tag.
    EXPECT_TRUE(file.endsWith("<RC>0</RC>\r\n<FD></FD>\r\n<TD></TD>\r\n</HR>\r\n</Y>\r\n"));
}

TEST(ClaimTagFile, NationalCodePaddedToSevenDigits)
{
    // MG is padded the same way to seven digits; a missing code leaves the tag empty.
    const std::pair<std::optional<qint64>, const char*> cases[] = {
        {845, "<MG>0000845</MG>"},
        {1234567, "<MG>1234567</MG>"},
        {123456789, "<MG>123456789</MG>"},
        {std::nullopt, "<MG></MG>"},
    };
    for (auto [code, expected] : cases) {
        ClaimPrescription p = prescriptions()[0];
        p.services.resize(1);
        p.services[0].nationalCode = code;
        EXPECT_TRUE(tagFileOf(p).contains(expected)) << expected;
    }
}

TEST(ClaimTagFile, DiseaseKindCode)
{
    // Kind 0 writes 1, any other kind writes 2, and a missing kind writes nothing.
    const std::pair<std::optional<qint64>, const char*> cases[] = {
        {0, "<CK>1</CK>"}, {1, "<CK>2</CK>"}, {2, "<CK>2</CK>"}, {7, "<CK>2</CK>"}, {std::nullopt, "<CK></CK>"},
    };
    for (auto [kind, expected] : cases) {
        ClaimPrescription p = prescriptions()[0];
        p.diseaseKind = kind;
        EXPECT_TRUE(tagFileOf(p).contains(expected)) << expected;
    }
}

TEST(ClaimTagFile, CountsMultiplyThePrescriptionSharesOnly)
{
    ClaimPrescription p;
    ClaimService three;
    three.tariff = 100000;
    three.insurerShare = 70000;
    three.patientShare = 30000;
    three.count = 3;
    ClaimService none;  // no count: once
    none.tariff = 50000;
    none.insurerShare = 35000;
    none.patientShare = 15000;
    ClaimService zero;  // a count of 0 adds nothing
    zero.insurerShare = 1000;
    zero.patientShare = 1000;
    zero.count = 0;
    p.services = {three, none, zero};
    TagTotals totals;
    const QByteArray file = tagFile(header(), {p}, &totals);
    // IS = 70000 × 3 + 35000 + 1000 × 0 = 245000 and PS = 30000 × 3 + 15000 = 105000, while each
    // line's own tags stay per unit.
    EXPECT_TRUE(file.contains("<PP>350000</PP><PS>105000</PS><IS>245000</IS>"));
    EXPECT_TRUE(file.contains("<MP>100000</MP><MI>70000</MI><MS>30000</MS>"));
    EXPECT_TRUE(file.contains("<MP>50000</MP><MI>35000</MI><MS>15000</MS>"));
    EXPECT_TRUE(file.contains("<MP></MP><MI>1000</MI><MS>1000</MS>"));
    // The file total takes each line's per-unit share once, so even the zero-count line adds its
    // 1000.
    EXPECT_EQ(totals.fileInsurerShare, 70000 + 35000 + 1000);
}

TEST(ClaimTagFile, TheSharesOfAllThePrescriptionsLinesOutweighTheLinesListed)
{
    ClaimPrescription p;
    ClaimService listed;
    listed.tariff = 1000;
    listed.insurerShare = 500;
    listed.patientShare = 200;
    p.services = {listed};
    p.wholeShares = ClaimPrescription::Shares{220, 580};  // a line of another period as well
    TagTotals totals;
    const QByteArray file = tagFile(header(), {p}, &totals);
    // Shares{220, 580} fills PS then IS and replaces the listed line's 200 and 500, with PP their
    // sum, 800. The line itself and the file total still come from the listed line.
    EXPECT_TRUE(file.contains("<PP>800</PP><PS>220</PS><IS>580</IS>")) << file.toStdString();
    EXPECT_TRUE(file.contains("<MP>1000</MP><MI>500</MI><MS>200</MS>"));
    EXPECT_EQ(file.count("<MH>"), 1);
    EXPECT_EQ(totals.fileInsurerShare, 500);

    p.wholeShares = ClaimPrescription::Shares{};  // read, and none of its lines has a share
    // An empty Shares also overrides the line sums, giving zeros.
    EXPECT_TRUE(tagFile(header(), {p}).contains("<PP>0</PP><PS>0</PS><IS>0</IS>"));
}

TEST(ClaimTagFile, MissingSharesCountAsZero)
{
    ClaimPrescription p;
    ClaimService onlyInsurer;
    onlyInsurer.insurerShare = 2.5;
    onlyInsurer.count = 2;
    ClaimService onlyPatient;
    onlyPatient.patientShare = 0.1;
    ClaimService onlyPatient2;
    onlyPatient2.patientShare = 0.2;
    p.services = {onlyInsurer, onlyPatient, onlyPatient2};
    TagTotals totals;
    const QByteArray file = tagFile(header(), {p}, &totals);
    // Missing shares count as zero: IS is 2.5 × 2 = 5, PS is 0.1 + 0.2, printed as 0.3, and PP is
    // 5.3.
    EXPECT_TRUE(file.contains("<PP>5.3</PP><PS>0.3</PS><IS>5</IS>"));
    // The prescription's own insurer share is unset, so the list total is 0.
    EXPECT_EQ(totals.listInsurerShare, 0);
    EXPECT_EQ(totals.fileInsurerShare, 2);  // 2.5 rounds to the even 2

    // The list's shares each round before they are added: 2.5 + 3.5 gives 2 + 4.
    ClaimPrescription a, b;
    a.insurerShare = 2.5;
    b.insurerShare = 3.5;
    tagFile(header(), {a, b}, &totals);
    EXPECT_EQ(totals.listInsurerShare, 6);
}

TEST(ClaimTagFile, SameInputSameBytes)
{
    TagTotals first, second;
    EXPECT_EQ(tagFile(header(), prescriptions(), &first), tagFile(header(), prescriptions(), &second));
    EXPECT_EQ(first.listInsurerShare, second.listInsurerShare);
    EXPECT_EQ(first.fileInsurerShare, second.fileInsurerShare);
    // generalFiles is checked the same way in each of its three outputs.
    const GeneralFiles a = generalFiles(prescriptions(), "S");
    const GeneralFiles b = generalFiles(prescriptions(), "S");
    EXPECT_EQ(a.prescriptions, b.prescriptions);
    EXPECT_EQ(a.services, b.services);
    EXPECT_EQ(a.centre, b.centre);
}

TEST(ClaimGeneralFiles, EveryFieldEndsInACommaEveryLineInCrLf)
{
    // Amounts, page and age are written whole, rounded half to even: 150000.5 gives 150000, 12.5
    // gives 12 and 34.5 gives 34.
    const GeneralFiles files = generalFiles(prescriptions(), QStringLiteral("کاظمی"));
    EXPECT_EQ(files.prescriptions.toStdString(),
              "02,01,7,1,3,12345,12,Ali,Rezaei,1,34,0,9876,Reza,Karimi,02/01/10,02/01/12,150000,245002,\r\n"
              "02,01,,2,,,,,,,,,,,,,,,,\r\n");
    // Each line repeats its prescription's list number, sequence and box and writes the national
    // code in two fields. Its amounts are rounded too (70000.75 gives 70001), and its count
    // appears nowhere.
    EXPECT_EQ(files.services.toStdString(),
              "7,1,3,RAD,845,845,Chest,1,100000,70001,\r\n"
              "7,1,3,RAD,1234567,1234567,Skull,1,50000,35000,\r\n"
              ",2,,,,,,1,,,\r\n");
    // The centre line holds the encoded centre name in three of its ten fields and has no line
    // ending.
    EXPECT_EQ(files.centre.toHex(), QByteArray(",S,,,S,S,,,,").replace("S", QByteArray::fromHex("dfc7d9e3ed")).toHex());
    EXPECT_TRUE(crLfOnly(files.prescriptions));
    EXPECT_TRUE(crLfOnly(files.services));
    EXPECT_FALSE(files.centre.contains('\r') || files.centre.contains('\n'));

    // Every line of a file has as many fields as the others, nulls or not.
    for (const QByteArray& lines : {files.prescriptions, files.services}) {
        // Splitting on LF leaves an empty piece after the final CR LF, which the loop bound skips.
        // The CR left on each row holds no comma.
        const QList<QByteArray> rows = lines.split('\n');
        for (qsizetype i = 1; i + 1 < rows.size(); ++i)
            EXPECT_EQ(rows[i].count(','), rows[0].count(','));
    }
}

TEST(ClaimGeneralFiles, NoPrescriptions)
{
    // No prescriptions give two empty files, while the centre line keeps its nine commas around
    // the empty name.
    const GeneralFiles files = generalFiles({}, QString());
    EXPECT_TRUE(files.prescriptions.isEmpty());
    EXPECT_TRUE(files.services.isEmpty());
    EXPECT_EQ(files.centre, QByteArray(",,,,,,,,,"));
}
