// Laying out a 5,000-row list into 100 A4 pages, and writing it to a PDF file.

#include "printing/layout_pass.h"
#include "printing/report_output.h"
#include "bench_main.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace report;

namespace {

// Admission lines as a claim list prints them: names, an insurance number, a date, amounts.
Rows claimLines(int count)
{
    // Row i takes names[i % 5], families[i % 4] and graphies[i % 4], so the mix of name, family
    // and service repeats every 20 rows.
    static const QStringList names = {QStringLiteral("محمد"), QStringLiteral("زهرا"), QStringLiteral("علي"),
                                      QStringLiteral("فاطمه"), QStringLiteral("حسين")};
    static const QStringList families = {QStringLiteral("احمدي"), QStringLiteral("كريمي"),
                                         QStringLiteral("حسيني"), QStringLiteral("رضايي")};
    static const QStringList graphies = {QStringLiteral("راديوگرافي قفسه سينه"),
                                         QStringLiteral("سونوگرافي شكم و لگن"), QStringLiteral("ماموگرافي دو طرفه"),
                                         QStringLiteral("راديوگرافي ستون فقرات كمري")};
    Rows rows;
    // The values pushed below follow this column order. The layout's field cells, totals and
    // aggregates refer to these names.
    rows.columns = {QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("no_bimeh"),
                    QStringLiteral("daten"), QStringLiteral("geraphy_name"), QStringLiteral("tarefeh"),
                    QStringLiteral("tedadgrafi"), QStringLiteral("pardakhtibimeh"), QStringLiteral("sahmp")};
    rows.data.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The tariff cycles through 37 values, from 150000 to 150000 + 36 × 12500 = 600000. The
        // insurer's share is the integer 7/10 and the patient's share is the rest, so the two
        // always add up to the tariff. For i = 1: 162500 splits into 113750 and 48750. The count
        // cycles 0, 1, 2, and the day cycles 1 to 28, padded: i = 30 gives "03/05/03".
        const qint64 tariff = 150000 + (i % 37) * 12500;
        rows.data.push_back({names[i % names.size()], families[i % families.size()],
                             QString::number(1234567890LL + i * 7), QStringLiteral("03/05/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                             graphies[i % graphies.size()], tariff, qint64(i % 3), tariff * 7 / 10,
                             tariff - tariff * 7 / 10});
    }
    return rows;
}

// 277 mm of A4 height: a 13 mm header and a 12 mm footer leave room for 50 rows of 5 mm.
ReportLayout claimList()
{
    ReportLayout l;
    l.basePointSize = 7;
    // The header's boxed titles have the same widths as the detail cells: 12 + 25 + 25 + 25 + 15 +
    // 40 + 16 + 16 + 16 = 190. The title line carries the tarefeh total from the previous page and
    // the page number.
    l.pageHeader.lines = {
        BandLine::of({Cell::text(QStringLiteral("ليست بيمه"), 60).bold(), Cell::text(QStringLiteral("نقل از صفحه قبل:"), 30),
                      Cell::total(QStringLiteral("tarefeh"), Scope::CarriedForward, 30),
                      Cell::text(QStringLiteral("شماره صفحه:"), 25), Cell::pageNumber(15)},
                     6),
        BandLine::ruleLine(1),
        BandLine::of({Cell::text(QStringLiteral("رديف"), 12).boxed(), Cell::text(QStringLiteral("نام"), 25).boxed(),
                      Cell::text(QStringLiteral("نام خانوادگي"), 25).boxed(),
                      Cell::text(QStringLiteral("شماره بيمه شده"), 25).boxed(),
                      Cell::text(QStringLiteral("تاريخ"), 15).boxed(), Cell::text(QStringLiteral("نام گرافي"), 40).boxed(),
                      Cell::text(QStringLiteral("مبلغ كل"), 16).boxed(), Cell::text(QStringLiteral("سهم سازمان"), 16).boxed(),
                      Cell::text(QStringLiteral("سهم بيمار"), 16).boxed()},
                     6)};
    // The detail's amount cell and the tarefeh aggregate share this one value, so the printed
    // column and its totals come from the same computation.
    const RowValue amount = amountTimesCount(QStringLiteral("tarefeh"), QStringLiteral("tedadgrafi"));
    // Only the service-name cell is marked wrap(); every other detail cell is a single boxed
    // field, the row number or the computed amount.
    l.detail.lines = {BandLine::of({Cell::rowNumber(12).boxed(), Cell::field(QStringLiteral("name"), 25).boxed(),
                                    Cell::field(QStringLiteral("family"), 25).boxed(),
                                    Cell::field(QStringLiteral("no_bimeh"), 25).boxed(),
                                    Cell::field(QStringLiteral("daten"), 15).boxed(),
                                    Cell::field(QStringLiteral("geraphy_name"), 40).boxed().wrap(),
                                    Cell::computed(amount, 16).boxed(),
                                    Cell::field(QStringLiteral("pardakhtibimeh"), 16).boxed(),
                                    Cell::field(QStringLiteral("sahmp"), 16).boxed()},
                                   5)};
    // The first footer line shows this page's totals and the second the running totals, for the
    // three columns named in the aggregates below. Neither line is given a height.
    l.pageFooter.lines = {
        BandLine::of({Cell::text(QStringLiteral("مجموع اين صفحه:"), 40), Cell::total(QStringLiteral("tarefeh"), Scope::Page, 30),
                      Cell::total(QStringLiteral("pardakhtibimeh"), Scope::Page, 30),
                      Cell::total(QStringLiteral("sahmp"), Scope::Page, 30)}),
        BandLine::of({Cell::text(QStringLiteral("جمع كل مبلغ كل:"), 40), Cell::total(QStringLiteral("tarefeh"), Scope::Running, 30),
                      Cell::total(QStringLiteral("pardakhtibimeh"), Scope::Running, 30),
                      Cell::total(QStringLiteral("sahmp"), Scope::Running, 30)})};
    // The tarefeh aggregate sums the computed amount. The two shares sum their columns directly.
    l.aggregates = {Aggregate::sum(QStringLiteral("tarefeh"), amount), Aggregate::sumOf(QStringLiteral("pardakhtibimeh")),
                    Aggregate::sumOf(QStringLiteral("sahmp"))};
    return l;
}

// Rows and layout are built once before the loop, so only layOutReport is timed. DoNotOptimize
// keeps the result's page count from being discarded.
void BM_LayOut(benchmark::State& state)
{
    const Rows rows = claimLines(int(state.range(0)));
    const ReportLayout layout = claimList();
    int pages = 0;
    for (auto _ : state) {
        const LaidOutReport r = layOutReport(layout, rows);
        pages = r.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
// Arg(5000) becomes state.range(0), the number of rows built.
BENCHMARK(BM_LayOut)->Arg(5000)->Unit(benchmark::kMillisecond);

// Each iteration lays out again and overwrites one PDF path, so the time is layout plus writing.
// Subtracting BM_LayOut's time gives the cost of the PDF. On a failed write the loop stops, but
// the page counter is still set.
void BM_LayOutAndWritePdf(benchmark::State& state)
{
    const Rows rows = claimLines(int(state.range(0)));
    const ReportLayout layout = claimList();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const LaidOutReport r = layOutReport(layout, rows);
        pages = r.pageCount();
        if (!writePdf(r, path)) {
            state.SkipWithError("the PDF was not written");
            break;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayOutAndWritePdf)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

// The application is a QGuiApplication, as in report_bench, before the layout and PDF benchmarks
// run.
int main(int argc, char** argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv, true);
}
