// Reception on a centre's years of work (300,000 files, 1,000,000 lines): saving a line with a new
// and with an existing patient, next to the bare transaction that writes the same rows (the floor
// the engine sets), and loading a file with its prescription and totals, next to the bare indexed
// reads of the same rows.
//
//   RADIOLOGY_BENCH_CONFIG=/path/ci.cnf admission_bench     (default: an embedded database)
//   admission_bench --benchmark_filter=DemoAdmissions       (radiology demo --admissions 100000)

#include "bench_database.h"

#include "reception/admission_store.h"
#include "reception/demo_admissions.h"
#include "reception/patient_account.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using reception::ServiceGroup;

namespace {

// Shared by every benchmark here: the bench database, a session over it, and files, the highest
// rid in register when the desk was built, which bounds the random file numbers drawn below.
struct Desk {
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;
    qint64 files = 0;
};

Desk& desk()
{
    // Built once on the first call, so the database is opened (and filled on a first run) before
    // the first benchmark and shared by the rest. Saves need the session's settings, TaminCodes
    // and a user code; settings that fail to load end the process.
    static Desk d = [] {
        Desk d;
        d.db = openBenchDatabase();
        d.session = std::make_unique<Session>(*d.db);
        if (!loadSessionSettings(*d.session))
            std::exit(1);
        d.session->TaminCodes = *loadTaminCodes(*d.db);
        d.session->CurrentUserCode = 1;
        // Read once, so rows added by the save benchmarks later in the same run do not raise it.
        d.files = d.db->scalar("SELECT max(rid) FROM register")->toLongLong();
        return d;
    }();
    return d;
}

// The form every save starts from: a radiology line for insurer 2 with films 1 and 2, all its
// dates set to today, and the lowest active radiology service code. fileNumber is left unset.
AdmissionForm lineForm(Session& s)
{
    AdmissionForm f;
    f.group = ServiceGroup::Radiology;
    f.insurerCode = "2";
    f.insNo = {"12345678", "0000", "00", "00"};
    f.name = QStringLiteral("مريم");
    f.family = QStringLiteral("نمونه‌زاده");
    f.prescriptionKind = 0;
    f.doctorCode = "1";
    f.doctorName = QStringLiteral("پزشک نمونه");
    f.councilNumber = "90001";
    f.specialty = "1";
    f.admissionDate = s.Today;
    f.prescriptionDate = s.Today;
    f.printDate = s.Today;
    auto service = s.db().scalar("SELECT min(code) FROM services WHERE tcode = 1 AND active = 1");
    f.serviceCode = service->toString();
    f.count = "1";
    f.films = {1, 2};
    return f;
}

// One single-row transaction per iteration, the floor for a write. The rows are deleted once after
// the run; every filled line has stime '11:00', so the stime IS NULL test keeps them out of the
// delete even when the date matches.
void BM_BareInsertOfOneLine(benchmark::State& state)
{
    Database& db = *desk().db;
    for (auto _ : state) {
        Status s = db.transaction([](Database& tx) -> Status {
            auto r = tx.exec("INSERT INTO eventsradio (rid, radif, tservice, service, sdate, tarefeh) "
                             "VALUES (1, 1, 1, 1, '04/01/01', 1)");
            return r ? Status::success() : r.status();
        });
        if (!s)
            state.SkipWithError(qPrintable(s.message()));
    }
    db.exec("DELETE FROM eventsradio WHERE rid = 1 AND radif = 1 AND tarefeh = 1 AND sdate = '04/01/01' AND stime IS NULL");
}

// The floor of a save: one transaction that draws the prescription number and writes exactly the
// rows a save writes (with a new patient, the file's register and bimar rows; then the line with
// every column the save fills, and its two films), through statements prepared once. The rows
// are copies of those the save itself wrote; the engine's own work for them (indexes, the name
// index's triggers) is part of the floor.
void bareSave(benchmark::State& state, bool newPatient)
{
    Desk& d = desk();
    AdmissionStore store(*d.session);
    // One real save, untimed; the line it writes supplies the values every timed transaction
    // copies.
    const AdmissionOutcome first = store.save(lineForm(*d.session));
    if (!first.ok()) {
        state.SkipWithError(qPrintable(first.errors.value(0).message()));
        return;
    }
    const QSqlDatabase handle = d.db->handle();
    QSqlQuery saved(handle);
    saved.exec(QStringLiteral("SELECT * FROM eventsradio WHERE row = (SELECT max(row) FROM eventsradio)"));
    if (!saved.next()) {
        state.SkipWithError("no saved line");
        return;
    }
    QStringList names, marks;
    QVariantList values;
    const QSqlRecord rec = saved.record();
    // Keeps each column the save filled: row is left for the engine to number, nulls are left out
    // so the copy keeps them null, and group is quoted because it is an SQL keyword.
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i) == QLatin1String("row") || saved.value(i).isNull())
            continue;
        names << (rec.fieldName(i) == QLatin1String("group") ? QStringLiteral("\"group\"") : rec.fieldName(i));
        marks << QStringLiteral("?");
        values << saved.value(i);
    }
    // Where the newly drawn prescription number is bound in place of the saved one; with no radif
    // value this is -1 and every value is bound as saved.
    const int radif = names.indexOf(QStringLiteral("radif"));
    QSqlQuery serial(handle), line(handle), film(handle), begin(handle), commit(handle), file(handle), patient(handle);
    file.prepare(QStringLiteral("INSERT INTO register (rid, pid, ins_code, from_date, from_hour, bimar_kind, tarkhis) "
                                "VALUES (?, ?, 2, ?, '10:00', 1, 0)"));
    patient.prepare(QStringLiteral("INSERT INTO bimar (pid_s, name, paznum, family) VALUES (?, ?, 1, ?)"));
    // New files start a million above the highest pid: with max(pid) 300,000 the first new patient
    // is 1,300,001, used as rid, pid and pid_s alike.
    qint64 nextFile = d.db->scalar("SELECT max(pid) FROM register")->toLongLong() + 1000000;
    // Draws and returns the prescription number in one statement; a null counter starts at 1.
    serial.prepare(QStringLiteral("UPDATE ts_s SET tserial = COALESCE(tserial, 0) + 1 RETURNING tserial"));
    line.prepare(QStringLiteral("INSERT INTO eventsradio (%1) VALUES (%2)")
                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    film.prepare(QStringLiteral("INSERT INTO film_ezafeh_r (radif, date, time, code_film, code_service, bastary) "
                                "VALUES (?, ?, ?, ?, ?, 1)"));
    // BEGIN IMMEDIATE takes SQLite's write lock at the start, so the transaction cannot fail later
    // while upgrading from a read lock.
    const QString beginText = d.db->isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    for (auto _ : state) {
        bool ok = begin.exec(beginText);
        if (newPatient) {
            const qint64 number = ++nextFile;
            file.bindValue(0, number);
            file.bindValue(1, number);
            file.bindValue(2, values.at(names.indexOf(QStringLiteral("sdate"))));
            patient.bindValue(0, number);
            patient.bindValue(1, QStringLiteral("مريم"));
            patient.bindValue(2, QStringLiteral("نمونه‌زاده"));
            ok = ok && file.exec() && patient.exec();
        }
        // The && chain stops running statements after the first failure; finish() frees the
        // serial's result before the line insert uses the connection.
        ok = ok && serial.exec() && serial.next();
        const QVariant number = serial.value(0);
        serial.finish();
        for (int i = 0; ok && i < values.size(); ++i)
            line.bindValue(i, i == radif ? number : values.at(i));
        ok = ok && line.exec();
        // Two film rows, matching lineForm's films, keyed by the new prescription number and
        // naming the line's service.
        for (int code : {1, 2}) {
            film.bindValue(0, number);
            film.bindValue(1, values.at(names.indexOf(QStringLiteral("sdate"))));
            film.bindValue(2, QStringLiteral("10:00"));
            film.bindValue(3, code);
            film.bindValue(4, values.at(names.indexOf(QStringLiteral("service"))));
            ok = ok && film.exec();
        }
        ok = ok && commit.exec(QStringLiteral("COMMIT"));
        // A failed step rolls back through a fresh query and ends the benchmark rather than going
        // on inside a broken transaction.
        if (!ok) {
            state.SkipWithError("bare save failed");
            QSqlQuery(handle).exec(QStringLiteral("ROLLBACK"));
            return;
        }
    }
}

void BM_BareSaveTransaction(benchmark::State& state) { bareSave(state, false); }
void BM_BareSaveTransactionWithNewPatient(benchmark::State& state) { bareSave(state, true); }

void BM_SaveLineWithNewPatient(benchmark::State& state)
{
    Desk& d = desk();
    AdmissionStore store(*d.session);
    const AdmissionForm f = lineForm(*d.session);
    for (auto _ : state) {
        AdmissionOutcome out = store.save(f);
        if (!out.ok())
            state.SkipWithError(qPrintable(out.errors.value(0).message()));
    }
}

void BM_SaveLineForExistingPatient(benchmark::State& state)
{
    Desk& d = desk();
    AdmissionStore store(*d.session);
    AdmissionForm f = lineForm(*d.session);
    // Seed 3 repeats the same files on every run. bounded(files) yields 0..files-1, so file
    // numbers run 1..files, e.g. 1..300,000 on a freshly filled database.
    QRandomGenerator rng(3);
    for (auto _ : state) {
        // The returning patient's names as the reception shows them from the file.
        state.PauseTiming();
        f.fileNumber = QString::number(1 + rng.bounded(quint64(d.files)));
        // If the file fails to load, the previous iteration's names stay in the form.
        if (auto shown = store.LoadAdmission(f.fileNumber)) {
            f.name = shown->name;
            f.family = shown->family;
        }
        state.ResumeTiming();
        AdmissionOutcome out = store.save(f);
        if (!out.ok())
            state.SkipWithError(qPrintable(out.errors.value(0).message()));
    }
}

// What leaving the file number does: the file, its lines for the grid, the account, the totals.
void BM_LoadFileWithTotals(benchmark::State& state)
{
    Desk& d = desk();
    AdmissionStore store(*d.session);
    // Seed 5, as in BM_BareFileReads, so both benchmarks visit the same files in the same order
    // and their times compare directly.
    QRandomGenerator rng(5);
    for (auto _ : state) {
        const QString file = QString::number(1 + rng.bounded(quint64(d.files)));
        auto loaded = store.LoadAdmission(file);
        auto lines = store.fileLines(ServiceGroup::Radiology, file.toLongLong());
        auto account = RefreshPatientAccount(*d.db, ServiceGroup::Radiology, file.toLongLong());
        // RefreshTotals gets the first line's prescription number, or empty text when there are no
        // lines or the first has no prescription.
        const QString radif = lines && !lines->empty() && lines->front().prescription
                                  ? QString::number(*lines->front().prescription)
                                  : QString();
        auto totals = store.RefreshTotals(ServiceGroup::Radiology, file, radif);
        if (!loaded || !lines || !account || !totals)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(totals);
    }
}

// The floor of loading a file: the bare indexed reads of the same rows (the patient, the file's
// lines, its payments), through statements prepared once.
void BM_BareFileReads(benchmark::State& state)
{
    Desk& d = desk();
    const QSqlDatabase handle = d.db->handle();
    QSqlQuery patient(handle), lines(handle), paid(handle);
    // Forward-only results need not be kept for scrolling back, the cheapest way to step through
    // rows.
    for (QSqlQuery* q : {&patient, &lines, &paid})
        q->setForwardOnly(true);
    patient.prepare(QStringLiteral("SELECT r.rid, r.ins_code, r.ins_no, r.insnotamin, r.bimar_kind, r.tarkhis, "
                                   "b.name, b.family FROM register r JOIN bimar b ON b.pid_s = r.pid WHERE r.rid = ?"));
    lines.prepare(QStringLiteral("SELECT e.*, s.name FROM eventsradio e LEFT JOIN services s ON s.code = e.service "
                                 "WHERE e.rid = ? ORDER BY e.radif, e.row"));
    paid.prepare(QStringLiteral("SELECT sum(mab_naghd + mab_bon + mab_check - barghasht) FROM d_pardakht "
                                "WHERE rid = ? AND tservice = 1"));
    QRandomGenerator rng(5);
    qint64 rows = 0;
    for (auto _ : state) {
        const qint64 file = 1 + qint64(rng.bounded(quint64(d.files)));
        // Every row of the three reads is stepped through and counted; finish() frees each result
        // before its query is bound again.
        for (QSqlQuery* q : {&patient, &lines, &paid}) {
            q->bindValue(0, file);
            if (!q->exec()) {
                state.SkipWithError("bare read failed");
                return;
            }
            while (q->next())
                ++rows;
            q->finish();
        }
    }
    benchmark::DoNotOptimize(rows);
}

void BM_DemoAdmissions(benchmark::State& state)
{
    Desk& d = desk();
    for (auto _ : state) {
        // state.range(0) is the registered 100,000; a failing stopped status skips the run,
        // otherwise the written lines become a counter.
        const DemoAdmissionsReport report = addDemoAdmissions(*d.session, int(state.range(0)), 500, 11);
        if (!report.stopped)
            state.SkipWithError(qPrintable(report.stopped.message()));
        else
            state.counters["lines"] = report.lines;
    }
}

}  // namespace

BENCHMARK(BM_BareInsertOfOneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSaveTransaction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSaveTransactionWithNewPatient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLineWithNewPatient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLineForExistingPatient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFileWithTotals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFileReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoAdmissions)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // No benchmark here draws anything, so QCoreApplication is enough.
    return runBenchmarks<QCoreApplication>(argc, argv);
}
