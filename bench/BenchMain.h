#pragma once
// The main of a benchmark that needs a Qt application: offscreen unless a platform is named, then every
// benchmark of the file.

#include <QApplication>
#include <benchmark/benchmark.h>

namespace bench {

template <class App = QApplication> int RunWithApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
