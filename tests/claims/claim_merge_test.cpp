/*
 * Tests claim_merge, which joins several tag files into one. Tag files are line-based claim files
 * with a header, one <X> block per prescription, and CRLF endings. merge takes named byte arrays
 * and returns either a Merged value (the joined bytes plus a decoded summary) or a status whose
 * message names the refused file and line. mergeFiles does the same from paths and then writes the
 * output file. The tests pin down several behaviours: the first file's header is kept with only
 * <RC> recounted, prescriptions are sorted by their <ND> date and renumbered in <SQ>, and
 * prescriptions of equal date keep the input order. They also check that an already sorted file
 * comes back unchanged, and that bad structure, encoding or field lengths are refused. Small
 * helpers split lines and read tag values, so the checks work on the raw bytes.
 */
#include "claims/claim_merge.h"
#include "claims/tag_file_samples.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace claim_merge;

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Assumes every line ends in CRLF, as merged output must. The split is on LF, and the chop removes
// the CR left before it.
QList<QByteArray> lines(const QByteArray& bytes)
{
    QList<QByteArray> out = bytes.split('\n');
    // A trailing CRLF leaves an empty last piece after the split, and that piece is not a line.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray& l : out)
        l.chop(1);  // the CR
    return out;
}

// Returns the text between the first <tag> and the first </tag> of the line, or an empty array if
// either is missing. For "<SQ>12</SQ>" with tag "SQ", start is 0 and end is 6, so mid(4, 2) gives
// "12".
QByteArray value(const QByteArray& line, const QByteArray& tag)
{
    const qsizetype start = line.indexOf("<" + tag + ">");
    const qsizetype end = line.indexOf("</" + tag + ">");
    // The 2 added to tag.size() accounts for the "<" and ">" around the tag name.
    return start < 0 || end < 0 ? QByteArray() : line.mid(start + tag.size() + 2, end - start - tag.size() - 2);
}

// The prescription lines of a tag file, in order.
QList<QByteArray> prescriptionLines(const QByteArray& bytes)
{
    // Every prescription block has exactly one line starting with <SQ>, so these lines stand for
    // the prescriptions in file order.
    QList<QByteArray> out;
    for (const QByteArray& l : lines(bytes))
        if (l.startsWith("<SQ>"))
            out << l;
    return out;
}

// Fails on any LF not preceded by CR, including an LF in the first byte. It also fails unless the
// bytes end in CRLF, so empty input fails too.
bool everyLineEndsInCrLf(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    return bytes.endsWith("\r\n");
}

// A failed merge is recorded as a non-fatal expectation and an empty Merged is returned. The
// calling test keeps running and reports its own mismatches as well.
Merged merged(const std::vector<MergeInput>& inputs)
{
    auto m = merge(inputs);
    EXPECT_TRUE(m) << m.message().toStdString();
    return m ? *m : Merged();
}

}  // namespace

TEST(ClaimMerge, TwoFilesOfTenAndFifteenGiveOneOfTwentyFiveInPrescriptionDateOrder)
{
    // The first argument becomes the prefix of every family (A0, A1, …) and the second is the
    // prescription count. The optional last argument sets <DC>, written padded to ten digits: "99"
    // gives 0000000099 further down, and the default gives 0000001234.
    const QByteArray a = sampleTagFile("A", 10, 5, 7);
    const QByteArray b = sampleTagFile("B", 15, 1, 5, "9999");
    const Merged m = merged({{"a.txt", a}, {"b.txt", b}});

    // Only one <RC> survives in the output, and it holds 10 + 15 = 25.
    EXPECT_EQ(m.bytes.count("<RC>25</RC>\r\n"), 1);
    EXPECT_EQ(m.bytes.count("<RC>"), 1);
    EXPECT_EQ(m.bytes.count("<Y>\r\n"), 1);
    EXPECT_EQ(m.bytes.count("<HR>\r\n"), 1);
    // Every prescription block starts with <X>, <PH> and <SQ> on consecutive lines, so 25 matches
    // means no block lost its opening lines.
    EXPECT_EQ(m.bytes.count("<X>\r\n<PH>\r\n<SQ>"), 25);
    EXPECT_EQ(m.bytes.count("</X>\r\n"), 25);
    EXPECT_TRUE(m.bytes.endsWith("</X>\r\n</Y>\r\n"));
    EXPECT_TRUE(everyLineEndsInCrLf(m.bytes));
    // The first file's header, only its count written anew.
    const qsizetype headerEnd = a.indexOf("<X>");
    QByteArray header = a.left(headerEnd);
    header.replace("<RC>10</RC>", "<RC>25</RC>");
    EXPECT_TRUE(m.bytes.startsWith(header));
    EXPECT_TRUE(m.bytes.contains("<DC>0000001234</DC>"));

    const QList<QByteArray> rx = prescriptionLines(m.bytes);
    ASSERT_EQ(rx.size(), 25);
    QByteArray previousDate;
    QSet<QByteArray> families;
    for (int i = 0; i < rx.size(); ++i) {
        // <SQ> is renumbered 1 to 25 in output order, whatever the source numbers were.
        EXPECT_EQ(value(rx[i], "SQ"), QByteArray::number(i + 1));
        // Byte comparison is valid here because <ND> holds fixed-width digits, so lexical order
        // equals date order and the dates must never decrease.
        EXPECT_GE(value(rx[i], "ND"), previousDate) << i;
        previousDate = value(rx[i], "ND");
        // The family names are unique across both samples, so 25 distinct names proves that no
        // prescription was duplicated or dropped.
        families.insert(value(rx[i], "FY"));
        // Everything after the number is the prescription's own line.
        const QByteArray family = value(rx[i], "FY");
        // The prescription's own line is found in its source file by its family. Everything from
        // </SQ> on must be unchanged, so only the number is rewritten.
        const QByteArray& source = family.startsWith('A') ? a : b;
        const qsizetype at = source.indexOf("<FY>" + family + "</FY>");
        const qsizetype lineStart = source.lastIndexOf("<SQ>", at);
        const QByteArray original = source.mid(lineStart, source.indexOf("\r\n", at) - lineStart);
        EXPECT_EQ(rx[i].mid(rx[i].indexOf("</SQ>")), original.mid(original.indexOf("</SQ>")));
    }
    EXPECT_EQ(families.size(), 25);
    // A prescription's services follow it whole.
    const qsizetype b3 = m.bytes.indexOf("<FY>B3</FY>");
    // The service block of B3 follows directly after its prescription line, showing that a block
    // moves as a whole when it is reordered.
    EXPECT_TRUE(m.bytes.mid(m.bytes.indexOf("\r\n", b3) + 2)
                    .startsWith("<BY>\r\n<MH><MG>0000803</MG><MP>4000</MP><MI>2800</MI><MS>1200</MS><MD>1</MD>"));

    const MergeSummary& s = m.summary;
    EXPECT_EQ(s.from, "1402/01/01");
    EXPECT_EQ(s.to, "1402/12/29");
    EXPECT_EQ(s.centreName, QStringLiteral("\u0645\u0631\u0643\u0632 \u0646\u0645\u0648\u0646\u0647"));
    ASSERT_EQ(s.prescriptions.size(), 25u);
    for (size_t i = 0; i < s.prescriptions.size(); ++i) {
        const MergedPrescription& p = s.prescriptions[i];
        EXPECT_EQ(p.number, int(i) + 1);
        EXPECT_EQ(p.family.toLatin1(), value(rx[int(i)], "FY"));
        // The summary date is the <ND> value with slashes inserted, for example 14020101 becomes
        // 1402/01/01.
        EXPECT_EQ(QString(p.prescriptionDate).remove(QLatin1Char('/')).toLatin1(), value(rx[int(i)], "ND"));
    }
    // B0 (the first of the year) counts its one service twice.
    const MergedPrescription& first = s.prescriptions.front();
    EXPECT_EQ(first.family, "B0");
    EXPECT_EQ(first.prescriptionDate, "1402/01/01");
    EXPECT_EQ(first.name, kSampleName);
    EXPECT_EQ(first.doctor, kSampleDoctor);
    EXPECT_EQ(first.insuranceNumber, "N-B0");
    EXPECT_EQ(first.councilNumber, "999");
    // 600 + 1400 gives the total of 2000 checked below.
    EXPECT_EQ(first.patientShare, 600);
    EXPECT_EQ(first.insurerShare, 1400);
    EXPECT_EQ(first.total, 2000);
    EXPECT_EQ(first.services, QStringLiteral("0000800"));
    // Each summary row records the name its input was given, which is how the later tests tell two
    // copies of one file apart.
    EXPECT_EQ(first.file, "b.txt");
}

TEST(ClaimMerge, TheSameFileTwiceCountsTwiceAndPrescriptionsOfOneDateKeepTheFilesOrder)
{
    const QByteArray a = sampleTagFile("A", 10, 5, 7);
    // The same bytes are passed twice, and both copies are kept, giving a count of 20.
    const Merged m = merged({{"first", a}, {"second", a}});
    EXPECT_TRUE(m.bytes.contains("<RC>20</RC>\r\n"));
    const QList<QByteArray> rx = prescriptionLines(m.bytes);
    ASSERT_EQ(rx.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(value(rx[i], "SQ"), QByteArray::number(i + 1));
        // i / 2 pairs the rows: A0, A0, A1, A1, … Each date appears twice, and the copy from
        // "first" comes before the one from "second", so the sort is stable across inputs.
        EXPECT_EQ(value(rx[i], "FY"), "A" + QByteArray::number(i / 2));
        EXPECT_EQ(m.summary.prescriptions[size_t(i)].file, i % 2 == 0 ? "first" : "second");
    }
}

TEST(ClaimMerge, AnEmptyFirstFileGivesItsHeaderOnceAndNoSecondHeader)
{
    // A file with no prescriptions but its own <DC> of 99, used to show whose header wins.
    const QByteArray empty = sampleTagFile("E", 0, 1, 1, "99");
    const QByteArray a = sampleTagFile("A", 3, 5, 7);
    const Merged m = merged({{"empty", empty}, {"a", a}});
    EXPECT_EQ(m.bytes.count("<Y>\r\n"), 1);
    EXPECT_EQ(m.bytes.count("<HR>\r\n"), 1);
    EXPECT_EQ(m.bytes.count("</Y>\r\n"), 1);
    // The header comes from the first file even though it is empty, and the count is recomputed
    // from the prescriptions of the second file: 3.
    EXPECT_TRUE(m.bytes.contains("<DC>0000000099</DC>"));
    EXPECT_FALSE(m.bytes.contains("<DC>0000001234</DC>"));
    EXPECT_TRUE(m.bytes.contains("<RC>3</RC>"));
    EXPECT_EQ(prescriptionLines(m.bytes).size(), 3);

    // Alone, an empty file is given back as it was.
    EXPECT_EQ(merged({{"empty", empty}}).bytes, empty);
}

TEST(ClaimMerge, AFileAlreadyInOrderComesBackByteForByteWhateverItsLineEndsAndRecordLengths)
{
    // One prescription of sixty services: far longer than a record could be in the old work table.
    QByteArray longRecord = sampleTagFile("L", 1, 1, 1);
    // Takes the first <MH> service line together with its CRLF, so the sixty copies each stay on
    // their own line.
    QByteArray service = longRecord.mid(longRecord.indexOf("<MH>"));
    service = service.left(service.indexOf("\r\n") + 2);
    QByteArray services;
    for (int i = 0; i < 60; ++i)
        services += service;
    longRecord.replace(service, services);
    ASSERT_GT(longRecord.size(), 5000);

    const QByteArray sorted = sampleTagFile("A", 12, 1, 3);
    QByteArray withLf = sorted;
    // The LF-only input is expected back with CRLF endings, so lines are normalised rather than
    // copied verbatim.
    withLf.replace("\r\n", "\n");
    QByteArray oddLetters = sorted;  // the code page's keheh and yeh, kept as they are
    oddLetters.replace("<FY>A0</FY>", "<FY>\x98\xed</FY>");
    QByteArray counted = sorted;  // a count on the service line, as the combined files write it
    // Ten bytes is exactly the length of "<MD>1</MD>", so only the first service's count becomes
    // 3.
    counted.replace(counted.indexOf("<MD>1</MD>"), 10, "<MD>3</MD>");

    const struct {
        const char* what;
        QByteArray input, expected;
    } cases[] = {
        {"a record of sixty services", longRecord, longRecord},
        {"twelve prescriptions", sorted, sorted},
        {"lines ending in LF alone", withLf, sorted},
        {"letters outside the usual ones", oddLetters, oddLetters},
        {"a service counted three times", counted, counted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(merged({{"x", c.input}}).bytes, c.expected);
    }
    // The bytes pass through unchanged, but the summary holds the family decoded from the code
    // page to Unicode.
    EXPECT_EQ(merged({{"x", oddLetters}}).summary.prescriptions.front().family, QStringLiteral("\u06a9\u064a"));
    // A service counted more than once appears in the summary as its code followed by ×3.
    EXPECT_EQ(merged({{"x", counted}}).summary.prescriptions.front().services, QStringLiteral("0000800×3"));
    // All sixty services reach the summary, so no record length cap cuts the service list.
    EXPECT_EQ(merged({{"x", longRecord}}).summary.prescriptions.front().services.count(QStringLiteral("0000800")), 60);
}

TEST(ClaimMerge, AFileThatIsNotAWholeTagFileIsRefusedWithItsNameAndLine)
{
    const QByteArray good = sampleTagFile("A", 2, 1, 1);
    // Removes only the first occurrence of part, so a removed closing tag breaks exactly one place
    // in the file.
    auto without = [&](const QByteArray& part) {
        QByteArray b = good;
        const qsizetype at = b.indexOf(part);
        return b.remove(at, part.size());
    };
    auto replaced = [&](const QByteArray& from, const QByteArray& to) {
        QByteArray b = good;
        return b.replace(from, to);
    };
    // good: 1 <Y>, 2 <HR>, 3 DC, 4 DN, 5 RT, 6 CR, 7 MC, 8 RC, 9 FD, 10 TD, 11 </HR>, 12 <X>, 13 <PH>,
    // 14 SQ, 15 <BY>, 16 MH, 17 </BY>, 18 </X>, 19 <X> ... 25 </X>, 26 </Y>.
    const struct {
        const char* what;
        QByteArray bytes;
        int line;
        const char* reason;
    } cases[] = {
        {"nothing at all", QByteArray(), 1, "<Y>"},
        {"some other text", "name,family\r\n", 1, "<Y>"},
        {"cut short", without("</Y>\r\n"), 25, "</Y> ندارد"},
        {"a prescription not closed", without("</X>\r\n"), 12, "</X>"},
        {"no prescription line", without(good.mid(good.indexOf("<SQ>"), good.indexOf("\r\n", good.indexOf("<SQ>")) + 2 -
                                                                             good.indexOf("<SQ>"))),
         14, "<SQ>"},
        {"no <PH>", without("<PH>\r\n"), 13, "<PH>"},
        {"no count", without("<RC>2</RC>\r\n"), 11, "<RC>"},
        {"no header", without("<HR>\r\n"), 11, "<HR>"},
        {"a second file behind it", good + "<Y>\r\n", 27, "</Y>"},
        {"a line between prescriptions", replaced("</X>\r\n<X>", "</X>\r\nX\r\n<X>"), 19, "نسخه"},
        {"a share that is not a number", replaced("<PS>600</PS>", "<PS>6O0</PS>"), 14, "عدد نيست"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad file is always second, so the message must name bad.txt and not the valid file
        // merged before it.
        auto m = merge({{"good.txt", good}, {"bad.txt", c.bytes}});
        ASSERT_FALSE(m);
        EXPECT_TRUE(m.message().startsWith(QStringLiteral("فايل bad.txt ديسکت بيمه نيست (سطر %1: ").arg(c.line)))
            << m.message().toStdString();
        EXPECT_TRUE(m.message().contains(QString::fromUtf8(c.reason))) << m.message().toStdString();
    }
    // An empty input list is refused as well.
    EXPECT_FALSE(merge({}));
}

TEST(ClaimMerge, AFileNotWrittenInTheCodePageIsRefusedWithItsNameAndLine)
{
    // good: line 4 the centre's name (the first letters beyond ASCII), line 14 the first
    // prescription with the patient's name and doctor.
    const QByteArray good = sampleTagFile("A", 2, 1, 1);
    // The sample is decoded from Windows-1256 and re-encoded, giving the same text in the
    // encodings that must be refused.
    const QString text = QStringDecoder("windows-1256").decode(good);
    const QByteArray utf8 = text.toUtf8();
    // The mark, then each UTF-16 unit, low byte first or high byte first.
    auto utf16 = [&](bool lowFirst) {
        QByteArray out = lowFirst ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : text) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            out += lowFirst ? low : high;
            out += lowFirst ? high : low;
        }
        return out;
    };
    const qsizetype sq = good.indexOf("<SQ>1</SQ>");
    const QByteArray sqLine = good.mid(sq, good.indexOf("\r\n", sq) - sq);
    QByteArray mixed = good;  // one prescription line in UTF-8, as a merge of mixed files wrote it
    mixed.replace(sqLine, inUtf8(sqLine));
    QByteArray ascii = good;  // no letter beyond ASCII at all
    ascii.replace(claim_files::windows1256(QStringLiteral("مرکز نمونه")), "Centre");
    ascii.replace(claim_files::windows1256(kSampleName), "Mina");
    ascii.replace(claim_files::windows1256(kSampleDoctor), "Dr Karimi");
    // Guards the ASCII case: a non-ASCII letter missed by the replacements would change what the
    // case tests.
    ASSERT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) { return uchar(c) < 0x80; }));

    const struct {
        const char* what;
        QByteArray bytes;
        int line;  // 0: merged
        const char* reason;
    } cases[] = {
        {"UTF-8 throughout", utf8, 4, "UTF-8"},
        {"UTF-8 behind its mark", "\xEF\xBB\xBF" + utf8, 1, "UTF-8"},
        {"the UTF-8 mark on ASCII", "\xEF\xBB\xBF" + ascii, 1, "UTF-8"},
        {"UTF-16, low byte first", utf16(true), 1, "UTF-16"},
        {"UTF-16, high byte first", utf16(false), 1, "UTF-16"},
        {"one line of UTF-8 among Windows-1256 lines", mixed, 14, "UTF-8"},
        {"Windows-1256", good, 0, nullptr},
        {"plain ASCII", ascii, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = merge({{"good.txt", good}, {"in.txt", c.bytes}});
        if (c.line == 0) {
            ASSERT_TRUE(m) << m.message().toStdString();
            // Two prescriptions from good.txt plus two from the second input make four.
            EXPECT_EQ(m->summary.prescriptions.size(), 4u);
            continue;
        }
        ASSERT_FALSE(m);
        EXPECT_TRUE(m.message().startsWith(QStringLiteral("فايل in.txt ديسکت بيمه نيست (سطر %1: ").arg(c.line)))
            << m.message().toStdString();
        EXPECT_TRUE(m.message().contains(QString::fromUtf8(c.reason))) << m.message().toStdString();
        // Every encoding refusal also names Windows-1256, the encoding expected.
        EXPECT_TRUE(m.message().contains(QStringLiteral("Windows-1256"))) << m.message().toStdString();
    }
}

TEST(ClaimMerge, AFieldLongerThanItsColumnIsRefusedWithItsLineBeforeItIsRead)
{
    // good: line 4 <DN>, line 14 the first prescription (<FY>A0</FY>), line 16 its service.
    const QByteArray good = sampleTagFile("A", 2, 1, 1);
    auto with = [&](const QByteArray& from, const QByteArray& to) {
        QByteArray b = good;
        // Fails loudly if the text to replace is absent; otherwise the case would silently test
        // the unchanged file.
        EXPECT_TRUE(b.contains(from)) << from.left(40).toStdString();
        return b.replace(from, to);
    };
    auto field = [](const char* tag, qsizetype length, char fill = 'x') {
        // Builds <tag>, length copies of fill, and </tag>. The fill is a code-page letter where
        // the limit counts letters, and a digit where the field must be numeric.
        return "<" + QByteArray(tag) + ">" + QByteArray(length, fill) + "</" + QByteArray(tag) + ">";
    };
    const QByteArray fy = "<FY>A0</FY>";
    const qsizetype mg = good.indexOf("<MG>");
    // The 5 added covers the length of "</MG>", so mgField is the whole field, tags included.
    const QByteArray mgField = good.mid(mg, good.indexOf("</MG>") + 5 - mg);
    const QByteArray dnField = good.mid(good.indexOf("<DN>"), good.indexOf("</DN>") + 5 - good.indexOf("<DN>"));

    const struct {
        const char* what;
        QByteArray bytes;
        int line;         // 0: merged
        const char* tag;  // the field named
    } cases[] = {
        {"a family one letter past its 25", with(fy, field("FY", 26, '\xc7')), 14, "<FY>"},
        {"a family at its 25", with(fy, field("FY", 25, '\xc7')), 0, nullptr},
        {"a name of 200,000 letters", with(fy, fy + field("NE", 200000)), 14, "<NE>"},
        {"a name of 20 MB", with(fy, fy + field("NE", 20 * 1024 * 1024)), 14, "<NE>"},
        {"a name never closed", with(fy, fy + "<NE>" + QByteArray(3000, 'x')), 14, "2000"},
        {"a doctor past 100", with(fy, fy + field("PN", 101)), 14, "<PN>"},
        {"an insurance number past 50", with(fy, fy + field("SN", 51)), 14, "<SN>"},
        {"a date past 10", with(fy, fy + field("ND", 11, '1')), 14, "<ND>"},
        {"a share past 40", with(fy, fy + field("IS", 41, '9')), 14, "<IS>"},
        {"a national code past 20", with(mgField, field("MG", 21, '8')), 16, "<MG>"},
        {"a centre's name past 1000", with(dnField, field("DN", 1001, '\xc7')), 4, "<DN>"},
        {"a centre's name at 1000", with(dnField, field("DN", 1000, '\xc7')), 0, nullptr},
        {"a line past 2000 of a field the writers never write", with(mgField, mgField + field("ZZ", 2000)), 16,
         "2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = merge({{"good.txt", good}, {"in.txt", c.bytes}});
        if (c.line == 0) {
            ASSERT_TRUE(m) << m.message().toStdString();
            continue;
        }
        ASSERT_FALSE(m);
        EXPECT_TRUE(m.message().startsWith(QStringLiteral("فايل in.txt ديسکت بيمه نيست (سطر %1: ").arg(c.line)))
            << m.message().left(200).toStdString();
        if (c.tag) {
            EXPECT_TRUE(m.message().contains(QString::fromUtf8(c.tag))) << m.message().left(200).toStdString();
        }
        // The message stays short even for the 20 MB name, so an oversized field is never copied
        // into the error text.
        EXPECT_LT(m.message().size(), 300);
    }
}

namespace {

// Fills a temporary directory with inputs: two valid tag files, out.txt holding "last month" as
// the previous output, files refused for content, encoding and field length, a folder, and a link
// to out.txt. The link is made with QFile::link, which is a symbolic link on Unix.
class ClaimMergeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("a.txt", sampleTagFile("A", 10, 5, 7));
        write("b.txt", sampleTagFile("B", 15, 1, 5));
        write("out.txt", "last month");
        write("bad.txt", "not a claim file");
        write("utf8.txt", inUtf8(sampleTagFile("U", 3, 1, 1)));
        QByteArray longName = sampleTagFile("L", 3, 1, 1);
        write("long.txt", longName.replace("<FY>L0</FY>", "<FY>L0</FY><NE>" + QByteArray(200000, 'x') + "</NE>"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        ASSERT_TRUE(QFile::link(path("out.txt"), path("link.txt")));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        // A missing file reads as "<missing>", so the comparison against "last month" fails
        // visibly instead of matching empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ClaimMergeFiles, TheMergedFileReplacesTheOldOutputInOneStep)
{
    auto summary = mergeFiles({path("a.txt"), path("b.txt")}, path("out.txt"));
    ASSERT_TRUE(summary) << summary.message().toStdString();
    EXPECT_EQ(summary->prescriptions.size(), 25u);
    const QByteArray out = read("out.txt");
    EXPECT_TRUE(out.contains("<RC>25</RC>"));
    // The file written by mergeFiles must equal what merge produces in memory from the same
    // inputs.
    EXPECT_EQ(merge({{"a", read("a.txt")}, {"b", read("b.txt")}})->bytes, out);
    // Nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 7);
}

// Each case must fail while leaving out.txt as it was and never creating new.txt, even when
// new.txt is the output itself.
TEST_F(ClaimMergeFiles, ARefusedMergeLeavesTheOldOutputAsItWas)
{
    const struct {
        const char* what;
        QStringList inputs;
        QString output;
        QString reason;
    } cases[] = {
        {"the output among the inputs", {path("a.txt"), path("out.txt")}, path("out.txt"),
         merge_text::inputIsOutput.arg(QDir::toNativeSeparators(path("out.txt")))},
        {"the output under another spelling", {path("a.txt"), dir.path() + "/folder/../out.txt"}, path("out.txt"),
         QStringLiteral("همان فايل اصلي")},
        {"the output through a link", {path("link.txt")}, path("out.txt"), QStringLiteral("همان فايل اصلي")},
        {"an output not there yet named as an input", {path("a.txt"), path("new.txt")}, path("new.txt"),
         QStringLiteral("همان فايل اصلي")},
        {"a file that is not there", {path("a.txt"), path("none.txt")}, path("out.txt"),
         merge_text::missing.arg(QDir::toNativeSeparators(path("none.txt")))},
        {"a folder", {path("folder")}, path("out.txt"), QStringLiteral("پوشه است")},
        {"a file that is not a claim file", {path("a.txt"), path("bad.txt")}, path("out.txt"),
         QStringLiteral("ديسکت بيمه نيست")},
        {"a claim file in UTF-8", {path("a.txt"), path("utf8.txt")}, path("out.txt"), QStringLiteral("UTF-8")},
        {"a name longer than its column", {path("a.txt"), path("long.txt")}, path("out.txt"),
         QStringLiteral("<NE>")},
        {"no file", {}, path("out.txt"), merge_text::noInput},
        {"no output", {path("a.txt")}, QString(), merge_text::noOutput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's files are shared by all the cases, so a case that overwrote out.txt would
        // fail every later case's check.
        auto summary = mergeFiles(c.inputs, c.output);
        ASSERT_FALSE(summary);
        EXPECT_TRUE(summary.message().contains(c.reason)) << summary.message().toStdString();
        EXPECT_EQ(read("out.txt"), "last month");
        EXPECT_FALSE(QFile::exists(path("new.txt")));
    }
}
