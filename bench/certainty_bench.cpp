// The certainty beside the division it qualifies, on the same input in the same process. Each
// benchmark times one certainty pass per iteration and reports, from medians of a few untimed runs:
//   division_ms   the unknown-count division alone
//   ratio         the pass's time over the division's
//   peak_MB       bytes the pass allocates at its peak (counted); division_peak_MB the division's;
//                 memory_ratio their quotient
//
// ProfileUnknown: the profile (forward and backward) on N = 1,000,000, ten series, count unknown.
// CountsUnknown: cost_by_count with W = 10 on the 1200 preset, ten series, count unknown.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/divide.h"
#include "algorithms/tables.h"
#include "bench/bench_support.h"

namespace quorvane::bench {
namespace {

double MedianMs(const std::function<void()>& work, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Report(benchmark::State& state, SeriesTask& task, const std::function<void()>& pass) {
    const auto divide = [&task] { benchmark::DoNotOptimize(DivideUnknown(task)); };
    const double divisionMs = MedianMs(divide, 3);
    const double passMs = MedianMs(pass, 3);
    const double divisionPeak = static_cast<double>(PeakBytesOf(divide));
    const double passPeak = static_cast<double>(PeakBytesOf(pass));
    state.counters["division_ms"] = divisionMs;
    state.counters["ratio"] = passMs / divisionMs;
    state.counters["peak_MB"] = passPeak / 1e6;
    state.counters["division_peak_MB"] = divisionPeak / 1e6;
    state.counters["memory_ratio"] = passPeak / divisionPeak;
}

void BM_CertaintyProfileUnknown(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    SeriesTask task;
    if (!Prepare(task, n, 10, MidCount(n))) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    DivideUnknown(task);
    const auto pass = [&task] { benchmark::DoNotOptimize(certainty::UnknownProfile(task, nullptr)); };
    for (auto _ : state) {
        pass();
    }
    Report(state, task, pass);
}
BENCHMARK(BM_CertaintyProfileUnknown)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CertaintyCountsUnknown(benchmark::State& state) {
    const int32_t counts = static_cast<int32_t>(state.range(0));
    SeriesTask task;
    if (!Prepare(task, 1200, 10, MidCount(1200))) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    DivideUnknown(task);
    const int32_t m = task.Estimation.FragCount;
    const int32_t lo = std::max(10, m - counts);
    const int32_t hi = std::min(task.KMax, m + counts);
    const auto pass = [&] { benchmark::DoNotOptimize(certainty::CostByCount(task, lo, hi, nullptr)); };
    for (auto _ : state) {
        pass();
    }
    Report(state, task, pass);
    state.SetLabel("M=" + std::to_string(m) + " counts " + std::to_string(lo) + ".." + std::to_string(hi));
}
BENCHMARK(BM_CertaintyCountsUnknown)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvane::bench
