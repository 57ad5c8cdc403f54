// How long Cancel takes to stop a run on the largest geometries a user can ask for: the time from
// RequestCancel to ExecuteRun's return, which includes putting the previous state back and freeing
// the division's tables. Each iteration starts a whole run on a second thread, waits `delay`
// milliseconds (so the cancel lands in the generation, the local costs or the fill, depending on
// the delay) and then cancels. The counter "in_division" is the share of iterations whose division
// had begun its steps when the cancel came.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "algorithms/division_bytes.h"
#include "algorithms/division_progress.h"
#include "core/series_task.h"
#include "run/admission.h"
#include "run/run_request.h"

namespace quorvane::bench {
namespace {

// The widest bounds the parameters dialog accepts for an unknown count within the memory limit.
RunRequest LargestUnknown() {
    RunRequest request;
    request.Params = "Another";
    SeriesParams p;
    p.AMid = 999980;
    p.BMid = 66000000;
    p.BMax = 66999980;
    p.TMin = 40;
    p.TMax = 1000000;
    request.Geometry = p;
    request.Pattern = {3};
    request.Noise = 30;
    request.Known = false;
    request.Seed = 5;
    return request;
}

// The longest sequence on the standard distances whose known-count run the memory limit admits and
// whose fragments the generator can place: the known count's trace grows with N times the count,
// so this is its largest case.
RunRequest LargestKnown(uint64_t budgetBytes) {
    RunRequest request;
    request.Params = "Another";
    request.Pattern = {3, 7, 12, 19, 5};
    request.Noise = 30;
    request.Known = true;
    request.Seed = 5;
    SeriesParams p;
    p.AMid = 95;
    p.TMin = 40;
    p.TMax = 135;
    // The parameters dialog admits bounds at the unknown count's price, the run at the known one's.
    const auto admitted = [&](int64_t bMax) {
        p.BMax = static_cast<int32_t>(bMax);
        p.BMid = p.BMax - 95;
        DivisionGeometry geometry;
        geometry.N = bMax + kPresetFragLen;
        geometry.FragLen = kPresetFragLen;
        geometry.TMin = p.TMin;
        geometry.TMax = p.TMax;
        geometry.AMid = p.AMid;
        geometry.BMid = p.BMid;
        return AdmitBounds(p, 5, budgetBytes).Accepted() &&
               PriceRun(WithLength(geometry, geometry.N), 5, /*knownCount=*/true, budgetBytes).Fits();
    };
    int64_t lo = 1000;
    int64_t hi = 100000000;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (admitted(mid) ? lo : hi) = mid;
    }
    admitted(lo);
    request.Geometry = p;
    return request;
}

void BM_CancelLatency(benchmark::State& state) {
    const bool known = state.range(0) != 0;
    const auto delay = std::chrono::milliseconds(state.range(1));
    const uint64_t budget = MemoryBudgetFromEnvironment();
    const RunRequest request = known ? LargestKnown(budget) : LargestUnknown();
    state.SetLabel("BMax " + std::to_string(request.Geometry->BMax));
    int64_t inDivision = 0;
    for (auto _ : state) {
        DivisionProgress progress;
        std::ostringstream diag;
        auto run = std::async(std::launch::async, [&] { return ExecuteRun(request, diag, budget, &progress); });
        std::this_thread::sleep_for(delay);
        const auto asked = std::chrono::steady_clock::now();
        if (progress.Total.load() > 0) {
            ++inDivision;
        }
        progress.RequestCancel();
        const RunResult result = run.get();
        const auto stopped = std::chrono::steady_clock::now();
        if (result.Outcome.Status != RunStatus::Cancelled) {
            state.SkipWithError("the run ended before the cancel came; lower the delay");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stopped - asked).count());
    }
    state.counters["in_division"] =
        benchmark::Counter(static_cast<double>(inDivision), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_CancelLatency)
    ->ArgNames({"known", "delay_ms"})
    ->Args({0, 500})
    ->Args({0, 3000})
    ->Args({0, 10000})
    ->Args({1, 500})
    ->Args({1, 3000})
    ->Args({1, 10000})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench
