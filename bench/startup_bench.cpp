// From the program's start to its log-in window shown (offscreen), next to the floor the toolkit
// sets: a bare Qt Widgets program that shows one empty window. Each run is a new process; the
// program ends itself once the window is up (RADIOLOGY_QUIT_AT_LOGIN=1), before it connects.
//
//   startup_bench        (finds radiology and bare_window beside it in the build folder)

#include "bench_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString beside(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Starts the program and waits for its line on standard output; the time to that line. The
// processor time the program used (to its end, just after) is counted too: on a busy machine the
// time to the window is mostly waiting for a processor.
void timeToWindow(benchmark::State& state, const QString& program)
{
    double cpu = 0;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RADIOLOGY_QUIT_AT_LOGIN"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::tempPath());
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        bool shown = false;
        while (!shown && p.waitForReadyRead(10000))
            shown = p.readAllStandardOutput().contains("shown");
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuBefore = childCpuSeconds();
        p.waitForFinished(10000);
        cpu += childCpuSeconds() - cpuBefore;
        if (!shown) {
            state.SkipWithError(qPrintable(QStringLiteral("no window from ") + program));
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_StartToLogInWindow(benchmark::State& state) { timeToWindow(state, beside(QStringLiteral("../radiology"))); }
void BM_StartToBareWindow(benchmark::State& state) { timeToWindow(state, beside(QStringLiteral("bare_window"))); }

}  // namespace

BENCHMARK(BM_StartToLogInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
