// Whole experiments as a researcher's batch runs them: generate, add noise, divide, through
// RunExperiment on the 1200 preset. Each benchmark thread has its own SeriesTask, Dictionary and
// generator, so two threads use both cores. The "experiments" rate sums both threads per second of
// wall time; sixty times it is the experiments per minute.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>

#include "bench/bench_support.h"
#include "core/dictionary.h"
#include "run/experiment.h"

namespace quorvane::bench {
namespace {

void BM_Experiments1200(benchmark::State& state) {
    const bool known = state.range(0) != 0;
    const int32_t letters = static_cast<int32_t>(state.range(1));
    SeriesTask task;
    Lcg rng;
    task.Alphabet = BuildAlphabet(rng);
    rng.Seed(kSeed + static_cast<uint32_t>(state.thread_index()));
    Dictionary dictionary;
    dictionary.Reset();
    for (int32_t i = 0; i < letters; ++i) {
        dictionary.AppendLetter(rng.Next() % kStandardLetterCount + 1, false);
    }
    std::ostringstream diag;
    for (auto _ : state) {
        const RunOutcome outcome = RunExperiment(task, dictionary, rng, known, kNoiseLevel, kPreset1200, diag);
        if (outcome.Status != RunStatus::Completed) {
            state.SkipWithError(outcome.Message.c_str());
            break;
        }
    }
    state.counters["experiments"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Experiments1200)
    ->ArgNames({"known", "S"})
    ->Args({1, 5})
    ->Args({0, 5})
    ->Args({1, 30})
    ->Args({0, 30})
    ->Threads(1)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvane::bench
