// The results picture of a run of 1,000,000 samples painted by a real QPainter on a QImage of
// 1600 x 1000 pixels: what a repaint of the whole view costs. A program of its own, so
// quorvane_bench needs no Qt.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "bench/paint_bench_support.h"
#include "ui/paint/results_picture.h"
#include "ui/qt_surface.h"

namespace quorvane::bench {
namespace {

void BM_ResultsPictureQPainter(benchmark::State& state) {
    const SeriesTask& task = MillionSampleRun();
    const int64_t shown = state.range(0);
    const SampleRange visible = shown == 0 ? WholeSequence(task.N) : SampleRange{400000, 400000 + shown - 1};
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QtSurface surface(&image);
        PaintResults(surface, task, visible);
    }
    benchmark::DoNotOptimize(image.constBits());
}

BENCHMARK(BM_ResultsPictureQPainter)->ArgName("shown")->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench

int main(int argc, char** argv) {
    // Text needs a font database, which needs an application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
