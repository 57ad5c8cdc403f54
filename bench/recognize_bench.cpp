// The divisions that choose the word against the given-word division on the same input, each
// benchmark timing the recognition and, in the same process, the given-word division it is set
// beside (median of a few untimed runs), on N = 1,000,000 samples, TMin 40, TMax 135, the count
// unknown, all 21 letters allowed:
//   Free      any run of letters (switch price 0), beside the given word of S = 10 letters;
//   Length10  a word of 10 letters, beside the given word of the same 10 letters.
// Counters: time_ratio (recognition / given word), peak_MB of the recognition and
// given_peak_MB of the given word (counted allocations), memory_ratio their quotient.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/recognize.h"
#include "algorithms/trace_store.h"
#include "bench/bench_support.h"
#include "core/series_task.h"

namespace quorvane::bench {
namespace {

constexpr int32_t kSamples = 1000000;
constexpr int32_t kWordLength = 10;

SeriesTask& Input() {
    static SeriesTask task;
    static const bool ready = Prepare(task, kSamples, kWordLength, MidCount(kSamples));
    (void)ready;
    return task;
}

void Recognition(benchmark::State& state, OpenWord open) {
    SeriesTask& task = Input();
    if (task.N != kSamples) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    std::vector<int32_t> letters;
    if (!CheckOpenWord(open, task.Alphabet->LetterCount, letters).empty()) {
        state.SkipWithError("refused word");
        return;
    }
    const auto given = [&task] { benchmark::DoNotOptimize(DivideUnknown(task)); };
    const auto recognize = [&] { benchmark::DoNotOptimize(Recognize(task, false, open, letters).Cost); };
    const double givenSeconds = MedianSeconds(given, 3);
    KeptTrace::Release();
    const double givenPeak = static_cast<double>(PeakBytesOf(given));
    KeptTrace::Release();
    const double peak = static_cast<double>(PeakBytesOf(recognize));
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        recognize();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["time_ratio"] = seconds[seconds.size() / 2] / givenSeconds;
    state.counters["given_ms"] = givenSeconds * 1e3;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["given_peak_MB"] = givenPeak / 1e6;
    state.counters["memory_ratio"] = peak / givenPeak;
}

void BM_RecognizeFree(benchmark::State& state) {
    OpenWord open;
    open.Kind = OpenWord::Form::Free;
    Recognition(state, open);
}
BENCHMARK(BM_RecognizeFree)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RecognizeLength10(benchmark::State& state) {
    OpenWord open;
    open.Length = kWordLength;
    Recognition(state, open);
}
BENCHMARK(BM_RecognizeLength10)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace quorvane::bench
