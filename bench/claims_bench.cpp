// The month-end claim on a centre's years of work (the reception benchmarks' database: 300,000
// files, 700,000 radiology lines over a year): the tag claim file of one insurer for a month
// (about 3,700 prescriptions), next to the bare statements that read the same rows and write them
// to a file as they come (the floor the engine sets).
//
//   RADIOLOGY_BENCH_CONFIG=/path/ci.cnf claims_bench     (default: an embedded database)

#include "bench_database.h"

#include "claims/claim_export.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace claims;

namespace {

// Opened, and filled on a first run, once on the first call; both benchmarks share it.
Database& bench()
{
    static std::unique_ptr<Database> db = openBenchDatabase();
    return *db;
}

// The month both benchmarks claim, as yy/mm/dd text compared as strings; filled dates use days 01
// to 28, so all of the month's filled rows fall inside.
const QString kFrom = QStringLiteral("04/02/01");
const QString kTo = QStringLiteral("04/02/31");

// Both modalities, dated by print date, for insurer 1 alone.
ClaimRequest month()
{
    ClaimRequest r;
    r.modality = Modality::Both;
    r.basis = DateBasis::Print;
    r.from = kFrom;
    r.to = kTo;
    r.insurers = {1};
    return r;
}

void BM_BareClaimQueries(benchmark::State& state)
{
    Database& db = bench();
    QTemporaryDir dir;
    qint64 prescriptions = 0, lines = 0;
    for (auto _ : state) {
        // Reads the prescriptions by delivery date and insurer 1, then every radiology line by
        // print date with its service name, both held in full before anything is written.
        auto rows = db.query(QStringLiteral("SELECT radif, rid, ins_code, deliv_date, visit_date, sdate, etebar_date, "
                                            "no_bimeh, noe_bimary, gorooh, page_nos, doc_id_no, pezeshk, name, family, "
                                            "shm_s, shm_b, tot_price FROM veventsradiomamo WHERE deliv_date >= ? AND "
                                            "deliv_date <= ? AND ins_code IN (?) ORDER BY noe_bimary, gorooh, "
                                            "deliv_date, radif"),
                             {kFrom, kTo, 1});
        auto services = db.query(QStringLiteral("SELECT e.rid, e.radif, e.service, s.name, s.num, e.tarefeh, "
                                                "e.pardakhtibimeh, e.sahmp, e.tedadgrafi FROM eventsradio e "
                                                "LEFT JOIN services s ON s.code = e.service "
                                                "WHERE e.datep >= ? AND e.datep <= ? ORDER BY e.rid, e.radif, e.row"),
                                 {kFrom, kTo});
        if (!rows || !services) {
            state.SkipWithError("query failed");
            return;
        }
        // WriteOnly truncates, so each iteration writes a fresh file.
        QFile out(dir.filePath(QStringLiteral("bare.txt")));
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write");
            return;
        }
        // Each row goes out as its cells' text joined by tabs, UTF-8 encoded and ended with CRLF.
        for (const Rows* read : {&*rows, &*services})
            for (const QVariantList& row : read->data) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << v.toString();
                out.write(cells.join(QLatin1Char('\t')).toUtf8() + "\r\n");
            }
        // The counters report the sizes read in the last iteration.
        prescriptions = rows->size();
        lines = services->size();
    }
    state.counters["prescriptions"] = double(prescriptions);
    state.counters["lines_read"] = double(lines);
}
// Three timed iterations, reported in milliseconds.
BENCHMARK(BM_BareClaimQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TagClaimFile(benchmark::State& state)
{
    Database& db = bench();
    // The claim file and its folder argument both point into a temporary directory removed when
    // the benchmark returns.
    QTemporaryDir dir;
    int prescriptions = 0;
    for (auto _ : state) {
        auto written = claim_export::writeTagFile(db, month(), QStringLiteral("14"), dir.filePath("claim.txt"),
                                                  dir.path());
        if (!written) {
            state.SkipWithError(qPrintable(written.message()));
            return;
        }
        prescriptions = written->totals.prescriptions;
    }
    state.counters["prescriptions"] = double(prescriptions);
}
BENCHMARK(BM_TagClaimFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// A QCoreApplication suffices: neither benchmark uses fonts or widgets.
int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
