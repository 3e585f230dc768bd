/*
 * Drives layOutReport with small tables and layouts and checks the pages it returns: where pages
 * break, page, running and carried-forward totals, group headers and footers, wrapped cells, empty
 * data and how values are printed. Each test builds Rows and a ReportLayout, lays them out, then
 * reads texts by band and item rectangles in millimetres. numberedRows and pagedLayout together
 * give a 140 mm paged fixture whose arithmetic the first tests depend on. bottomOf and topOf
 * measure where a band sits on one page. printedText and formatValue are also checked directly for
 * amount grouping and for isolating left-to-right runs.
 */
#include "printing/layout_pass.h"

#include "shell/persian_text.h"

#include <gtest/gtest.h>

using namespace report;

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A 140 x 140 mm sheet with 10 mm margins leaves 120 mm; with a 10 mm column header and a 10 mm
// page footer, ten 10 mm rows fit on a page (eight on the first, under a 20 mm title).
const QString kCarried = QStringLiteral("نقل از صفحه قبل");

// Gives row i both the code and the amount i, so a page's amount sum is the sum of its row
// numbers: rows 11..20 sum to 155. A count of 0 yields the columns and no data.
Rows numberedRows(int count)
{
    Rows rows;
    rows.columns = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("amount")};
    for (int i = 1; i <= count; ++i)
        rows.data.push_back({QVariant(qint64(i)), QStringLiteral("سرويس %1").arg(i), QVariant(qint64(i))});
    return rows;
}

// Builds the paged fixture. The column header repeats the carried text, the carried-forward amount
// and the page number. Detail rows are boxed and 10 mm high, the page footer shows the page and
// running amount sums, and the summary shows the grand sum. The optional 20 mm title also shows
// the grand count of the rows aggregate.
ReportLayout pagedLayout(bool withTitle)
{
    ReportLayout l;
    l.page.paper = Paper::Square140;
    l.basePointSize = 9;
    if (withTitle)
        l.title.lines = {BandLine::of({Cell::text(QStringLiteral("ليست")),
                                       Cell::total(QStringLiteral("rows"), Scope::Grand, 20).at(100)},
                                      20)};
    // Tests compare these three header cells in order: the text, then the carried-forward amount,
    // then the page number.
    l.columnHeader.lines = {BandLine::of({Cell::text(kCarried, 40), Cell::total(QStringLiteral("amount"),
                                                                                Scope::CarriedForward, 20),
                                          Cell::pageNumber(20)},
                                         10)};
    l.detail.lines = {BandLine::of({Cell::rowNumber(15).boxed(), Cell::field(QStringLiteral("name"), 60).boxed(),
                                    Cell::field(QStringLiteral("amount"), 30).boxed()},
                                   10)};
    l.pageFooter.lines = {BandLine::of({Cell::total(QStringLiteral("amount"), Scope::Page, 30),
                                        Cell::total(QStringLiteral("amount"), Scope::Running, 30)},
                                       10)};
    l.summary.lines = {BandLine::of({Cell::total(QStringLiteral("amount"), Scope::Grand, 30)}, 10)};
    // Total cells find their values through these names: amount sums the column of that name, and
    // rows counts rows, so a page's rows count equals its detail rows.
    l.aggregates = {Aggregate::sumOf(QStringLiteral("amount")), Aggregate::count(QStringLiteral("rows"))};
    return l;
}

// Lowest edge of any of the band's items on the page, or 0 if the band has none there.
double bottomOf(const LaidOutPage& page, BandKind band)
{
    double bottom = 0;
    for (const PlacedItem& item : page.items)
        if (item.band == band)
            bottom = std::max(bottom, item.rect.bottom());
    return bottom;
}

// Highest edge of the band's items; the 1e9 start stays if the band has no item on the page.
double topOf(const LaidOutPage& page, BandKind band)
{
    double top = 1e9;
    for (const PlacedItem& item : page.items)
        if (item.band == band)
            top = std::min(top, item.rect.top());
    return top;
}

TEST(LayoutPass, PagesBreakAndCarryTheirTotals)
{
    // One page's row count, its own amount sum, the running sum through it, the sum carried in
    // from earlier pages, and the name on its first detail row.
    struct Expected {
        int rows;
        qint64 pageSum, running, carried;
        QString firstName;
    };
    struct Case {
        bool title;
        std::vector<Expected> pages;
    };
    // With the title, rows 1..8 sum to 36, rows 9..18 add 135 for a running 171, and rows 19..25
    // add 154 to reach 325.
    const Case cases[] = {
        // amounts 1..25: pages of 10, 10, 5 rows
        {false, {{10, 55, 55, 0, "سرويس 1"}, {10, 155, 210, 55, "سرويس 11"}, {5, 115, 325, 210, "سرويس 21"}}},
        // a 20 mm title on the first page leaves room for 8 rows there
        {true, {{8, 36, 36, 0, "سرويس 1"}, {10, 135, 171, 36, "سرويس 9"}, {7, 154, 325, 171, "سرويس 19"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title ? "with title" : "without title");
        const LaidOutReport r = layOutReport(pagedLayout(c.title), numberedRows(25));
        ASSERT_EQ(r.pageCount(), int(c.pages.size()));
        EXPECT_EQ(r.grandSums.value(QStringLiteral("amount")).toLongLong(), 325);
        for (size_t i = 0; i < c.pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const LaidOutPage& page = r.pages[i];
            const Expected& e = c.pages[i];
            EXPECT_EQ(page.number, int(i + 1));
            EXPECT_EQ(page.detailRows, e.rows);
            EXPECT_EQ(page.pageSums.value(QStringLiteral("amount")).toLongLong(), e.pageSum);
            EXPECT_EQ(page.runningSums.value(QStringLiteral("amount")).toLongLong(), e.running);
            // Carried forward is the previous page's running sum, so it is 0 on page 1 and 55 on
            // page 2 when there is no title.
            EXPECT_EQ(page.carriedForward.value(QStringLiteral("amount")).toLongLong(), e.carried);
            // The rows count aggregate, taken per page, equals the detail rows placed on that
            // page.
            EXPECT_EQ(page.pageSums.value(QStringLiteral("rows")).toLongLong(), e.rows);
            // The header repeats with the carried-forward total and the page number.
            EXPECT_EQ(page.texts(BandKind::ColumnHeader),
                      (QStringList{kCarried, QString::number(e.carried), QString::number(i + 1)}));
            // The footer prints the page's own sum and the running sum.
            EXPECT_EQ(page.texts(BandKind::PageFooter),
                      (QStringList{QString::number(e.pageSum), QString::number(e.running)}));
            const QStringList details = page.texts(BandKind::Detail);
            // Guards the index into details on the next line.
            ASSERT_FALSE(details.isEmpty());
            EXPECT_EQ(details[1], e.firstName);  // row number, name, amount
            // Nothing of the body runs into the page footer, and the footer sits on the margin.
            EXPECT_LE(bottomOf(page, BandKind::Detail), topOf(page, BandKind::PageFooter) + 1e-6);
            // The sheet is 140 mm with a 10 mm bottom margin, so the footer ends at 130 mm even on
            // a short last page.
            EXPECT_NEAR(bottomOf(page, BandKind::PageFooter), 130, 1e-6);
            // Only the first page of the titled case has title texts.
            EXPECT_EQ(page.texts(BandKind::Title).isEmpty(), !(c.title && i == 0));
        }
        // The row number runs on over the pages, the title shows the grand count on page 1 and the
        // summary closes the last page.
        const QStringList last = r.pages.back().texts(BandKind::Detail);
        // Each detail row prints three texts, so the third from the end is the number of the last
        // row.
        EXPECT_EQ(last.at(last.size() - 3), QStringLiteral("25"));
        if (c.title) {
            EXPECT_TRUE(r.pages[0].texts(BandKind::Title).contains(QStringLiteral("25")));
        }
        EXPECT_EQ(r.pages.back().texts(BandKind::Summary), QStringList{QStringLiteral("325")});
    }
}

TEST(LayoutPass, ASummaryThatDoesNotFitGoesToAPageOfItsOwnAfterTheLastRows)
{
    // Ten rows fill the first page exactly.
    const LaidOutReport r = layOutReport(pagedLayout(false), numberedRows(10));
    // Row 10 uses up the last room on page 1, so the summary alone opens page 2. That page carries
    // 55 forward and has a page sum of 0.
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.pages[0].detailRows, 10);
    EXPECT_TRUE(r.pages[0].texts(BandKind::Summary).isEmpty());
    EXPECT_EQ(r.pages[1].texts(BandKind::Summary), QStringList{QStringLiteral("55")});
    EXPECT_EQ(r.pages[1].carriedForward.value(QStringLiteral("amount")).toLongLong(), 55);
    EXPECT_EQ(r.pages[1].pageSums.value(QStringLiteral("amount")).toLongLong(), 0);
}

// Prescriptions with their service lines: a header per prescription, a footer with the line count
// and the sums of amount times count, only for prescriptions of more than one line.
TEST(LayoutPass, GroupFootersOnlyForGroupsOfSeveralRowsAndTotalsOnlyMode)
{
    Rows rows;
    rows.columns = {QStringLiteral("radif"), QStringLiteral("tarefeh"), QStringLiteral("tedadgrafi")};
    const struct {
        int radif;
        qint64 tarefeh;
        QVariant count;
    } lines[] = {{7, 100, 2}, {7, 50, QVariant()}, {7, 10, 0}, {8, 1000, 3}, {9, 5, 1}, {9, 6, 4}};
    for (const auto& l : lines)
        rows.data.push_back({l.radif, l.tarefeh, l.count});

    ReportLayout l;
    l.page.paper = Paper::A4;
    Group prescription;
    prescription.key = column(QStringLiteral("radif"));
    // groupNumber counts groups from 1, so the headers read 1 7, 2 8, 3 9.
    prescription.header.lines = {BandLine::of({Cell::groupNumber(10), Cell::field(QStringLiteral("radif"), 20)})};
    prescription.footer.lines = {
        BandLine::of({Cell::text(QStringLiteral("مجموع:"), 20),
                      Cell::total(QStringLiteral("lines"), Scope::Group, 20),
                      Cell::total(QStringLiteral("amount"), Scope::Group, 30)})};
    // Prescription 8 has a single line, so its footer is left out, but its 3000 still reaches the
    // grand summary.
    prescription.footerOnlyWhenSeveralRows = true;
    l.groups = {prescription};
    l.detail.lines = {BandLine::of({Cell::computed(amountTimesCount(QStringLiteral("tarefeh"),
                                                                    QStringLiteral("tedadgrafi")),
                                                   30)})};
    l.summary.lines = {BandLine::of({Cell::total(QStringLiteral("amount"), Scope::Grand, 30)})};
    // The amount aggregate sums the same amountTimesCount expression that the detail cell prints,
    // so group footers agree with the detail lines.
    l.aggregates = {Aggregate::sum(QStringLiteral("amount"),
                                   amountTimesCount(QStringLiteral("tarefeh"), QStringLiteral("tedadgrafi"))),
                    Aggregate::count(QStringLiteral("lines"))};

    // The layout l is reused, so setVisible is set again on each pass. Hiding the detail removes
    // only its texts, while group bands, sums and the summary stay the same.
    for (bool detailShown : {true, false}) {
        SCOPED_TRACE(detailShown ? "detail shown" : "totals only");
        l.setVisible(BandKind::Detail, detailShown);
        const LaidOutReport r = layOutReport(l, rows);
        ASSERT_EQ(r.pageCount(), 1);
        const LaidOutPage& page = r.pages[0];
        EXPECT_EQ(page.texts(BandKind::GroupHeader),
                  (QStringList{"1", "7", "2", "8", "3", "9"}));
        // 100 x 2, 50 with no count, 10 with a count of 0; 1000 x 3 alone; 5 x 1 and 6 x 4.
        EXPECT_EQ(page.texts(BandKind::GroupFooter),
                  (QStringList{"مجموع:", "3", "260", "مجموع:", "2", "29"}));
        const QStringList details = {"200", "50", "10", "3000", "5", "24"};
        EXPECT_EQ(page.texts(BandKind::Detail), detailShown ? details : QStringList());
        // 260 + 3000 + 29 = 3289.
        EXPECT_EQ(page.texts(BandKind::Summary), QStringList{"3289"});
        EXPECT_EQ(page.pageSums.value(QStringLiteral("lines")).toLongLong(), 6);

        // Bands follow one another down the page in row order.
        double previous = -1;
        // Items are stored in placement order, so their tops never move back up the page.
        for (const PlacedItem& item : page.items) {
            EXPECT_GE(item.rect.top(), previous - 1e-6);
            previous = item.rect.top();
        }
    }
}

TEST(LayoutPass, LongTextWrapsAndItsLineGrows)
{
    const QString longName = QStringLiteral(
        "راديوگرافي قفسه سينه در دو نماي روبرو و نيمرخ با مقايسه سمت مقابل و گزارش كامل پزشك");
    Rows rows;
    rows.columns = {QStringLiteral("name"), QStringLiteral("code")};
    // A short name between two long ones shows both the grown height and the minimum row height.
    rows.data = {{longName, 1}, {QStringLiteral("كوتاه"), 2}, {longName, 3}};

    ReportLayout l;
    l.page.paper = Paper::A5;
    // Only the middle cell wraps; the third cell shows the same name unwrapped for comparison. 6
    // is the line's minimum height in mm.
    l.detail.lines = {BandLine::of({Cell::field(QStringLiteral("code"), 15).boxed(),
                                    Cell::field(QStringLiteral("name"), 40).boxed().wrap(),
                                    Cell::field(QStringLiteral("name"), 40).boxed()},
                                   6)};
    const LaidOutReport r = layOutReport(l, rows);
    ASSERT_EQ(r.pageCount(), 1);
    // Items come three per row. Index 1 is the wrapped cell of row 1, indexes 3 and 4 are the
    // first two cells of row 2, and index 6 opens row 3.
    std::vector<const PlacedItem*> items;
    for (const PlacedItem& item : r.pages[0].items)
        items.push_back(&item);
    // Three rows of three cells make nine items, all on one A5 page.
    ASSERT_EQ(items.size(), 9u);

    const PlacedItem& wrapped = *items[1];
    EXPECT_GE(wrapped.lines.size(), 3);
    EXPECT_EQ(wrapped.lines.join(QLatin1Char(' ')), longName);  // broken at the blanks, nothing lost
    EXPECT_EQ(items[2]->lines, QStringList{longName});          // a cell that does not wrap keeps one line
    // The whole line grows with the wrapped cell, so the boxes stay even.
    EXPECT_NEAR(wrapped.rect.height(), wrapped.lines.size() * wrapped.lineHeight + 1.0, 1e-6);
    EXPECT_GT(wrapped.rect.height(), 6);
    EXPECT_DOUBLE_EQ(items[0]->rect.height(), wrapped.rect.height());
    EXPECT_DOUBLE_EQ(items[2]->rect.height(), wrapped.rect.height());
    // A short name keeps the minimum height; the next row starts where the grown one ends.
    EXPECT_DOUBLE_EQ(items[4]->rect.height(), std::max(6.0, items[4]->lineHeight + 1.0));
    EXPECT_DOUBLE_EQ(items[3]->rect.top(), wrapped.rect.bottom());
    EXPECT_DOUBLE_EQ(items[6]->rect.top(), items[4]->rect.bottom());
    // Right to left: the first cell of a line is at the right margin.
    EXPECT_DOUBLE_EQ(items[0]->rect.right(), r.page.sizeMm().width() - 10);
    // Each further cell sits to the left of the one before, with no gap between them.
    EXPECT_DOUBLE_EQ(items[1]->rect.right(), items[0]->rect.left());
}

TEST(LayoutPass, EmptyDataPrintsTheFrameOrIsRefusedAsTheCallerSays)
{
    // The titled fixture with no rows: by default the frame still prints on one page, and the
    // summary shows a grand sum of 0.
    ReportLayout l = pagedLayout(true);
    const LaidOutReport printed = layOutReport(l, numberedRows(0));
    ASSERT_EQ(printed.pageCount(), 1);
    EXPECT_FALSE(printed.refused);
    EXPECT_FALSE(printed.pages[0].texts(BandKind::Title).isEmpty());
    EXPECT_FALSE(printed.pages[0].texts(BandKind::ColumnHeader).isEmpty());
    EXPECT_TRUE(printed.pages[0].texts(BandKind::Detail).isEmpty());
    EXPECT_EQ(printed.pages[0].texts(BandKind::Summary), QStringList{QStringLiteral("0")});

    // Refuse returns no pages and hands back the empty message instead. One row is enough for the
    // report to print again.
    l.whenEmpty = WhenEmpty::Refuse;
    l.emptyMessage = QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد");
    const LaidOutReport refused = layOutReport(l, numberedRows(0));
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.pageCount(), 0);
    EXPECT_EQ(refused.refusal, l.emptyMessage);
    EXPECT_FALSE(layOutReport(l, numberedRows(1)).refused);
}

TEST(LayoutPass, AmountTimesCountFallsBackToTheAmountWhenTheProductIsZero)
{
    struct Case {
        QVariant amount, count, expected;
    };
    // Traced cases: 100 x 0 and 100 x null give 100 because the product is zero or missing. Null x
    // 2 stays null and sums as 0. Text 70 x 3 converts to 210, and 2.5 x 2 keeps its fraction as
    // 5.0.
    const Case cases[] = {
        {qint64(100), 2, qint64(200)},   {qint64(100), 0, qint64(100)},     {qint64(100), QVariant(), qint64(100)},
        {QVariant(), 2, QVariant()},     {qint64(0), 5, qint64(0)},         {QStringLiteral("70"), QStringLiteral("3"), qint64(210)},
        {2.5, 2, 5.0},                   {-40, 2, qint64(-80)},
    };
    for (const Case& c : cases) {
        Rows rows;
        rows.columns = {QStringLiteral("a"), QStringLiteral("n")};
        rows.data = {{c.amount, c.count}};
        ReportLayout l;
        l.summary.lines = {BandLine::of({Cell::total(QStringLiteral("s"), Scope::Grand, 30).decimals(1)})};
        l.aggregates = {Aggregate::sum(QStringLiteral("s"), amountTimesCount(QStringLiteral("a"), QStringLiteral("n")))};
        const LaidOutReport r = layOutReport(l, rows);
        SCOPED_TRACE(c.amount.toString().toStdString() + " x " + c.count.toString().toStdString());
        const QVariant sum = r.grandSums.value(QStringLiteral("s"));
        EXPECT_EQ(sum.toDouble(), c.expected.isNull() ? 0.0 : c.expected.toDouble());
    }
}

// The Unicode left-to-right isolate and pop-directional-isolate marks, which printed texts put
// around runs that must keep left-to-right order.
const QString kLri(QChar(0x2066));
const QString kPdi(QChar(0x2069));

TEST(PrintedText, AmountsAreGroupedAndLeftToRightValuesIsolated)
{
    CellStyle plain;
    CellStyle money;
    money.amount = true;
    struct Case {
        QVariant value;
        bool amount;
        QString printed;
    };
    // Amount style adds thousands separators and plain style does not. Negatives and runs such as
    // 18×24, 03/12/30 and MRI are wrapped in the isolates. A null value prints empty, and a purely
    // right-to-left text is unchanged.
    const Case cases[] = {
        {qint64(1063860), true, QStringLiteral("1,063,860")},
        {qint64(999), true, QStringLiteral("999")},
        {qint64(0), true, QStringLiteral("0")},
        {qint64(-3000), true, kLri + QStringLiteral("-3,000") + kPdi},
        {1250000.0, true, QStringLiteral("1,250,000")},
        {QStringLiteral("45000"), true, QStringLiteral("45,000")},
        {QVariant(), true, QString()},
        // Counts, file numbers and codes stay plain; a negative one keeps its sign in front.
        {qint64(1063860), false, QStringLiteral("1063860")},
        {qint64(-3000), false, kLri + QStringLiteral("-3000") + kPdi},
        // Sizes, dates and Latin codes inside right-to-left text keep their order.
        {QStringLiteral("فيلم 18×24"), false, QStringLiteral("فيلم ") + kLri + QStringLiteral("18×24") + kPdi},
        {QStringLiteral("03/12/30"), false, kLri + QStringLiteral("03/12/30") + kPdi},
        {QStringLiteral("MRI مغز"), false, kLri + QStringLiteral("MRI") + kPdi + QStringLiteral(" مغز")},
        {QStringLiteral("جمجمه"), false, QStringLiteral("جمجمه")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printedText(c.value, c.amount ? money : plain), c.printed) << c.value.toString().toStdString();
}

TEST(PrintedText, FilesKeepPlainDigits)
{
    // formatValue is what CSV and the other files take: never grouped, never isolated.
    EXPECT_EQ(formatValue(qint64(1063860)), QStringLiteral("1063860"));
    EXPECT_EQ(formatValue(qint64(-3000)), QStringLiteral("-3000"));
    EXPECT_EQ(formatValue(QStringLiteral("18×24")), QStringLiteral("18×24"));
}

TEST(LayoutPass, LaidOutAmountsCarrySeparatorsAndLeftToRightValuesAreIsolated)
{
    Rows rows;
    rows.columns = {QStringLiteral("film"), QStringLiteral("c"), QStringLiteral("amount")};
    rows.data = {{QStringLiteral("فيلم 18×24"), qint64(1200), qint64(2500000)},
                 {QStringLiteral("فيلم 35×43"), qint64(3), qint64(-3000)}};
    ReportLayout l;
    l.page.paper = Paper::A4;
    // Only the amount column is styled as an amount, so the count 1200 prints plain while 2500000
    // becomes 2,500,000.
    l.detail.lines = {BandLine::of({Cell::field(QStringLiteral("film"), 60), Cell::field(QStringLiteral("c"), 20),
                                    Cell::field(QStringLiteral("amount"), 40).amount()})};
    l.summary.lines = {BandLine::of({Cell::total(QStringLiteral("c"), Scope::Grand, 20).at(60),
                                     Cell::total(QStringLiteral("amount"), Scope::Grand, 40).amount()})};
    l.aggregates = {Aggregate::sumOf(QStringLiteral("c")), Aggregate::sumOf(QStringLiteral("amount"))};
    const LaidOutReport r = layOutReport(l, rows);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pages[0].texts(BandKind::Detail),
              (QStringList{QStringLiteral("فيلم ") + kLri + QStringLiteral("18×24") + kPdi, QStringLiteral("1200"),
                           QStringLiteral("2,500,000"), QStringLiteral("فيلم ") + kLri + QStringLiteral("35×43") + kPdi,
                           QStringLiteral("3"), kLri + QStringLiteral("-3,000") + kPdi}));
    // 1200 + 3 = 1203 stays plain. 2500000 - 3000 = 2497000 is grouped and, being positive, not
    // isolated.
    EXPECT_EQ(r.pages[0].texts(BandKind::Summary), (QStringList{QStringLiteral("1203"), QStringLiteral("2,497,000")}));
}

}  // namespace
