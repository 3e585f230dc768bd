/*
 * Tests claim_list::build, which lays claim prescriptions out as a paged A4 report with sums
 * carried from page to page, and claim_list::writePdf, which prints that layout to a file. Fixture
 * names every service line apart. A test can therefore find each printed line on its page, look up
 * its amounts in byName, and rebuild with Sums the totals each band should show. columnHeader,
 * pageFooter and labelledTotals give the expected band texts in print order, to compare with
 * LaidOutPage::texts.
 */
#include "claims/claim_list_report.h"
#include "shell/persian_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using report::BandKind;
using report::LaidOutPage;
using report::LaidOutReport;

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

namespace {

const QString kLetterhead = QStringLiteral("مركز تصويربرداري پزشكي نمونه");
const QString kTitle = QStringLiteral("گزارش سونو گرافي بيماران سرپايي از تاريخ :     03/05/01   لغايت  :  "
                                      "03/05/31   مربوط به بيمه شدگان تأمين اجتماعي");

const QStringList kCaptions = {"رديف",     "نام",     "نام خانوادگي", "شماره بيمه شده", "پزشك مربوطه",
                               "تاريخ",    "نام گرافي", "مبلغ كل",     "سهم سازمان",     "سهم بيمار"};

// Adds a line's amounts as whole numbers with a missing amount as zero, ignoring the line's count,
// and prints them with groupedAmount.
struct Sums {
    qint64 tariff = 0, insurer = 0, patient = 0;

    void add(const claims::ClaimService& s)
    {
        tariff += qint64(s.tariff.value_or(0));
        insurer += qint64(s.insurerShare.value_or(0));
        patient += qint64(s.patientShare.value_or(0));
    }
    QStringList texts() const
    {
        return {groupedAmount(tariff), groupedAmount(insurer), groupedAmount(patient)};
    }
};

// Prescriptions of one to four lines (one of none), with amounts of seven digits, some left
// empty, and every service named apart so each line can be found on its page. The count on a line
// must not change the sums: they run over the amounts of one service.
struct Fixture {
    std::vector<claims::ClaimPrescription> prescriptions;
    std::map<QString, claims::ClaimService> byName;  // every service line, by its name

    explicit Fixture(int count)
    {
        int k = 0;
        for (int i = 1; i <= count; ++i) {
            claims::ClaimPrescription p;
            p.prescription = 5000 + i;
            p.file = 900 + i;
            p.name = QStringLiteral("مريم");
            p.family = QStringLiteral("احمدي %1").arg(i);
            p.insuranceNumber = QStringLiteral("12345%1").arg(i, 5, 10, QLatin1Char('0'));
            // Lines per prescription are 1 + (i × 7) mod 4, so i = 1 to 4 get 4, 3, 2 and 1 lines,
            // and prescription 7 gets none.
            const int lines = i == 7 ? 0 : 1 + (i * 7) % 4;
            for (int j = 0; j < lines; ++j) {
                ++k;
                claims::ClaimService s;
                s.service = 100 + k;
                s.serviceName = QStringLiteral("سونوگرافي شماره %1").arg(k);
                // With k = 1 the amounts are 1,287,000, 900,900 and 386,100. Every 11th line has
                // no insurer share and every 13th no patient share.
                s.tariff = 1250000 + 37000.0 * k;
                s.insurerShare = k % 11 == 0 ? std::nullopt : std::optional<double>(875000 + 25900.0 * k);
                s.patientShare = k % 13 == 0 ? std::nullopt : std::optional<double>(375000 + 11100.0 * k);
                s.count = 1 + k % 3;
                s.doctor = QStringLiteral("دكتر رضايي");
                s.councilNumber = QStringLiteral("%1").arg(31000 + i);
                // Days run from 02 to 28, padded to two digits.
                s.prescriptionDate = QStringLiteral("03/05/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
                byName.emplace(s.serviceName, s);
                p.services.push_back(s);
            }
            prescriptions.push_back(std::move(p));
        }
    }
};

// Gathers one band's texts over all pages in page order.
QStringList allTexts(const LaidOutReport& r, BandKind band)
{
    QStringList out;
    for (const LaidOutPage& page : r.pages)
        out += page.texts(band);
    return out;
}

// Expected header: the page number, the letterhead, the title in a left-to-right isolate, the
// three sums carried from earlier pages, then the column captions.
QStringList columnHeader(int page, const Sums& carried)
{
    QStringList texts = {"هوالشافي", "شماره صفحه:", QString::number(page), kLetterhead, isolateLeftToRight(kTitle),
                         "نقل از صفحه قبل:"};
    const QStringList labels = {"جمع كل مبلغ :", "جمع كل سهم سازمان:", "جمع كل سهم بيمار:"};
    const QStringList values = carried.texts();
    for (int i = 0; i < 3; ++i)
        texts << labels[i] << values[i];
    return texts + kCaptions;
}

QStringList labelledTotals(const Sums& sums)
{
    const QStringList values = sums.texts();
    return {"جمع كل مبلغ كل:", values[0], "جمع كل سهم سازمان:", values[1], "جمع كل سهم بيمار:", values[2]};
}

// This page's sums unlabelled, then the running totals labelled, then the page number.
QStringList pageFooter(int page, const Sums& pageSums, const Sums& running)
{
    return QStringList{"مجموع اين صفحه:"} + pageSums.texts() + labelledTotals(running) +
           QStringList{"شماره صفحه:", QString::number(page)};
}

TEST(ClaimListReport, PagesCarryTheirSumsForwardAndEachPrescriptionTotalsItsLines)
{
    const Fixture f(23);
    const LaidOutReport r = claim_list::build({kLetterhead, kTitle}, f.prescriptions);
    ASSERT_FALSE(r.refused);
    ASSERT_GE(r.pageCount(), 3);
    // A4 portrait.
    EXPECT_NEAR(r.page.sizeMm().width(), 210, 0.1);
    EXPECT_NEAR(r.page.sizeMm().height(), 297, 0.1);

    // Each page's sums are those of the lines printed on it; the page carries forward what the
    // pages before it came to.
    static const QRegularExpression serviceName(QStringLiteral("^سونوگرافي شماره \\d+$"));
    // running spans all pages, so before each page it holds what that page must show as carried
    // forward.
    Sums running;
    int linesSeen = 0;
    for (const LaidOutPage& page : r.pages) {
        SCOPED_TRACE(page.number);
        const Sums carried = running;
        Sums pageSums;
        for (const QString& text : page.texts(BandKind::Detail)) {
            // Only service names mark a line; the line's other detail texts are its doctor, date
            // and amounts.
            if (!serviceName.match(text).hasMatch())
                continue;
            const auto it = f.byName.find(text);
            ASSERT_NE(it, f.byName.end()) << text.toStdString();
            pageSums.add(it->second);
            running.add(it->second);
            ++linesSeen;
        }
        EXPECT_EQ(page.texts(BandKind::ColumnHeader), columnHeader(page.number, carried));
        EXPECT_EQ(page.texts(BandKind::PageFooter), pageFooter(page.number, pageSums, running));
        // Each of the page's keyed sum maps is checked for one amount, under the report's own
        // field names.
        EXPECT_EQ(page.carriedForward.value("tarefeh").toLongLong(), carried.tariff);
        EXPECT_EQ(page.pageSums.value("pardakhtibimeh").toLongLong(), pageSums.insurer);
        EXPECT_EQ(page.runningSums.value("sahmp").toLongLong(), running.patient);
        // Only the last page carries the summary.
        EXPECT_EQ(page.texts(BandKind::Summary).isEmpty(), page.number != r.pageCount());
    }
    EXPECT_EQ(linesSeen, int(f.byName.size()));  // every line once

    // The summary closes the list with the grand totals, the sums of every line.
    Sums grand;
    for (const auto& [name, line] : f.byName)
        grand.add(line);
    EXPECT_EQ(running.tariff, grand.tariff);
    EXPECT_EQ(r.pages.back().texts(BandKind::Summary), labelledTotals(grand));
    EXPECT_EQ(r.grandSums.value("pardakhtibimeh").toLongLong(), grand.insurer);
    EXPECT_EQ(r.grandCounts.value("lines"), qint64(f.byName.size()));

    // One numbered line per prescription in the order given (a prescription without lines too),
    // and a total line only under those of several lines.
    QStringList heads, totals;
    qint64 number = 0;
    for (const claims::ClaimPrescription& p : f.prescriptions) {
        heads << QString::number(++number) << p.name << p.family << p.insuranceNumber;
        // A total line appears only under prescriptions of two or more lines, giving their number
        // and then the sums.
        if (p.services.size() < 2)
            continue;
        Sums sums;
        for (const claims::ClaimService& s : p.services)
            sums.add(s);
        totals << "مجموع:" << QString::number(p.services.size()) << sums.texts();
    }
    EXPECT_EQ(allTexts(r, BandKind::GroupHeader), heads);
    EXPECT_EQ(allTexts(r, BandKind::GroupFooter), totals);

    // A service line prints its doctor and council number, date, service and amounts; an amount
    // left empty prints an empty box.
    const claims::ClaimService& first = f.prescriptions[0].services[0];
    EXPECT_EQ(r.pages[0].texts(BandKind::Detail).mid(0, 7),
              (QStringList{first.doctor, first.councilNumber, isolateLeftToRight(first.prescriptionDate),
                           first.serviceName, "1,287,000", "900,900", "386,100"}));
    const QStringList details = allTexts(r, BandKind::Detail);
    const qsizetype eleventh = details.indexOf(QStringLiteral("سونوگرافي شماره 11"));
    ASSERT_GE(eleventh, 0);
    // Service 11 has no insurer share, so its box is empty between 1,250,000 + 37,000 × 11 =
    // 1,657,000 and 375,000 + 11,100 × 11 = 497,100.
    EXPECT_EQ(details.mid(eleventh, 4), (QStringList{"سونوگرافي شماره 11", "1,657,000", "", "497,100"}));
}

// Every text fits its cell, so nothing is cut when it prints: long names wrap, numbers stay whole.
TEST(ClaimListReport, NothingIsCutAtTheEdgeOfItsCell)
{
    Fixture f(23);
    // Long texts on the second prescription force wrapping in the family, insurance number,
    // service and doctor cells.
    f.prescriptions[1].family = QStringLiteral("حسيني نژاد اصفهاني فراهاني");
    f.prescriptions[1].insuranceNumber = QStringLiteral("98765432109876543210");
    f.prescriptions[1].services[0].serviceName =
        QStringLiteral("سونوگرافي داپلر شرياني و وريدي اندام تحتاني دو طرفه");
    f.prescriptions[1].services[0].doctor = QStringLiteral("دكتر محمدرضا عبدالهي");
    // Multiplying every tariff by 30 pushes page sums to ten digits, the widest numbers the cells
    // must hold.
    for (auto& p : f.prescriptions)
        for (auto& s : p.services)
            s.tariff = *s.tariff * 30;  // page sums of ten digits
    const LaidOutReport r = claim_list::build({kLetterhead, kTitle}, f.prescriptions);

    // A 1200-dpi image is the paint device, so font metrics match print resolution; pixelMm
    // converts its dots to millimetres.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const double pixelMm = 25.4 / 1200;
    const QRectF printable = r.page.printableMm();
    for (const LaidOutPage& page : r.pages) {
        for (const report::PlacedItem& item : page.items) {
            // Each item must lie inside the printable area, with a millionth of a millimetre
            // allowed for rounding.
            EXPECT_TRUE(printable.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(item.rect)) << item.text().toStdString();
            if (item.kind != report::PlacedItem::Kind::Text)
                continue;
            const QFontMetricsF metrics(item.font, &device);
            // Every wrapped line of a text item must fit its cell less 2 mm.
            for (const QString& line : item.lines)
                EXPECT_LE(metrics.horizontalAdvance(line) * pixelMm, item.rect.width() - 2 + 1e-6)
                    << line.toStdString() << " on page " << page.number;
        }
    }
}

TEST(ClaimListReport, AnEmptyListPrintsOnePageOfZeros)
{
    // With no prescriptions there is still one page with zero sums and the summary, but no group
    // or detail texts.
    const LaidOutReport r = claim_list::build({kLetterhead, kTitle}, {});
    ASSERT_FALSE(r.refused);
    ASSERT_EQ(r.pageCount(), 1);
    const LaidOutPage& page = r.pages[0];
    EXPECT_EQ(page.texts(BandKind::ColumnHeader), columnHeader(1, Sums{}));
    EXPECT_EQ(page.texts(BandKind::PageFooter), pageFooter(1, Sums{}, Sums{}));
    EXPECT_EQ(page.texts(BandKind::Summary), labelledTotals(Sums{}));
    EXPECT_TRUE(page.texts(BandKind::GroupHeader).isEmpty());
    EXPECT_TRUE(page.texts(BandKind::Detail).isEmpty());
}

int pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts page objects, with the lookahead skipping the /Pages tree node; returns -1 if the
    // file cannot be opened.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

TEST(ClaimListReport, WritesTheListAsAPdfOrNothingAtAll)
{
    const Fixture f(23);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("claims.pdf"));
    const Status written = claim_list::writePdf({kLetterhead, kTitle}, f.prescriptions, path);
    ASSERT_TRUE(written) << written.message().toStdString();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The file starts with the PDF signature.
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    pdf.close();
    const int pages = claim_list::build({kLetterhead, kTitle}, f.prescriptions).pageCount();
    EXPECT_GE(pages, 3);
    // The PDF has as many pages as the layout built from the same input.
    EXPECT_EQ(pdfPages(path), pages);

    // A folder that is not there: a failure, and no file.
    const QString missing = dir.filePath(QStringLiteral("none/claims.pdf"));
    EXPECT_FALSE(claim_list::writePdf({kLetterhead, kTitle}, f.prescriptions, missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The failed write left nothing in the folder, so only the first PDF is there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"claims.pdf"});
}

}  // namespace
