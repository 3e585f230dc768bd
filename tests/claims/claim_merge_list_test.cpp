/*
 * Checks the printed claim list that claim_merge_list lays out from a merge summary, by comparing
 * each band of each page against texts rebuilt from the same summary. A generated summary of
 * numbered prescriptions is built first. The main test walks the pages in order, taking ten detail
 * texts per prescription and carrying running sums across pages. Those sums are checked against
 * every page footer and against the final summary band. The second test covers the caption when no
 * insurer is named, the refusal for an empty summary, and writing the PDF file.
 */
#include "claims/claim_merge_list.h"

#include "shell/persian_text.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::BandKind;
using report::LaidOutPage;
using report::LaidOutReport;

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Joins the items with a closing quote, a space and an opening quote, so each item prints
// separately quoted and a missing or extra item is easy to spot.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

namespace {

// The fields are, in order, the centre name, the insurer, and the period start and end; later
// tests read them back as centreName, insurer, from and to.
const claim_merge_list::ListTitle kTitle{QStringLiteral("مركز تصويربرداري نمونه"), QStringLiteral("تأمين اجتماعي"),
                                         QStringLiteral("1402/05/01"), QStringLiteral("1402/05/31")};

// `count` prescriptions numbered in order; every seventh leaves its shares empty.
claim_merge::MergeSummary summary(int count)
{
    // The period is copied from kTitle so that the summary and the title agree on the dates the
    // title band prints.
    claim_merge::MergeSummary s;
    s.from = kTitle.from;
    s.to = kTitle.to;
    for (int i = 1; i <= count; ++i) {
        claim_merge::MergedPrescription p;
        p.number = i;
        p.name = QStringLiteral("مريم");
        p.family = QStringLiteral("احمدي %1").arg(i);
        p.insuranceNumber = QStringLiteral("IN-%1").arg(i);
        p.doctor = QStringLiteral("دكتر رضايي");
        // The day is 1 + i % 28, padded to two digits: i = 27 gives "28" and i = 28 gives "01".
        // Every day stays valid, but the dates are not in order.
        p.prescriptionDate = QStringLiteral("1402/05/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // Numbers 7, 14, … 70 skip this block, so ten of the seventy prescriptions have no shares
        // at all. This exercises the empty amount cells and the value_or(0) in Sums.
        if (i % 7 != 0) {
            p.patientShare = 30000 + i;
            p.insurerShare = 70000 + 10 * i;
            // The total is derived rather than independent. For i = 1 it is 30001 + 70010 =
            // 100011.
            p.total = *p.patientShare + *p.insurerShare;
        }
        p.services = QStringLiteral("0000845، 0000846×2");
        s.prescriptions.push_back(p);
    }
    return s;
}

// Accumulates the three money columns the list prints. A prescription without shares adds zero, as
// the list's sums are expected to.
struct Sums {
    qint64 total = 0, insurer = 0, patient = 0;
    void add(const claim_merge::MergedPrescription& p)
    {
        total += p.total.value_or(0);
        insurer += p.insurerShare.value_or(0);
        patient += p.patientShare.value_or(0);
    }
    // The texts follow the footer's order: the label, then total, insurer share and patient share,
    // which matches the last three column headers.
    QStringList texts() const { return {"جمع ", groupedAmount(total), groupedAmount(insurer), groupedAmount(patient)}; }
};

}  // namespace

TEST(ClaimMergeList, EachPrescriptionIsListedWithItsServicesAndEveryPageRunsTheSums)
{
    // Seventy prescriptions are enough to force a second page, which the page-by-page checks below
    // rely on.
    const claim_merge::MergeSummary s = summary(70);
    const LaidOutReport r = claim_merge_list::build(kTitle, s);
    ASSERT_FALSE(r.refused);
    ASSERT_GE(r.pageCount(), 2);
    // The size is read in millimetres with a 0.1 tolerance, which absorbs rounding from
    // point-based page units.
    EXPECT_NEAR(r.page.sizeMm().width(), 210, 0.1);  // A4 portrait
    EXPECT_NEAR(r.page.sizeMm().height(), 297, 0.1);

    // The title on the first page only.
    EXPECT_EQ(r.pages[0].texts(BandKind::Title),
              (QStringList{"بسمه تعالي ", kTitle.centreName, "ليست بيمه تأمين اجتماعي",
                           isolateLeftToRight("از تاريخ 1402/05/01"), isolateLeftToRight("تا تاريخ 1402/05/31")}));
    // Safe to index because the ASSERT_GE above guarantees at least two pages.
    EXPECT_TRUE(r.pages[1].texts(BandKind::Title).isEmpty());

    // The sums are never reset between pages, so each footer is compared with the cumulative
    // amount so far, not with that page alone.
    Sums running;
    // Indexes s.prescriptions across all pages, so the pages must consume prescriptions in order
    // with no gap or repeat.
    size_t next = 0;
    for (const LaidOutPage& page : r.pages) {
        SCOPED_TRACE(page.number);
        // The column header repeats on every page and carries that page's own number.
        EXPECT_EQ(page.texts(BandKind::ColumnHeader),
                  (QStringList{"صفحه", QString::number(page.number), "رديف ", "نام بيمار", "نام خانوادگي بيمار",
                               "شماره دفترچه ", "نام پزشك ", "تاريخ نسخه", "جمع كل ", "سهم سازمان ", "سهم بيمار"}));
        // Two lines per prescription: its values, then its services.
        const QStringList details = page.texts(BandKind::Detail);
        // Each prescription contributes exactly ten texts: nine value cells plus one services
        // line. A remainder would mean a prescription was split across pages or lost a cell.
        ASSERT_EQ(details.size() % 10, 0);
        for (qsizetype at = 0; at < details.size(); at += 10, ++next) {
            const claim_merge::MergedPrescription& p = s.prescriptions.at(next);
            // A missing share becomes an empty cell, not a zero. That is how the seventh
            // prescriptions are expected to print.
            auto amount = [](const std::optional<qint64>& v) { return v ? groupedAmount(*v) : QString(); };
            EXPECT_EQ(details.mid(at, 10),
                      (QStringList{QString::number(p.number), p.name, p.family, isolateLeftToRight(p.insuranceNumber),
                                   p.doctor, isolateLeftToRight(p.prescriptionDate), amount(p.total),
                                   amount(p.insurerShare), amount(p.patientShare),
                                   isolateLeftToRight("خدمات: " + p.services)}));
            // The prescription is added after its row is checked, so the footer of this page
            // includes it.
            running.add(p);
        }
        // The foot of the page: what every page so far came to.
        EXPECT_EQ(page.texts(BandKind::PageFooter), running.texts());
    }
    // Once all pages are walked, every prescription must have been listed exactly once.
    EXPECT_EQ(next, s.prescriptions.size());
    const QStringList signatures = {"امضاء مسئول فني داروخانه", "امضاء مسئول درآمد", "امضاء مدير واحد",
                                    "امضاء مسئول حسابداري", "امضاء تهيه كننده گزارش"};
    // The summary band on the last page repeats the final sums, followed by the five signature
    // labels in the order shown.
    EXPECT_EQ(r.pages.back().texts(BandKind::Summary), running.texts() + signatures);
}

TEST(ClaimMergeList, NoPrescriptionNoListAndThePdfIsWrittenWhole)
{
    claim_merge_list::ListTitle everyone = kTitle;
    // With the insurer cleared, caption() switches to its all-insurers wording instead of naming
    // an insurer.
    everyone.insurer.clear();
    EXPECT_EQ(everyone.caption(), "ليست بيمه همة بيمه ها");

    // An empty summary is refused, with a fixed refusal text rather than a list without rows.
    const LaidOutReport empty = claim_merge_list::build(everyone, summary(0));
    EXPECT_TRUE(empty.refused);
    EXPECT_EQ(empty.refusal, "اطلاعاتي با اين شرايط موجود نمي باشد");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    // writePdf reports failure for the same empty summary and leaves no file behind, which the
    // next line checks.
    EXPECT_FALSE(claim_merge_list::writePdf(everyone, summary(0), pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_TRUE(claim_merge_list::writePdf(everyone, summary(3), pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A written PDF begins with the "%PDF" signature; only the start of the file is checked, not
    // its content.
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}
