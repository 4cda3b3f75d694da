#pragma once
// The main of a Google Benchmark binary that needs widgets: an offscreen
// QApplication around the benchmark run.
//     int main(int argc, char** argv) { return testsupport::runGuiBenchmarks(argc, argv); }

#include <QApplication>

#include <benchmark/benchmark.h>

namespace testsupport {

inline int runGuiBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace testsupport
