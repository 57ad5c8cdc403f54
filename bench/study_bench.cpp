// Studies against whole experiments, in one run: a study of the 1200 preset with a fresh pattern of
// 5 letters per trial and both counts, on a pool of 1, 2, 4 or 8 workers, handing its rows to a
// summary as `quorvane-cli study` does (no file). One experiment is one division of one trial's
// sequence, so a trial with both counts is two; the "experiments" rate is per second of wall time,
// sixty times it the experiments per minute, to set beside BM_Experiments1200's. Under a mask of
// four processors (taskset -c a-b), 8 workers are twice oversubscribed: fair sharing is the rate of 4.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/bench_support.h"
#include "run/admission.h"
#include "study/study_runner.h"
#include "study/study_summary.h"

namespace quorvane::bench {
namespace {

StudyRequest Study1200(int64_t trials) {
    StudyRequest request;
    request.Params = kPreset1200;
    request.RandomPatternLength = 5;
    request.Noise = {kNoiseLevel};
    request.Counts = {true, false};
    request.Trials = trials;
    request.Seed = kSeed;
    return request;
}

void BM_Study1200(benchmark::State& state) {
    constexpr int64_t kTrialsPerStudy = 64;
    const StudyRequest request = Study1200(kTrialsPerStudy);
    StudyRunOptions options;
    options.Threads = static_cast<int>(state.range(0));
    options.BudgetBytes = MemoryBudgetBytes();
    int64_t experiments = 0;
    for (auto _ : state) {
        StudyAggregator aggregator(request);
        RunStudy(request, options, [&](const TrialRows& trial) { aggregator.Add(trial); });
        benchmark::DoNotOptimize(aggregator.Summary());
        experiments += kTrialsPerStudy * 2;
    }
    state.counters["experiments"] = benchmark::Counter(static_cast<double>(experiments), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Study1200)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// From the cancel flag set to the study returned, with two workers in the middle of a long study
// of the 1200 preset: at most the trials running have to finish.
void BM_StudyCancel1200(benchmark::State& state) {
    const StudyRequest request = Study1200(1000000);
    StudyRunOptions options;
    options.Threads = 2;
    options.BudgetBytes = MemoryBudgetBytes();
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        std::chrono::steady_clock::time_point cancelled;
        options.Cancel = &cancel;
        options.Progress = [&](int64_t done, int64_t) {
            if (done == 20 && !cancel) {
                cancelled = std::chrono::steady_clock::now();
                cancel = true;
            }
        };
        RunStudy(request, options, [](const TrialRows&) {});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count());
    }
}

BENCHMARK(BM_StudyCancel1200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace quorvane::bench
