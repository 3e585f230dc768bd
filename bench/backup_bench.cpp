// Backing up and restoring a centre's years of work (the bench database of bench_database.h), next
// to the bare copy each engine offers: a plain copy of the database file on the embedded engine,
// pg_dump and pg_restore by hand on a server. The engine is the one the bench's connection file
// names; the benchmarks of the other engine are skipped.

#include "bench_database.h"

#include "database/backup.h"
#include "database/postgres_backup.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

Database& bench()
{
    static std::unique_ptr<Database> db = openBenchDatabase();
    return *db;
}

// Backup files go into a folder beside the bench database, removed at the end.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir(QDir::current().filePath(QStringLiteral("backup-bench-XXXXXX")));
    return dir;
}

QString scratchFile(const QString& name) { return QDir(scratch().path()).filePath(name); }

void report(benchmark::State& state, qint64 bytes)
{
    state.counters["MB"] = double(bytes) / (1 << 20);
}

bool runTool(benchmark::State& state, const QString& name, const QStringList& args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(postgres_backup::tool(name), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        state.SkipWithError(qPrintable(name + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError())));
        return false;
    }
    return true;
}

void BM_Backup(benchmark::State& state)
{
    Database& db = bench();
    const QString target = scratchFile(QStringLiteral("bench.bak"));
    for (auto _ : state) {
        auto written = backup::write(db, target);
        if (!written) {
            state.SkipWithError(qPrintable(written.message()));
            return;
        }
        report(state, written->bytes);
    }
}

// Puts the same data back each time; the safety backup of the data replaced is part of the work.
void BM_Restore(benchmark::State& state)
{
    Database& db = bench();
    const QString source = scratchFile(QStringLiteral("source.bak"));
    if (!QFileInfo::exists(source)) {
        auto written = backup::write(db, source);
        if (!written) {
            state.SkipWithError(qPrintable(written.message()));
            return;
        }
    }
    const QString safetyFolder = scratchFile(QStringLiteral("safety"));
    QDir().mkpath(safetyFolder);
    for (auto _ : state) {
        auto restored = backup::restore(db, source, safetyFolder);
        if (!restored) {
            state.SkipWithError(qPrintable(restored.message()));
            return;
        }
        state.PauseTiming();
        report(state, QFileInfo(source).size());
        QFile::remove(restored->safetyBackup);
        state.ResumeTiming();
    }
}

// The embedded engine: a plain copy of the database file (not consistent while desks write).
void BM_PlainFileCopy(benchmark::State& state)
{
    Database& db = bench();
    if (db.isPostgres()) {
        state.SkipWithError("the embedded engine's baseline");
        return;
    }
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString target = scratchFile(QStringLiteral("plain.copy"));
    for (auto _ : state) {
        QFile::remove(target);
        if (!QFile::copy(db.config().sqliteFile, target)) {
            state.SkipWithError("copy failed");
            return;
        }
        report(state, QFileInfo(target).size());
    }
}

void BM_BarePgDump(benchmark::State& state)
{
    Database& db = bench();
    if (!db.isPostgres()) {
        state.SkipWithError("the server's baseline");
        return;
    }
    const QString target = scratchFile(QStringLiteral("bare.dump"));
    for (auto _ : state) {
        if (!runTool(state, QStringLiteral("pg_dump"),
                     {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + target,
                      QStringLiteral("--dbname=") + postgres_backup::connectionString(db.config())}))
            return;
        report(state, QFileInfo(target).size());
    }
}

void BM_BarePgRestore(benchmark::State& state)
{
    Database& db = bench();
    if (!db.isPostgres()) {
        state.SkipWithError("the server's baseline");
        return;
    }
    const QString source = scratchFile(QStringLiteral("bare-source.dump"));
    if (!QFileInfo::exists(source)
        && !runTool(state, QStringLiteral("pg_dump"),
                    {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + source,
                     QStringLiteral("--dbname=") + postgres_backup::connectionString(db.config())}))
        return;
    db.close();
    for (auto _ : state) {
        if (!runTool(state, QStringLiteral("pg_restore"),
                     {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("--clean"),
                      QStringLiteral("--if-exists"), QStringLiteral("--no-owner"), QStringLiteral("--no-password"),
                      QStringLiteral("--dbname=") + postgres_backup::connectionString(db.config()), source}))
            break;
        report(state, QFileInfo(source).size());
    }
    db.reopen();
}

}  // namespace

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePgDump)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePgRestore)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
