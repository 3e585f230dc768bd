// The reception screen on a centre's years of work: from Enter on a typed file number to the
// patient, the file's lines and the totals shown. Runs offscreen on the database of
// bench_database (RADIOLOGY_BENCH_CONFIG, or an embedded one in bench-radiology/).

#include "bench_database.h"

#include "reception/ui/reception_form.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "bench_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

void BM_EnterOnFileNumberToTotals(benchmark::State& state)
{
    std::unique_ptr<Database> db = openBenchDatabase();
    Session session(*db);
    if (!loadSessionSettings(session)) {
        state.SkipWithError("settings");
        return;
    }
    session.TaminCodes = *loadTaminCodes(*db);
    session.CurrentUserCode = 1;
    const qint64 files = db->scalar("SELECT max(rid) FROM register")->toLongLong();

    Tpaziresh_pasokh form(session);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        state.SkipWithError("the form did not become active");
        return;
    }
    auto* fileNumber = form.findChild<QLineEdit*>(QStringLiteral("sh_parvandeh"));
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("family"));
    QRandomGenerator rng(9);
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(&form, Qt::Key_F4);  // new patient: the focus goes to the group
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        fileNumber->clear();
        QTest::keyClicks(fileNumber, QString::number(1 + rng.bounded(quint64(files))));
        state.ResumeTiming();
        QTest::keyClick(fileNumber, Qt::Key_Return);
        QApplication::processEvents();
        state.PauseTiming();
        if (name->text().isEmpty())
            state.SkipWithError("no patient was shown");
        rows += grid->model() ? grid->model()->rowCount() : 0;
        state.ResumeTiming();
    }
    state.counters["grid_rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

}  // namespace

// Each iteration pauses the clock to type the number, which the time-based count does not see:
// a fixed count keeps the run short.
BENCHMARK(BM_EnterOnFileNumberToTotals)->Unit(benchmark::kMicrosecond)->Iterations(40);

int main(int argc, char** argv)
{
    return runBenchmarks<QApplication>(argc, argv, true);
}
