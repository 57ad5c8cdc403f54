// The results picture of a run of 1,000,000 samples, drawn whole and zoomed, onto the recording
// surface of the tests: the painter's own cost, without a toolkit.

#include <benchmark/benchmark.h>

#include "bench/paint_bench_support.h"
#include "tests/support/recording_surface.h"
#include "ui/paint/results_picture.h"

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

}  // namespace
}  // namespace quorvane::bench
