// The results picture of a run of 1,000,000 samples painted by a real QPainter on a QImage of
// 1600 x 1000 pixels: what a repaint of the whole view costs. A program of its own, so
// quorvane_bench needs no Qt.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <sstream>

#include "bench/paint_bench_support.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "run/run_request.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/run_picture.h"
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

// Save Picture as PNG: the results and summary painted on an image of the window's size and
// encoded, for the 1200 preset and for 100,000 samples (the file write itself is left out).
void BM_SavePicturePng(benchmark::State& state) {
    RunRequest request;
    request.Pattern = {3, 11, 7, 19, 2};
    request.Noise = 30;
    request.Seed = 20261214;
    if (state.range(0) == 0) {
        request.Params = kPreset1200;
        request.Known = true;
    } else {
        request.Params = kParamsAnother;
        request.Geometry = SeriesParams{115, 99845, 99980, 40, 135};
    }
    std::ostringstream diag;
    const RunResult result = ExecuteRun(request, diag, MemoryBudgetBytes());
    const auto run = RecordCompletedRun(result.Task, result.Outcome, request.Known, request.Params);
    for (auto _ : state) {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        {
            QtSurface surface(&image);
            PaintRunPicture(surface, *run, PictureContent::ResultsAndSummary);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.size());
    }
}

BENCHMARK(BM_SavePicturePng)->ArgName("n100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
