// From the program's start to its log-in window shown (offscreen), next to the floor the toolkit
// sets: a bare Qt Widgets program that shows one empty window. Each run is a new process; the
// program ends itself once the window is up (RADIOLOGY_QUIT_AT_LOGIN=1), before it connects.
//
//   startup_bench        (finds radiology and bare_window beside it in the build folder)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

QString beside(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

// Starts the program and waits for its line on standard output; the time to that line.
void timeToWindow(benchmark::State& state, const QString& program)
{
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
        p.waitForFinished(10000);
        if (!shown) {
            state.SkipWithError(qPrintable(QStringLiteral("no window from ") + program));
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartToLogInWindow(benchmark::State& state) { timeToWindow(state, beside(QStringLiteral("../radiology"))); }
void BM_StartToBareWindow(benchmark::State& state) { timeToWindow(state, beside(QStringLiteral("bare_window"))); }

}  // namespace

BENCHMARK(BM_StartToLogInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
