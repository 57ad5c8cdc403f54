// Both divisions, fast and straightforward, on the same inputs. Generation happens once, outside
// the timed loop; each iteration is one whole division, local costs and samples included.
//
// Every fast benchmark also runs the straightforward form on its own input (untimed by the
// framework, median of a few runs, skipped where its tables could not fit) and reports:
//   speedup       straightforward time / fast time
//   ns_per_cell   fast time per cell it visits (positions inside the Omega sets, times series,
//                 as the known count's plan lays them out)
//   ns_per_full   fast time per cell of the straightforward tables, N (K+1) (S+1) or N (S+1)
//   peak_MB       bytes the fast division allocates at its peak (counted, not estimated)
//   full_peak_MB  the same for the straightforward form; memory_ratio is their quotient
//
// Presets: N 200, 600, 1200 with patterns of 1, 5 and 30 letters and K = KMax. Scaling: TMin 40,
// TMax 135, ten series, N from 1,200 up; K mid-range for the known count.
//
// The Hooked benchmarks run the fast form with a progress-and-cancel hook that a window would
// poll, next to the same inputs without one (compare with --benchmark_repetitions and medians).
//
// The known count's ways of filling, side by side on N = 30,000 (K mid-range) and N = 100,000
// (K = 1620), ten series: the plan's (32-bit lanes, the processor's widest instructions, layers
// split over the cores), the lanes on the calling thread alone, the lanes with the build's own
// SSE2 instructions alone, and the 64-bit fill. The straightforward form is timed once per input
// and process, however many repetitions are asked for.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/divide_known_options.h"
#include "algorithms/division_plan.h"
#include "algorithms/division_progress.h"
#include "algorithms/local_costs.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "algorithms/trace_store.h"
#include "bench/bench_support.h"
#include "core/series_task.h"
#include "tests/support/allocation_counter.h"

namespace quorvane::bench {
namespace {

enum class Form { Fast, Hooked, Straightforward, OneThread, Portable, Wide };

int64_t Divide(SeriesTask& task, bool known, Form form) {
    std::ostringstream diag;
    if (known && (form == Form::OneThread || form == Form::Portable || form == Form::Wide)) {
        KnownFillOptions options;
        options.Workers = 1;
        options.Portable = form == Form::Portable;
        options.AllowLanes = form != Form::Wide;
        return DivideKnownWith(task, diag, nullptr, options);
    }
    if (form == Form::Fast) {
        return known ? DivideKnown(task, diag) : DivideUnknown(task);
    }
    if (form == Form::Hooked) {
        DivisionProgress progress;
        return known ? DivideKnown(task, diag, &progress) : DivideUnknown(task, &progress);
    }
    return known ? reference::DivideKnown(task, diag) : reference::DivideUnknown(task);
}

// Cells the fast forms visit: for the known count, those its plan lays out, positions of Omega(k)
// times the series a layer keeps; for the unknown count, admissible positions of OmegaFree(s) for
// every series.
double VisitedCells(const SeriesTask& task, bool known) {
    const int32_t S = task.Pattern->Count;
    if (known) {
        return static_cast<double>(MakeKnownPlan(task, task.Unobservable.FragCount, S).VisitedCells());
    }
    const int32_t lastRow = task.N - task.FragLen;
    double cells = 0;
    for (int32_t s = 1; s <= S; ++s) {
        int32_t left = 0;
        int32_t right = -1;
        OmegaFree(task, s, left, right);
        const PositionRange r = ClampRange(left, right, 0, lastRow);
        for (int32_t n = r.From; n <= r.To; ++n) {
            cells += IsAdmissible(task, n) ? 1 : 0;
        }
    }
    return cells;
}

double FullCells(const SeriesTask& task, bool known) {
    const double n = task.N;
    const double s = task.Pattern->Count + 1;
    return known ? n * (task.FragNum + 1) * s : n * s;
}

// Seconds of one division, the median of `runs`.
double MedianSeconds(SeriesTask& task, bool known, Form form, int runs) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Divide(task, known, form));
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

double PeakBytes(SeriesTask& task, bool known, Form form) {
    // A traceback kept from an earlier division would not be counted: the peak is the need.
    KeptTrace::Release();
    const allocation_counter::PeakMeter meter;
    benchmark::DoNotOptimize(Divide(task, known, form));
    return static_cast<double>(meter.PeakBytes());
}

}  // namespace

int64_t PeakBytesOf(const std::function<void()>& work) {
    const allocation_counter::PeakMeter meter;
    work();
    return meter.PeakBytes();
}

namespace {

// The straightforward form is measured alongside only where its tables stay below this.
constexpr double kStraightforwardLimitBytes = 3.0e9;

void RunDivision(benchmark::State& state, bool known, Form form) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t s = static_cast<int32_t>(state.range(1));
    const int32_t k = known ? static_cast<int32_t>(state.range(2)) : 0;
    SeriesTask task;
    if (!Prepare(task, n, s, k)) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    // One untimed division first: a complaint or a missing cost would make the timing meaningless.
    std::ostringstream diag;
    const int64_t cost = known ? DivideKnown(task, diag) : DivideUnknown(task);
    if (cost == kNoValue || !diag.str().empty()) {
        state.SkipWithError("the division found no admissible arrangement");
        return;
    }
    const double peak = PeakBytes(task, known, form);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Divide(task, known, form));
    }
    const double full = FullCells(task, known);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["ns_per_full"] =
        benchmark::Counter(full, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("K=" + std::to_string(task.FragNum));
    if (form != Form::Fast) {
        return;
    }
    const double visited = VisitedCells(task, known);
    state.counters["cells"] = visited;
    state.counters["ns_per_cell"] =
        benchmark::Counter(visited, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The straightforward tables: G, ArgMin and Perehod of 8 + 4 + 1 or 8 + 4 + 4 bytes a cell.
    if (full * (known ? 13 : 16) > kStraightforwardLimitBytes) {
        return;
    }
    const double fastSeconds = MedianSeconds(task, known, Form::Fast, 5);
    // Seconds and peak bytes of the straightforward form, once per input in this process.
    struct Timed {
        std::tuple<int32_t, int32_t, int32_t, bool> Input;
        double Seconds;
        double Peak;
    };
    static std::vector<Timed> straightforward;
    const auto input = std::make_tuple(n, s, k, known);
    auto timed =
        std::find_if(straightforward.begin(), straightforward.end(), [&](const Timed& t) { return t.Input == input; });
    if (timed == straightforward.end()) {
        straightforward.push_back({input, MedianSeconds(task, known, Form::Straightforward, 3),
                                   PeakBytes(task, known, Form::Straightforward)});
        timed = straightforward.end() - 1;
    }
    const double straightSeconds = timed->Seconds;
    const double straightPeak = timed->Peak;
    state.counters["full_ms"] = straightSeconds * 1e3;
    state.counters["speedup"] = straightSeconds / fastSeconds;
    state.counters["full_peak_MB"] = straightPeak / 1e6;
    state.counters["memory_ratio"] = straightPeak / peak;
}

void BM_KnownFast(benchmark::State& state) {
    RunDivision(state, true, Form::Fast);
}
void BM_KnownStraightforward(benchmark::State& state) {
    RunDivision(state, true, Form::Straightforward);
}
void BM_KnownHooked(benchmark::State& state) {
    RunDivision(state, true, Form::Hooked);
}
void BM_KnownOneThread(benchmark::State& state) {
    RunDivision(state, true, Form::OneThread);
}
void BM_KnownPortable(benchmark::State& state) {
    RunDivision(state, true, Form::Portable);
}
void BM_KnownWide(benchmark::State& state) {
    RunDivision(state, true, Form::Wide);
}
void BM_UnknownHooked(benchmark::State& state) {
    RunDivision(state, false, Form::Hooked);
}
void BM_UnknownFast(benchmark::State& state) {
    RunDivision(state, false, Form::Fast);
}
void BM_UnknownStraightforward(benchmark::State& state) {
    RunDivision(state, false, Form::Straightforward);
}

// Patterns of 1, 5 and 30 letters on each preset, wherever the preset has room for that many
// fragments (KMax is 5, 15 and 30), with K = KMax, the largest table of the straightforward form.
void Presets(benchmark::internal::Benchmark* b) {
    for (int64_t n : {200, 600, 1200}) {
        const int64_t kMax = (n - kPresetFragLen) / kPresetTMin + 1;
        for (int64_t s : {1, 5, 30}) {
            if (s <= kMax) {
                b->Args({n, s, kMax});
            }
        }
    }
    b->ArgNames({"N", "S", "K"})->Unit(benchmark::kMillisecond);
}

void KnownScaling(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1200, 3000, 10000, 30000, 100000}) {
        b->Args({n, 10, MidCount(static_cast<int32_t>(n))});
    }
    b->ArgNames({"N", "S", "K"})->Unit(benchmark::kMillisecond);
}

void KnownTargets(benchmark::internal::Benchmark* b) {
    b->Args({30000, 10, MidCount(30000)});
    b->Args({100000, 10, 1620});
    b->ArgNames({"N", "S", "K"})->Unit(benchmark::kMillisecond);
}

void UnknownScaling(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1200, 10000, 100000, 300000, 1000000}) {
        b->Args({n, 10});
    }
    b->ArgNames({"N", "S"})->Unit(benchmark::kMillisecond);
}

// Local costs over all positions, computed `block` positions at a time into `out` (the whole
// column when block is its length), as the unknown-count division computes them: one series with
// LocalCostColumn, or every series of the pattern side by side with LocalCostColumns.
void Columns(const SeriesTask& task, std::span<const int32_t> y, int32_t rows, int32_t block, std::vector<int64_t>& out,
             KernelSet set, int64_t largest) {
    const int32_t series = task.Pattern->Count;
    const std::vector<PositionRange> ranges(static_cast<std::size_t>(series), PositionRange{0, rows - 1});
    for (int32_t from = 0; from < rows; from += block) {
        const int32_t to = std::min(from + block, rows) - 1;
        if (series == 1) {
            LocalCostColumn(task, y, 1, from, to, out.data(), nullptr, set, largest);
        } else {
            LocalCostColumns(task, y, ranges.data(), from, to, out.data(), static_cast<std::size_t>(block), largest,
                             nullptr, set);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// Seconds of the columns on `set`, the median of `runs`.
double MedianColumnSeconds(const SeriesTask& task, std::span<const int32_t> y, int32_t rows, int32_t block,
                           std::vector<int64_t>& out, KernelSet set, int64_t largest, int runs) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Columns(task, y, rows, block, out, set, largest);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// Local costs of preset letters of 20 samples over the generator's series with noise, on one
// path: one series' whole column at once (its samples and costs streamed through memory), or
// 1024 positions at a time into one buffer that stays in the cache, as the unknown-count division
// asks for them, for one series or ten side by side. The SIMD paths also report the portable
// path's time on the same work, measured alongside, as speedup_vs_portable.
void BM_LocalCosts(benchmark::State& state) {
    const auto set = static_cast<KernelSet>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    const bool blocks = state.range(2) != 0;
    const auto series = static_cast<int32_t>(state.range(3));
    if (!CostSetAvailable(set)) {
        state.SkipWithError("this CPU does not run the path");
        return;
    }
    SeriesTask task;
    if (!Prepare(task, n, series, 0)) {
        state.SkipWithError("the generator could not place the fragments");
        return;
    }
    const std::span<const int32_t> y = CostSamples(task);
    const int64_t largest = LargestSample(y);
    const int32_t rows = n - task.FragLen + 1;
    const int32_t block = blocks ? 1024 : rows;
    std::vector<int64_t> out(static_cast<std::size_t>(block) * static_cast<std::size_t>(series));
    for (auto _ : state) {
        Columns(task, y, rows, block, out, set, largest);
        benchmark::ClobberMemory();
    }
    state.SetLabel(KernelSetName(set));
    state.counters["ns_per_cost"] =
        benchmark::Counter(static_cast<double>(rows) * series,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (set != KernelSet::Portable) {
        const double portable = MedianColumnSeconds(task, y, rows, block, out, KernelSet::Portable, largest, 5);
        const double simd = MedianColumnSeconds(task, y, rows, block, out, set, largest, 5);
        state.counters["speedup_vs_portable"] = portable / simd;
    }
}

void CostPaths(benchmark::internal::Benchmark* b) {
    for (int64_t series : {1, 10}) {
        for (int64_t blocks : {1, 0}) {
            if (series > 1 && blocks == 0) {
                continue;  // side by side only as the division asks: a run of positions at a time
            }
            for (KernelSet p : {KernelSet::Portable, KernelSet::Avx2, KernelSet::Avx512}) {
                b->Args({static_cast<int64_t>(p), 1000000, blocks, series});
            }
        }
    }
    b->ArgNames({"path", "N", "blocks", "S"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LocalCosts)->Apply(CostPaths);
BENCHMARK(BM_KnownFast)->Apply(Presets);
BENCHMARK(BM_KnownStraightforward)->Apply(Presets);
BENCHMARK(BM_UnknownFast)->Apply(Presets);
BENCHMARK(BM_UnknownStraightforward)->Apply(Presets);
BENCHMARK(BM_KnownFast)->Name("BM_KnownFastScaling")->Apply(KnownScaling);
BENCHMARK(BM_UnknownFast)->Name("BM_UnknownFastScaling")->Apply(UnknownScaling);
BENCHMARK(BM_KnownFast)->Name("BM_KnownTargets")->Apply(KnownTargets);
BENCHMARK(BM_KnownOneThread)->Name("BM_KnownTargetsOneThread")->Apply(KnownTargets);
BENCHMARK(BM_KnownPortable)->Name("BM_KnownTargetsPortable")->Apply(KnownTargets);
BENCHMARK(BM_KnownWide)->Name("BM_KnownTargetsWide")->Apply(KnownTargets);
BENCHMARK(BM_KnownHooked)->Apply(Presets);
BENCHMARK(BM_UnknownHooked)->Apply(Presets);
BENCHMARK(BM_KnownHooked)->Name("BM_KnownHookedScaling")->Apply(KnownScaling);
BENCHMARK(BM_UnknownHooked)->Name("BM_UnknownHookedScaling")->Apply(UnknownScaling);

}  // namespace
}  // namespace quorvane::bench
