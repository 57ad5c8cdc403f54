// What a real signal's model costs over the generated one: local costs with ten variants of every
// letter (five gains at two stretches), the whole unknown-count division with them, and the
// running median of a baseline. Each variant benchmark also measures today's work on the same
// sequence alongside and reports the ratio, times_today.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/local_costs.h"
#include "bench/bench_support.h"
#include "core/alphabet.h"
#include "core/background.h"
#include "core/kernel_set.h"
#include "core/letter_variants.h"

namespace quorvane {
namespace {

// Five gains at two stretches: letters of 20 samples become 16 and 24 long.
VariantRule TenVariants() {
    VariantRule rule;
    rule.Gains = {0.5, 0.75, 1, 1.25, 1.5};
    rule.Stretches = {0.8, 1.2};
    return rule;
}

// The benchmark programs' run data, and the same sequence with every letter's ten variants.
bool PrepareBoth(SeriesTask& today, SeriesTask& varied, int32_t n, int32_t series) {
    if (!bench::Prepare(today, n, series, 0) || !bench::Prepare(varied, n, series, 0)) {
        return false;
    }
    if (!ApplyVariants(*varied.Alphabet, SingleTakes(*varied.Alphabet), TenVariants())) {
        return false;
    }
    varied.SetGeometry(n, kPresetTMin, kPresetTMax, varied.Alphabet->LetterLength);
    return true;
}

// Every series' costs over all positions, 1024 at a time side by side, as the unknown-count
// division asks for them.
void AllColumns(const SeriesTask& task, std::vector<int64_t>& out) {
    const std::span<const int32_t> y = CostSamples(task);
    const int64_t largest = LargestSample(y);
    const int32_t rows = task.N - task.FragLen + 1;
    const int32_t series = task.Pattern->Count;
    constexpr int32_t kBlock = 1024;
    out.resize(static_cast<std::size_t>(kBlock) * static_cast<std::size_t>(series));
    const std::vector<PositionRange> ranges(static_cast<std::size_t>(series), PositionRange{0, rows - 1});
    for (int32_t from = 0; from < rows; from += kBlock) {
        const int32_t to = std::min(from + kBlock, rows) - 1;
        LocalCostColumns(task, y, ranges.data(), from, to, out.data(), kBlock, largest);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_VariantLocalCosts(benchmark::State& state) {
    SeriesTask today;
    SeriesTask varied;
    if (!PrepareBoth(today, varied, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)))) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    std::vector<int64_t> out;
    for (auto _ : state) {
        AllColumns(varied, out);
        benchmark::ClobberMemory();
    }
    const double base = bench::MedianSeconds([&] { AllColumns(today, out); }, 5);
    const double with = bench::MedianSeconds([&] { AllColumns(varied, out); }, 5);
    state.counters["today_ms"] = base * 1e3;
    state.counters["times_today"] = with / base;
    state.SetLabel(KernelSetName(ActiveKernelSet()));
}

void BM_VariantDivideUnknown(benchmark::State& state) {
    SeriesTask today;
    SeriesTask varied;
    if (!PrepareBoth(today, varied, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)))) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DivideUnknown(varied));
    }
    const double base = bench::MedianSeconds([&] { benchmark::DoNotOptimize(DivideUnknown(today)); }, 3);
    const double with = bench::MedianSeconds([&] { benchmark::DoNotOptimize(DivideUnknown(varied)); }, 3);
    state.counters["today_ms"] = base * 1e3;
    state.counters["times_today"] = with / base;
}

void BM_RunningMedian(benchmark::State& state) {
    SeriesTask task;
    if (!bench::Prepare(task, static_cast<int32_t>(state.range(0)), 3, 0)) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunningMedian(task.Observable.Samples, state.range(1)).data());
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_VariantLocalCosts)->Args({1000000, 10})->ArgNames({"N", "S"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariantDivideUnknown)->Args({1000000, 10})->ArgNames({"N", "S"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunningMedian)
    ->Args({1000000, 217})
    ->Args({1000000, 511})
    ->Args({1000000, 513})
    ->Args({1000000, 4001})
    ->Args({1000000, 0})
    ->ArgNames({"N", "W"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane
