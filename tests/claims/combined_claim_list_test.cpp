/*
 * Checks the combined claim list report. combined_claim_list::build lays prescriptions from both
 * sections out on Letter pages, and the tests read back each page's bands and sum maps. They check
 * the lines, the captions, the page, carried and grand sums, the group footers, how a long
 * insurance number wraps and that no text leaves its cell. printed and Sums work out the expected
 * amounts on their own from the same ClaimService data that Fixture hands the builder. Fixture's
 * byName map ties a service name found on a page back to its line.
 */
#include "claims/combined_claim_list.h"

#include "shell/persian_text.h"
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using report::BandKind;
using report::LaidOutPage;
using report::LaidOutReport;

// Makes googletest show a failing QString as quoted text instead of a byte dump.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Joins a list as "a" "b" "c" so that where each item ends stays visible in a failure message.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

namespace {

const QString kLetterhead = QStringLiteral("مركز تصويربرداري پزشكي نمونه");
const QString kTitle = QStringLiteral("گزارش راديولوژي و ماموگرافي و سونوگرافي بيماران سرپايي از تاريخ :03/05/01"
                                      "   لغايت  :  03/05/31   مربوط به بيمه شدگان تأمين اجتماعي");

// The amount a line prints: times its count, or the amount itself when that comes to 0.
qint64 printed(const std::optional<double>& amount, const std::optional<qint64>& count)
{
    // Truncates toward zero, so 350.4 prints as 350, and a missing amount counts as 0.
    const qint64 a = qint64(amount.value_or(0));
    const qint64 product = a * count.value_or(0);
    // Worked: amount 1000 with count 2 gives 2000. With no count or a count of 0 the product is 0,
    // so 1000 comes back, as the second test expects the report to print.
    return product == 0 ? a : product;
}

struct Sums {
    qint64 tariff = 0, insurer = 0, patient = 0;

    void add(const claims::ClaimService& s)
    {
        tariff += printed(s.tariff, s.count);
        insurer += printed(s.insurerShare, s.count);
        patient += printed(s.patientShare, s.count);
    }
    // Formats with groupedAmount in column order: tariff, insurer's share, patient's share. The
    // footers and summary must show them this way.
    QStringList texts() const { return {groupedAmount(tariff), groupedAmount(insurer), groupedAmount(patient)}; }
};

// Radiology and sonography prescriptions taking turns, two of each number, of one to four lines
// with counts of 2, none, 0 and 3 in turn; every service named apart so each line can be found.
struct Fixture {
    std::vector<claims::CombinedPrescription> rows;
    // Names are unique, so this map has one entry per line and its size is the total number of
    // lines.
    std::map<QString, claims::ClaimService> byName;

    explicit Fixture(int count)
    {
        // Numbers every line across all prescriptions. It drives the service name, the amounts,
        // the count pattern and the missing patient share.
        int k = 0;
        for (int i = 1; i <= count; ++i) {
            claims::CombinedPrescription c;
            c.section = i % 2 ? claims::ClaimSection::Radiology : claims::ClaimSection::Sonography;
            // (i + 1) / 2 gives 7001 for i = 1 and 2 and 7002 for 3 and 4, so each number is used
            // by a radiology and then a sonography prescription.
            c.claim.prescription = 7000 + (i + 1) / 2;
            c.claim.file = 300 + i;
            c.claim.name = QStringLiteral("زهرا");
            c.claim.family = QStringLiteral("كريمي %1").arg(i);
            c.claim.insuranceNumber = QStringLiteral("1234567890-%1-12-01").arg(1000 + i);
            // Worked: i = 1 gives 2 lines, 2 gives 3, 3 gives 4 and 4 gives 1, then the cycle
            // repeats.
            const int lines = 1 + (i * 5) % 4;
            for (int j = 0; j < lines; ++j) {
                ++k;
                claims::ClaimService s;
                s.serviceName = QStringLiteral("خدمت شماره %1").arg(k);
                s.tariff = 450000 + 10000.0 * k;
                s.insurerShare = 315000 + 7000.0 * k;
                // Every ninth line has no patient share, which printed() treats as 0.
                s.patientShare = k % 9 == 0 ? std::nullopt : std::optional<double>(135000 + 3000.0 * k);
                const std::optional<qint64> counts[] = {2, std::nullopt, 0, 3};
                // Because k starts at 1, the first line has no count, the second 0, the third 3
                // and the fourth 2.
                s.count = counts[k % 4];
                s.doctor = QStringLiteral("دكتر احمدي");
                s.councilNumber = QString::number(41000 + i);
                // Day 1 + i % 28, padded to two digits, stays between 01 and 28.
                s.prescriptionDate = QStringLiteral("03/05/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
                byName.emplace(s.serviceName, s);
                c.claim.services.push_back(s);
            }
            rows.push_back(std::move(c));
        }
    }
};

// Collects one band's texts across all pages in page order, so footers that fall on different
// pages compare as one list.
QStringList allTexts(const LaidOutReport& r, BandKind band)
{
    QStringList out;
    for (const LaidOutPage& page : r.pages)
        out += page.texts(band);
    return out;
}

TEST(CombinedClaimList, LetterPagesOfCountedAmountsWithTheirSums)
{
    // Forty prescriptions of one to four lines each spread over at least three pages.
    const Fixture f(40);
    const LaidOutReport r = combined_claim_list::build({kLetterhead, kTitle}, f.rows);
    ASSERT_FALSE(r.refused);
    ASSERT_GE(r.pageCount(), 3);
    EXPECT_NEAR(r.page.sizeMm().width(), 215.9, 0.1);
    EXPECT_NEAR(r.page.sizeMm().height(), 279.4, 0.1);

    const QStringList captions = {"سطر",   "نام",     "نام خانوادگي", "شماره بيمه شده", "پزشك مربوطه", "تاريخ",
                                  "نام گرافي", "تعداد", "مبلغ كل",     "سهم سازمان",     "سهم بيمار"};
    static const QRegularExpression serviceName(QStringLiteral("^خدمت شماره \\d+$"));
    Sums running;
    int linesSeen = 0;
    for (const LaidOutPage& page : r.pages) {
        SCOPED_TRACE(page.number);
        EXPECT_TRUE(page.texts(BandKind::ColumnHeader).endsWith(captions.last()));
        // The header band may hold texts before the captions, so only its last eleven are
        // compared.
        EXPECT_EQ(page.texts(BandKind::ColumnHeader).mid(page.texts(BandKind::ColumnHeader).size() - 11), captions);
        // Checked before this page's lines are added, so the carried-forward tariff is the sum of
        // every earlier page.
        EXPECT_EQ(page.carriedForward.value("tarefeh").toLongLong(), running.tariff);
        Sums pageSums;
        for (const QString& text : page.texts(BandKind::Detail)) {
            // Detail rows also hold names, numbers and amounts, and only a service-name cell
            // identifies a line.
            if (!serviceName.match(text).hasMatch())
                continue;
            const auto it = f.byName.find(text);
            ASSERT_NE(it, f.byName.end());
            pageSums.add(it->second);
            running.add(it->second);
            ++linesSeen;
        }
        EXPECT_EQ(page.pageSums.value("tarefeh").toLongLong(), pageSums.tariff);
        EXPECT_EQ(page.pageSums.value("pardakhtibimeh").toLongLong(), pageSums.insurer);
        EXPECT_EQ(page.runningSums.value("sahmp").toLongLong(), running.patient);
        const QStringList footer = page.texts(BandKind::PageFooter);
        ASSERT_GE(footer.size(), 4);
        // The footer opens with its label and then the page's three sums in column order.
        EXPECT_EQ(footer.mid(0, 4), QStringList{"مجموع اين صفحه:"} + pageSums.texts());
    }
    // Every line of the fixture was printed on some page.
    EXPECT_EQ(linesSeen, int(f.byName.size()));
    EXPECT_EQ(r.grandSums.value("pardakhtibimeh").toLongLong(), running.insurer);
    EXPECT_EQ(r.pages.back().texts(BandKind::Summary),
              (QStringList{"جمع كل مبلغ كل:", running.texts()[0], "جمع كل سهم سازمان:", running.texts()[1],
                           "جمع كل سهم بيمار:", running.texts()[2]}));

    // A prescription of several lines totals its lines, its units and its printed amounts.
    QStringList totals;
    // Only prescriptions of two or more lines get a group footer. Its expected texts are the
    // label, the line count, the units with a missing count taken as 0, and the three sums.
    for (const claims::CombinedPrescription& c : f.rows) {
        if (c.claim.services.size() < 2)
            continue;
        Sums sums;
        qint64 units = 0;
        for (const claims::ClaimService& s : c.claim.services) {
            sums.add(s);
            units += s.count.value_or(0);
        }
        totals << "مجموع:" << QString::number(c.claim.services.size()) << QString::number(units) << sums.texts();
    }
    EXPECT_EQ(allTexts(r, BandKind::GroupFooter), totals);
}

TEST(CombinedClaimList, ALineShowsItsCountAndItsAmountsForAllUnits)
{
    const struct {
        const char* what;
        std::optional<qint64> count;
        QStringList shown;  // count, tariff, insurer's share, patient's share
    } cases[] = {
        {"two units", 2, {"2", "200", "140", "60"}},
        {"no count: the amounts of one", std::nullopt, {"", "100", "70", "30"}},
        {"a count of 0: the amounts of one", 0, {"0", "100", "70", "30"}},
    };
    // Each case builds a one-line report of tariff 100, insurer's share 70 and patient's share 30,
    // with only the count changing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        claims::CombinedPrescription row;
        row.claim.prescription = 10;
        claims::ClaimService s;
        s.serviceName = QStringLiteral("گرافي قفسه سينه");
        s.tariff = 100;
        s.insurerShare = 70;
        s.patientShare = 30;
        s.count = c.count;
        row.claim.services = {s};
        const LaidOutReport r = combined_claim_list::build({kLetterhead, kTitle}, {row});
        const QStringList detail = r.pages.at(0).texts(BandKind::Detail);
        // The count and the three amounts follow the service name in the detail band, so
        // everything after it is compared at once.
        const qsizetype at = detail.indexOf(s.serviceName);
        ASSERT_GE(at, 0);
        EXPECT_EQ(detail.mid(at + 1), c.shown);
        // The grand tariff sum must equal the printed tariff, not the amount for one unit.
        EXPECT_EQ(r.grandSums.value("tarefeh").toLongLong(), c.shown[1].toLongLong());
    }
}

// A social-security number too long for its column breaks after the national code and reads
// left to right on both lines.
TEST(CombinedClaimList, ALongInsuranceNumberBreaksAfterTheNationalCode)
{
    claims::CombinedPrescription row;
    row.claim.prescription = 10;
    row.claim.insuranceNumber = QStringLiteral("9007796821-1005-94-87");
    const LaidOutReport r = combined_claim_list::build({kLetterhead, kTitle}, {row});
    // Only group-header items are searched, and the last one holding the national code is kept.
    const report::PlacedItem* number = nullptr;
    for (const report::PlacedItem& item : r.pages.at(0).items)
        if (item.band == BandKind::GroupHeader && item.text().contains(QStringLiteral("9007796821")))
            number = &item;
    ASSERT_NE(number, nullptr);
    QStringList shown;
    for (const QString& line : number->lines) {
        EXPECT_TRUE(line.startsWith(QChar(0x202A))) << line.toStdString();  // a left-to-right embedding
        QString visible = line;
        // Drops the embedding marks and zero-width spaces so that only visible characters are
        // compared.
        visible.remove(QChar(0x202A)).remove(QChar(0x200B));
        shown << visible;
    }
    // The break falls after the hyphen that ends the ten-digit national code.
    EXPECT_EQ(shown, (QStringList{"9007796821-", "1005-94-87"}));
}

// Every text fits its cell and the printable area of the Letter sheet: social-security numbers,
// long names and ten-digit sums included.
TEST(CombinedClaimList, NothingIsCutAtTheEdgeOfItsCell)
{
    Fixture f(30);
    f.rows[1].claim.family = QStringLiteral("حسيني نژاد اصفهاني فراهاني");
    f.rows[1].claim.services[0].serviceName = QStringLiteral("سونوگرافي داپلر شرياني و وريدي اندام تحتاني دو طرفه");
    for (auto& c : f.rows)
        for (auto& s : c.claim.services)
            s.tariff = *s.tariff * 20;
    const LaidOutReport r = combined_claim_list::build({kLetterhead, kTitle}, f.rows);
    // A 1200 dpi image serves as the font-metrics device, so widths are measured at print
    // resolution.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const double pixelMm = 25.4 / 1200;
    const QRectF printable = r.page.printableMm();
    for (const LaidOutPage& page : r.pages) {
        for (const report::PlacedItem& item : page.items) {
            // A millionth of a millimetre of slack absorbs floating-point rounding at the edges.
            EXPECT_TRUE(printable.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(item.rect)) << item.text().toStdString();
            if (item.kind != report::PlacedItem::Kind::Text)
                continue;
            const QFontMetricsF metrics(item.font, &device);
            // Each line must fit the cell's width less 2 mm.
            for (const QString& line : item.lines)
                EXPECT_LE(metrics.horizontalAdvance(line) * pixelMm, item.rect.width() - 2 + 1e-6)
                    << line.toStdString() << " on page " << page.number;
        }
    }
}

TEST(CombinedClaimList, WritesAPdf)
{
    const Fixture f(12);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("combined.pdf"));
    const Status written = combined_claim_list::writePdf({kLetterhead, kTitle}, f.rows, path);
    ASSERT_TRUE(written) << written.message().toStdString();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes.
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    // Writing into a directory that does not exist must report failure.
    EXPECT_FALSE(combined_claim_list::writePdf({kLetterhead, kTitle}, f.rows, dir.filePath("none/x.pdf")));
}

}  // namespace
