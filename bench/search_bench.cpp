// The front desk's search by family name on a centre's years of work (the reception benchmarks'
// database: 300,000 patients, every other one typed with the Arabic yeh and kaf, about 60 patients
// to a family name): typed from the start of the name and as a part from its middle, each next to
// the floor the engine sets, the lookup in the name index alone (SQLite: the FTS5 trigram table;
// PostgreSQL: the pg_trgm index on the searched form).
//
//   RADIOLOGY_BENCH_CONFIG=/path/ci.cnf search_bench     (default: an embedded database)

#include "bench_database.h"

#include "database/search_index.h"
#include "reception/patient_search.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

Database& bench()
{
    static std::unique_ptr<Database> db = openBenchDatabase();
    return *db;
}

// A family name of the bench database, typed with today's keyboard: whole from its start, or a
// part from its middle.
QString typed(QRandomGenerator& rng, bool fromStart)
{
    const QString number = QString::number(1000 + rng.bounded(3999));
    return (fromStart ? QStringLiteral("نیکوکار ") : QStringLiteral("کوکار ")) + number;
}

void search(benchmark::State& state, bool fromStart)
{
    Database& db = bench();
    QRandomGenerator rng(7);
    qint64 found = 0;
    for (auto _ : state) {
        PatientSearch::ByName request;
        request.family = typed(rng, fromStart);
        auto rows = PatientSearch(db).byName(request);
        if (!rows) {
            state.SkipWithError(qPrintable(rows.message()));
            return;
        }
        found += qint64(rows->size());
    }
    state.counters["files"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void floor(benchmark::State& state, bool fromStart)
{
    Database& db = bench();
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    q.prepare(db.isPostgres() ? QStringLiteral("SELECT pid_s FROM bimar WHERE %1 LIKE ?")
                                    .arg(search_index::searchedForm(QStringLiteral("family")))
                              : QStringLiteral("SELECT rowid FROM bimar_search WHERE bimar_search MATCH ?"));
    QRandomGenerator rng(7);
    qint64 found = 0;
    for (auto _ : state) {
        const QString text = typed(rng, fromStart);
        q.bindValue(0, db.isPostgres() ? QLatin1Char('%') + text + QLatin1Char('%')
                                       : search_index::matchQuery(QStringLiteral("family"), text));
        if (!q.exec()) {
            state.SkipWithError("index lookup failed");
            return;
        }
        while (q.next())
            ++found;
        q.finish();
    }
    state.counters["files"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void BM_SearchFromTheStart(benchmark::State& state) { search(state, true); }
void BM_SearchAPart(benchmark::State& state) { search(state, false); }
void BM_IndexLookupFromTheStart(benchmark::State& state) { floor(state, true); }
void BM_IndexLookupAPart(benchmark::State& state) { floor(state, false); }

}  // namespace

BENCHMARK(BM_SearchFromTheStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexLookupFromTheStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexLookupAPart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
