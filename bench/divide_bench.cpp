// Both divisions on the standard presets, each with the most fragments its geometry allows
// (FragNum = KMax), which is the largest table the known-count division ever fills. Generation
// happens once, outside the timed loop; each iteration is one whole division, local costs included.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "algorithms/divide.h"
#include "algorithms/local_costs.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/create_serie.h"
#include "core/lcg.h"
#include "core/series_task.h"

namespace quorvane {
namespace {

constexpr int32_t kNoiseLevel = 50;
constexpr uint32_t kSeed = 20240601;

/** A run's data for preset n with a random pattern of `patternLength` letters and KMax fragments. */
bool Prepare(SeriesTask& task, int32_t n, int32_t patternLength) {
    Lcg rng;
    rng.Seed(kSeed);
    task.Alphabet = BuildAlphabet(rng);
    task.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    task.Pattern = std::make_unique<Word>();
    task.Pattern->Fill(patternLength);
    for (int32_t s = 1; s <= patternLength; ++s) {
        task.Pattern->Items[static_cast<std::size_t>(s)] = rng.Next() % kStandardLetterCount + 1;
    }
    // The fragment count is drawn from KMin..KMax: raising KMin leaves only the largest.
    task.KMin = task.KMax;
    if (!BuildSeries(task, rng) || task.FragNum != task.KMax) {
        return false;
    }
    task.NoiseLevel = kNoiseLevel;
    AddNoise(task.Observable, kNoiseLevel, task.Unobservable, task.Noise, rng);
    return true;
}

int64_t Divide(SeriesTask& task, bool known, std::ostream& diag) {
    return known ? DivideKnown(task, diag) : DivideUnknown(task);
}

void RunDivision(benchmark::State& state, bool known) {
    SeriesTask task;
    if (!Prepare(task, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)))) {
        state.SkipWithError("the generator could not place KMax fragments");
        return;
    }
    // One untimed division first: a complaint or a missing cost would make the timing meaningless.
    std::ostringstream diag;
    if (Divide(task, known, diag) == kNoValue || !diag.str().empty()) {
        state.SkipWithError("the division found no admissible arrangement");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Divide(task, known, diag));
    }
    const int64_t n = task.N;
    const int64_t k = task.FragNum;
    const int64_t s = task.Pattern->Count;
    const int64_t cells = known ? n * (k + 1) * (s + 1) : n * (s + 1);
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.SetLabel("K=" + std::to_string(k));
}

// The floor under both divisions, measured in the same process: the local costs alone
// (S * (N - FragLen + 1) * FragLen multiply-adds). Division time over this time is the ratio to quote.
void BM_LocalCostsBaseline(benchmark::State& state) {
    SeriesTask task;
    if (!Prepare(task, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)))) {
        state.SkipWithError("the generator could not place KMax fragments");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalCosts(task));
    }
}

void BM_DivideKnown(benchmark::State& state) {
    RunDivision(state, true);
}

void BM_DivideUnknown(benchmark::State& state) {
    RunDivision(state, false);
}

// Patterns of 1, 5 and 30 letters on each preset, wherever the preset has room for that many
// fragments (KMax is 5, 15 and 30).
void PresetsAndPatterns(benchmark::internal::Benchmark* b) {
    for (int64_t n : {200, 600, 1200}) {
        const int64_t kMax = (n - kPresetFragLen) / kPresetTMin + 1;
        for (int64_t s : {1, 5, 30}) {
            if (s <= kMax) {
                b->Args({n, s});
            }
        }
    }
    b->ArgNames({"N", "S"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LocalCostsBaseline)->Apply(PresetsAndPatterns);
BENCHMARK(BM_DivideKnown)->Apply(PresetsAndPatterns);
BENCHMARK(BM_DivideUnknown)->Apply(PresetsAndPatterns);

}  // namespace
}  // namespace quorvane
