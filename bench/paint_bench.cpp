// The results picture of a run of 1,000,000 samples, drawn whole and zoomed, onto the recording
// surface of the tests: the painter's own cost, without a toolkit.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/paint_bench_support.h"
#include "run/completed_run.h"
#include "tests/support/recording_surface.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/time_ruler.h"

namespace quorvane::bench {
namespace {

void BM_ResultsPictureRecording(benchmark::State& state) {
    const SeriesTask& task = MillionSampleRun();
    const int64_t shown = state.range(0);
    const SampleRange visible = shown == 0 ? WholeSequence(task.N) : SampleRange{400000, 400000 + shown - 1};
    std::size_t primitives = 1 << 16;
    for (auto _ : state) {
        testing::RecordingSurface surface(kPictureWidth, kPictureHeight);
        // Room made up front, so the vector's growth is not taken for the painter's work.
        surface.primitives.reserve(primitives);
        PaintResults(surface, task, visible);
        primitives = surface.primitives.size();
        benchmark::DoNotOptimize(surface.primitives.data());
    }
    state.counters["primitives"] = static_cast<double>(primitives);
}

BENCHMARK(BM_ResultsPictureRecording)->ArgName("shown")->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

/** A run of n samples as the window holds it: with its block extremes, the estimation the truth. */
const SeriesTask& SummarisedRun(int32_t n) {
    static std::map<int32_t, std::unique_ptr<SeriesTask>> runs;
    std::unique_ptr<SeriesTask>& run = runs[n];
    if (!run) {
        run = std::make_unique<SeriesTask>();
        if (!Prepare(*run, n, 5, MidCount(n))) run->N = 0;
        run->Estimation = run->Unobservable;
        AddExtremes(*run);
    }
    return *run;
}

// The window's picture of a long run with everything added: the estimated samples over the
// Observable plot and the rulers in samples and seconds. Its cost should not follow N.
void BM_ResultsPictureWithOverlayAndRulers(benchmark::State& state) {
    const SeriesTask& task = SummarisedRun(static_cast<int32_t>(state.range(0)));
    const int64_t shown = state.range(1);
    const int64_t from = task.N / 2;
    const SampleRange visible = shown == 0 ? WholeSequence(task.N) : SampleRange{from, from + shown - 1};
    for (auto _ : state) {
        testing::RecordingSurface surface(kPictureWidth, kPictureHeight);
        surface.primitives.reserve(1 << 16);
        PaintResultsWithRulers(surface, task, visible, ResultsLook{true}, SampleTiming{16000, 80});
        benchmark::DoNotOptimize(surface.primitives.data());
    }
}

BENCHMARK(BM_ResultsPictureWithOverlayAndRulers)
    ->ArgNames({"n", "shown"})
    ->Args({1000000, 0})
    ->Args({10000000, 0})
    ->Args({1000000, 10000})
    ->Args({10000000, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench
