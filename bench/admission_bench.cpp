// Reception on a centre's years of work (300,000 files, 1,000,000 lines): saving a line with a new
// and with an existing patient, next to the bare insert of one line in its own transaction (the
// floor the engine sets), and loading a file with its prescription and totals.
//
//   RADIOLOGY_BENCH_CONFIG=/path/ci.cnf admission_bench     (default: an embedded database)
//   admission_bench --benchmark_filter=DemoAdmissions       (radiology demo --admissions 100000)

#include "bench_database.h"

#include "reception/admission_store.h"
#include "reception/demo_admissions.h"
#include "reception/patient_account.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using reception::ServiceGroup;

namespace {

struct Desk {
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;
    qint64 files = 0;
};

Desk& desk()
{
    static Desk d = [] {
        Desk d;
        d.db = openBenchDatabase();
        d.session = std::make_unique<Session>(*d.db);
        if (!loadSessionSettings(*d.session))
            std::exit(1);
        d.session->TaminCodes = *loadTaminCodes(*d.db);
        d.session->CurrentUserCode = 1;
        d.files = d.db->scalar("SELECT max(rid) FROM register")->toLongLong();
        return d;
    }();
    return d;
}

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
    QRandomGenerator rng(3);
    for (auto _ : state) {
        f.fileNumber = QString::number(1 + rng.bounded(quint64(d.files)));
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
    QRandomGenerator rng(5);
    for (auto _ : state) {
        const QString file = QString::number(1 + rng.bounded(quint64(d.files)));
        auto loaded = store.LoadAdmission(file);
        auto lines = store.fileLines(ServiceGroup::Radiology, file.toLongLong());
        auto account = RefreshPatientAccount(*d.db, ServiceGroup::Radiology, file.toLongLong());
        const QString radif = lines && !lines->empty() && lines->front().prescription
                                  ? QString::number(*lines->front().prescription)
                                  : QString();
        auto totals = store.RefreshTotals(ServiceGroup::Radiology, file, radif);
        if (!loaded || !lines || !account || !totals)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(totals);
    }
}

void BM_DemoAdmissions(benchmark::State& state)
{
    Desk& d = desk();
    for (auto _ : state) {
        const DemoAdmissionsReport report = addDemoAdmissions(*d.session, int(state.range(0)), 500, 11);
        if (!report.stopped)
            state.SkipWithError(qPrintable(report.stopped.message()));
        else
            state.counters["lines"] = report.lines;
    }
}

}  // namespace

BENCHMARK(BM_BareInsertOfOneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLineWithNewPatient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLineForExistingPatient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFileWithTotals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoAdmissions)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
