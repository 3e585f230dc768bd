#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

// The main of every benchmark program: the Qt application of the kind its work needs
// (QCoreApplication; QGuiApplication or QApplication where fonts or widgets are used, on the
// offscreen platform unless another is set), then the benchmarks registered in the program.
// An option Google Benchmark does not know stops the run rather than being ignored.
template <class Application>
int runBenchmarks(int argc, char** argv, bool offscreen = false)
{
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
