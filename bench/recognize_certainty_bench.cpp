// The certainty of a recognized word beside what it is set against, in the same process, on
// N = 100,000 samples, TMin 40, TMax 135, all 21 letters allowed, the count known or not, with
// W = 10 counts either side or without the cost by count (counts 0):
//   Free      the free form (switch price 0), beside the given word of 10 letters' certainty;
//   Length10  a word of 10 letters, beside the same.
// Counters: time_ratio (the open word's certainty / the given word's), over_recognition (the
// certainty / the recognition it certifies), peak_MB and given_peak_MB (counted allocations).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/divide.h"
#include "algorithms/recognize.h"
#include "algorithms/trace_store.h"
#include "bench/bench_support.h"
#include "core/series_task.h"

namespace quorvane::bench {
namespace {

constexpr int32_t kSamples = 100000;
constexpr int32_t kWordLength = 10;

SeriesTask& Input() {
    static SeriesTask task;
    static const bool ready = Prepare(task, kSamples, kWordLength, MidCount(kSamples));
    (void)ready;
    return task;
}

void OpenWordCertainty(benchmark::State& state, OpenWord open) {
    SeriesTask& task = Input();
    if (task.N != kSamples) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    const bool known = state.range(0) != 0;
    const std::optional<int32_t> counts =
        state.range(1) > 0 ? std::optional<int32_t>(static_cast<int32_t>(state.range(1))) : std::nullopt;
    std::vector<int32_t> letters;
    if (!CheckOpenWord(open, task.Alphabet->LetterCount, letters).empty()) {
        state.SkipWithError("refused word");
        return;
    }
    SeriesTask given = CopyTask(task);
    std::ostringstream diag;
    const int64_t givenCost = known ? DivideKnown(given, diag) : DivideUnknown(given);
    KeptTrace::Release();
    const auto givenWork = [&] {
        benchmark::DoNotOptimize(ComputeCertainty(given, known, givenCost, counts).Profile.data());
    };
    const double givenSeconds = MedianSeconds(givenWork, 3);
    const double givenPeak = static_cast<double>(PeakBytesOf(givenWork));
    Recognition read;
    const double recognitionSeconds = MedianSeconds([&] { read = Recognize(task, known, open, letters); }, 1);
    const auto work = [&] {
        benchmark::DoNotOptimize(RecognizeCertainty(task, known, open, letters, read, counts).Profile.data());
    };
    const double peak = static_cast<double>(PeakBytesOf(work));
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    state.counters["time_ratio"] = median / givenSeconds;
    state.counters["over_recognition"] = median / recognitionSeconds;
    state.counters["given_ms"] = givenSeconds * 1e3;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["given_peak_MB"] = givenPeak / 1e6;
}

void BM_RecognizeCertaintyFree(benchmark::State& state) {
    OpenWord open;
    open.Kind = OpenWord::Form::Free;
    OpenWordCertainty(state, open);
}
BENCHMARK(BM_RecognizeCertaintyFree)
    ->ArgNames({"known", "counts"})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_RecognizeCertaintyLength10(benchmark::State& state) {
    OpenWord open;
    open.Length = kWordLength;
    OpenWordCertainty(state, open);
}
BENCHMARK(BM_RecognizeCertaintyLength10)
    ->ArgNames({"known", "counts"})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace quorvane::bench
