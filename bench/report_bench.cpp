// The money lists on a centre's years of work (the reception benchmarks' database: 700,000
// radiology lines over a year, a third of their prescriptions paid once): the income list by
// insurer and the debtor list of a month to a PDF, each next to the bare statement that reads and
// groups the same rows and writes them to a file (the floor the engine sets).
//
//   RADIOLOGY_BENCH_CONFIG=/path/ci.cnf report_bench     (default: an embedded database)

#include "bench_database.h"

#include "printing/report_output.h"
#include "reports/income_lists.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "bench_main.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Both the lists, through month(), and the bare statements read this same span, so each list and
// its floor cover the same rows.
const QString kFrom = QStringLiteral("04/02/01");
const QString kTo = QStringLiteral("04/02/31");

// The first caller pays for opening the database and loading the settings. bare() calls it before
// its loop, but toPdf() calls it inside its timed loop, so a PDF benchmark run alone counts that
// cost in its first iteration.
Session& session()
{
    // Declared before s so it is built first. Statics are destroyed in reverse order, so it also
    // outlives the Session that holds it.
    static std::unique_ptr<Database> db = [] {
        // The NOT EXISTS guard below makes the inserts repeatable. On a database reused across
        // runs, an item already present with version 1 is left alone, and only a missing one is
        // added.
        auto opened = openBenchDatabase();
        // The bench lines name tariff items of their own; put them in the book, so the income
        // list reads every line as a centre's would.
        for (const char* item : {"700100", "700200"})
            if (auto r = opened->exec("INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, rvuverjen) "
                                      "SELECT ?, 'bench', 2, 3, 1 WHERE NOT EXISTS (SELECT 1 FROM tbl_rvu_total "
                                      "WHERE rvu_code = ? AND rvuverjen = 1)",
                                      {QString::fromLatin1(item), QString::fromLatin1(item)});
                !r) {
                // A failed insert ends the process with status 1 before any benchmark runs.
                std::fprintf(stderr, "report bench: %s\n", qPrintable(r.message()));
                std::exit(1);
            }
        return opened;
    }();
    // Building the session fails the same way when its settings cannot be loaded, so no list runs
    // on a session without them.
    static std::unique_ptr<Session> s = [] {
        auto made = std::make_unique<Session>(*db);
        if (auto settings = loadSessionSettings(*made); !settings) {
            std::fprintf(stderr, "report bench: %s\n", qPrintable(settings.message()));
            std::exit(1);
        }
        return made;
    }();
    return *s;
}

// Both lists use the same radiology month on the admission basis. The last member is left empty.
income_lists::Request month()
{
    return {{kFrom, kTo, reports::Basis::Admission}, income_lists::Modality::Radiology, std::nullopt};
}

// Each iteration runs the given list over the shared session and writes its pages to the same file
// path, so the time covers both building the report and writing the PDF. A failure in either step
// skips the benchmark with that step's message.
void toPdf(benchmark::State& state, Result<reports::Run> (*list)(Session&, const income_lists::Request&))
{
    QTemporaryDir dir;
    qint64 rows = 0, pages = 0;
    for (auto _ : state) {
        auto run = list(session(), month());
        if (!run) {
            state.SkipWithError(qPrintable(run.message()));
            return;
        }
        if (Status s = report::writePdf(run->pages, dir.filePath(QStringLiteral("list.pdf")), run->title); !s) {
            state.SkipWithError(qPrintable(s.message()));
            return;
        }
        // These counters hold the last iteration's counts, not a sum; every iteration reads the
        // same month.
        rows = run->rows.size();
        pages = qint64(run->pages.pages.size());
    }
    state.counters["rows"] = double(rows);
    state.counters["pages"] = double(pages);
}

// This is the floor for the lists. Each iteration runs the statement, turns every value to text,
// and writes the rows comma-joined to a file. The time therefore covers reading, converting and
// writing, with no layout.
void bare(benchmark::State& state, const QString& sql, const QVariantList& values)
{
    Database& db = session().db();
    QTemporaryDir dir;
    qint64 rows = 0;
    for (auto _ : state) {
        auto read = db.query(sql, values);
        if (!read) {
            state.SkipWithError(qPrintable(read.message()));
            return;
        }
        // Opening for writing truncates the previous iteration's file. The file is closed when out
        // leaves scope at the end of the iteration, inside the timed loop.
        QFile out(dir.filePath(QStringLiteral("bare.csv")));
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write");
            return;
        }
        for (const QVariantList& row : read->data) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out.write(cells.join(QLatin1Char(',')).toUtf8() + "\n");
        }
        rows = read->size();
    }
    state.counters["rows"] = double(rows);
}

// This groups the month's lines by the register's insurer. Each amount is multiplied by the line's
// count, with a null count taken as 1. For example, a 150000 tariff adds 300000 with a count of 2
// and 150000 with null; takhfifmab is summed as it stands. The inner join to tbl_rvu_total drops
// any line whose tariff item and version have no row.
void BM_BareIncomeQuery(benchmark::State& state)
{
    bare(state,
         QStringLiteral("SELECT b.ins_code, count(*), sum(COALESCE(a.tedadgrafi, 1)), "
                        "sum(a.tarefeh * COALESCE(a.tedadgrafi, 1)), sum(r.prounit * COALESCE(a.tedadgrafi, 1)), "
                        "sum(r.techunit * COALESCE(a.tedadgrafi, 1)), sum(a.pardakhtibimeh * COALESCE(a.tedadgrafi, 1)), "
                        "sum(a.pardakhtibimar * COALESCE(a.tedadgrafi, 1)), sum(a.takhfifmab) "
                        "FROM eventsradio a JOIN register b ON b.rid = a.rid "
                        "JOIN tbl_rvu_total r ON r.rvu_code = a.rvucode AND r.rvuverjen = a.rvuverjen "
                        "WHERE a.sdate >= ? AND a.sdate <= ? GROUP BY b.ins_code"),
         {kFrom, kTo});
}
BENCHMARK(BM_BareIncomeQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IncomeListToPdf(benchmark::State& state) { toPdf(state, income_lists::income); }
BENCHMARK(BM_IncomeListToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// This finds each prescription's patient share for the month and sets it against that month's
// payments with tservice 1. Paid is check plus bon plus cash, minus barghasht. A share of 400000
// is dropped when paid is 400000, and kept when paid is 300000 or there is no payment. Payments
// are grouped and joined on radif alone.
void BM_BareDebtorQuery(benchmark::State& state)
{
    bare(state,
         QStringLiteral("SELECT a.radif, a.rid, a.par_bimar, b.paid FROM (SELECT radif, rid, "
                        "sum(pardakhtibimar * COALESCE(tedadgrafi, 1)) AS par_bimar FROM eventsradio "
                        "WHERE sdate >= ? AND sdate <= ? GROUP BY radif, rid) a LEFT JOIN (SELECT radif, "
                        "sum(mab_check + mab_bon + mab_naghd - barghasht) AS paid FROM d_pardakht WHERE tservice = 1 "
                        "AND pardate >= ? AND pardate <= ? GROUP BY radif) b ON b.radif = a.radif "
                        "WHERE a.par_bimar <> 0 AND (b.paid IS NULL OR a.par_bimar <> b.paid)"),
         {kFrom, kTo, kFrom, kTo});
}
BENCHMARK(BM_BareDebtorQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DebtorListToPdf(benchmark::State& state) { toPdf(state, income_lists::debtors); }
BENCHMARK(BM_DebtorListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv, true);
}
