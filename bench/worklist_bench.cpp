// A day's modality worklist on a centre's years of work (the reception benchmarks' database:
// 300,000 files, 1,000,000 lines): 300 lines waiting on one day (200 radiology, 50 mammography,
// 50 sonography), read by the worklist's store and answered as DICOM data sets, next to the bare
// statements that read the same rows (the floor the engine sets). The day's lines are added on the
// first run, on a date the generated years leave empty, and reused afterwards.
//
//   RADIOLOGY_BENCH_CONFIG=/path/ci.cnf worklist_bench     (default: an embedded database)

#include "bench_database.h"

#include "shell/shamsi_date.h"
#include "worklist/worklist_dicom.h"
#include "worklist/worklist_store.h"
#include "bench_main.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// 31 Shahrivar 1404: the generated lines fall on days 1 to 28 of each month only.
const QString kDay = QStringLiteral("04/06/31");
const QDate kToday = toMiladi({1404, 6, 31});
constexpr int kItems = 300;

Database& bench()
{
    static std::unique_ptr<Database> db = [] {
        auto opened = openBenchDatabase();
        auto there = opened->scalar(QStringLiteral("SELECT count(*) FROM eventsradio WHERE sdate = ?"), {kDay});
        auto sono = opened->scalar(QStringLiteral("SELECT count(*) FROM eventssono WHERE sdate = ?"), {kDay});
        if (!there || !sono) {
            std::fprintf(stderr, "cannot read the bench database\n");
            std::exit(1);
        }
        if (there->toInt() + sono->toInt() == 0) {
            Status s = opened->transaction([](Database& tx) -> Status {
                for (int i = 0; i < kItems; ++i) {
                    const bool sonography = i % 6 == 5;
                    const bool mammography = i % 6 == 4;
                    const qint64 file = 1 + (qint64(i) * 997) % 300000;
                    const QString table = sonography ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
                    auto done = tx.exec(QStringLiteral("INSERT INTO %1 (rid, radif, tservice, service, sdate, stime, "
                                                       "sen, sex, r_s_m, code_pezeshk) "
                                                       "SELECT ?, ?, ?, MIN(code), ?, ?, ?, ?, ?, 1 FROM services "
                                                       "WHERE tcode = ?")
                                            .arg(table),
                                        {file, 9000000 + i, sonography ? 2 : 1, kDay,
                                         QStringLiteral("%1:%2").arg(8 + i / 30, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')),
                                         20 + i % 60, 1 + i % 2, mammography ? 1 : 0, sonography ? 2 : 1});
                    if (!done)
                        return done.status();
                }
                return Status::success();
            });
            if (!s) {
                std::fprintf(stderr, "%s\n", qPrintable(s.message()));
                std::exit(1);
            }
        }
        return opened;
    }();
    return *db;
}

// The rows the worklist reads, by the plainest statements: the day's unanswered lines with their
// patient, service and doctor.
void BM_BareDayQuery(benchmark::State& state)
{
    Database& db = bench();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* table : {"eventsradio", "eventssono"}) {
            auto r = db.query(QStringLiteral("SELECT e.row, e.rid, e.radif, e.service, e.tservice, e.r_s_m, e.sdate, "
                                             "e.stime, e.sen, e.sex, e.pezeshk, b.name, b.family, s.name, d.family, "
                                             "d.name_khali FROM %1 e JOIN register r ON r.rid = e.rid "
                                             "JOIN bimar b ON b.pid_s = r.pid LEFT JOIN services s ON s.code = e.service "
                                             "LEFT JOIN rs_doctors d ON d.code = e.code_pezeshk "
                                             "WHERE e.sdate = ? AND e.pasokh IS NULL")
                                  .arg(QLatin1String(table)),
                              {kDay});
            if (!r) {
                state.SkipWithError(qPrintable(r.message()));
                return;
            }
            rows += r->size();
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BareDayQuery)->Unit(benchmark::kMillisecond);

// The worklist's store: every key bound, each group's lines, the dates converted.
void BM_WorklistStoreDay(benchmark::State& state)
{
    WorklistStore store(bench(), WorklistOptions{});
    size_t items = 0;
    for (auto _ : state) {
        auto found = store.find({}, kToday);
        if (!found) {
            state.SkipWithError(qPrintable(found.message()));
            return;
        }
        items = found->size();
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_WorklistStoreDay)->Unit(benchmark::kMillisecond);

// What a device's query for the day costs the service short of the network: the store, and one
// answer data set per item for a usual set of return keys.
void BM_WorklistDayAnswer(benchmark::State& state)
{
    WorklistStore store(bench(), WorklistOptions{});
    DcmDataset request;
    for (const DcmTagKey& key : {DCM_PatientName, DCM_PatientID, DCM_PatientBirthDate, DCM_PatientSex, DCM_PatientAge,
                                 DCM_AccessionNumber, DCM_ReferringPhysicianName, DCM_RequestedProcedureDescription,
                                 DCM_RequestedProcedureID, DCM_StudyInstanceUID})
        request.insertEmptyElement(key);
    DcmItem* step = nullptr;
    request.findOrCreateSequenceItem(DCM_ScheduledProcedureStepSequence, step, -2);
    step->putAndInsertString(DCM_Modality, "");
    step->putAndInsertString(DCM_ScheduledProcedureStepStartDate, qPrintable(kToday.toString("yyyyMMdd")));
    step->putAndInsertString(DCM_ScheduledProcedureStepStartTime, "");
    step->putAndInsertString(DCM_ScheduledProcedureStepDescription, "");
    size_t answers = 0;
    for (auto _ : state) {
        auto filter = worklist_dicom::filterOf(request);
        auto found = store.find(*filter, kToday);
        if (!found) {
            state.SkipWithError(qPrintable(found.message()));
            return;
        }
        answers = 0;
        for (const WorklistItem& item : *found) {
            auto answer = worklist_dicom::answerFor(request, item, false);
            benchmark::DoNotOptimize(answer.get());
            ++answers;
        }
    }
    state.counters["answers"] = double(answers);
}
BENCHMARK(BM_WorklistDayAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
