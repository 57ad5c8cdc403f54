// Runs as `quorvane-cli run` makes them, on bounds drawn at random among those the series
// parameters dialog accepts, with random patterns (empty and too long ones included), noise levels
// and count choices. Whatever was drawn, a run either stops with one of the run's own messages or
// completes with an estimation that is admissible for its bounds and costs no more than the true
// arrangement the generator made, which is itself admissible.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/lcg.h"
#include "formats/run_document.h"
#include "run/admission.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "run/run_request.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::DrawBetween;
using division_fixtures::IsValidDivision;
using division_fixtures::PriceOf;

constexpr uint64_t kBudget = uint64_t{1} << 30;

/** One family of draws: the largest last start BMax, and how many runs it makes. */
struct Family {
    const char* Name;
    int32_t LargestBMax;
    int32_t LongestTMaxSpread;  // TMax is drawn from TMin..TMin + this
    int32_t Runs;
    uint32_t Seed;
};

void PrintTo(const Family& f, std::ostream* out) {
    *out << f.Name;
}

/** Bounds the dialog and the run's admission accept for a pattern of `letters`, drawn until found. */
SeriesParams DrawAcceptedBounds(Lcg& rng, const Family& f, int64_t letters) {
    for (;;) {
        SeriesParams p;
        p.TMin = DrawBetween(rng, kPresetFragLen + 1, 90);
        p.TMax = p.TMin + DrawBetween(rng, 0, f.LongestTMaxSpread);
        p.BMax = DrawBetween(rng, p.TMin, f.LargestBMax);
        p.AMid = DrawBetween(rng, 0, p.BMax);
        p.BMid = DrawBetween(rng, 0, p.BMax);
        if (AdmitBounds(p, letters, kBudget).Accepted()) {
            return p;
        }
    }
}

int32_t DrawNoise(Lcg& rng) {
    switch (rng.Next() % 5) {
        case 0:
            return 0;
        case 1:
            return DrawBetween(rng, 1, 30);
        case 2:
            return DrawBetween(rng, 31, 400);
        case 3:
            return DrawBetween(rng, 401, 1 << 20);
        default:
            return 2147483647;
    }
}

/** A request of the family's: mostly 1..5 letters, now and then none or more than KMax allows. */
RunRequest DrawRequest(Lcg& rng, const Family& f) {
    RunRequest r;
    r.Params = kParamsAnother;
    const int32_t shape = static_cast<int32_t>(rng.Next() % 20);
    const int32_t letters = shape == 0 ? 0 : shape == 1 ? DrawBetween(rng, 6, 40) : DrawBetween(rng, 1, 5);
    r.Geometry = DrawAcceptedBounds(rng, f, letters);
    for (int32_t i = 0; i < letters; ++i) {
        r.Pattern.push_back(DrawBetween(rng, 1, kStandardLetterCount));
    }
    r.Noise = DrawNoise(rng);
    r.Known = rng.Next() % 2 == 0;
    r.Seed = static_cast<uint32_t>(DrawBetween(rng, 0, (1 << 30) - 1)) * 4u + rng.Next() % 4;
    return r;
}

bool IsStopMessage(const std::string& message) {
    const char* listed[] = {kMsgNoPattern,     kMsgWordsTooLong, kMsgPatternTooLong, kMsgEmptyPattern,
                            kMsgLetterOutside, kMsgNoRoom,       kMsgNoiseTooLarge,  kMsgLettersTooLarge, kMsgOutOfMemory};
    for (const char* m : listed) {
        if (message == m) {
            return true;
        }
    }
    // The memory refusal and the placement limit carry their numbers after a fixed opening.
    return message.starts_with("Слишком длинная последовательность: ") ||
           message.starts_with("Слишком много фрагментов: ");
}

/** The generator's arrangement, held to the same rules as an estimation. */
testing::AssertionResult TruthIsAdmissible(const SeriesTask& task) {
    SeriesTask truth = CopyTask(task);
    truth.Estimation = task.Unobservable;
    return IsValidDivision(truth, PriceOf(task, task.Unobservable), task.FragNum);
}

std::string Describe(const RunRequest& r) {
    return RunRequestJson(r).dump();
}

class RunProperties : public testing::TestWithParam<Family> {};

TEST_P(RunProperties, EveryRunStopsWithItsMessageOrCompletesAdmissibly) {
    const Family& f = GetParam();
    Lcg rng;
    rng.Seed(f.Seed);
    int completed[2] = {0, 0};
    for (int32_t i = 0; i < f.Runs; ++i) {
        const RunRequest request = DrawRequest(rng, f);
        SCOPED_TRACE(Describe(request));
        std::ostringstream diag;
        const RunResult result = ExecuteRun(request, diag, kBudget);
        const SeriesTask& task = result.Task;
        if (result.Outcome.Status != RunStatus::Completed) {
            ASSERT_EQ(result.Outcome.Status, RunStatus::Stopped);
            ASSERT_TRUE(IsStopMessage(result.Outcome.Message)) << result.Outcome.Message;
            continue;
        }
        ASSERT_TRUE(diag.str().empty()) << diag.str();
        ASSERT_TRUE(result.Outcome.Cost.has_value());
        ASSERT_TRUE(TruthIsAdmissible(task)) << "the generator's arrangement";
        ASSERT_TRUE(IsValidDivision(task, *result.Outcome.Cost, request.Known ? task.FragNum : 0));
        // The truth is one of the arrangements either division weighs: K = FragNum fragments.
        ASSERT_LE(*result.Outcome.Cost, PriceOf(task, task.Unobservable));
        ++completed[request.Known ? 1 : 0];
    }
    // Draws that every run refuses would prove nothing about the divisions.
    EXPECT_GT(completed[0], f.Runs / 8);
    EXPECT_GT(completed[1], f.Runs / 8);
}

std::string FamilyName(const testing::TestParamInfo<Family>& f) {
    return f.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Bounds, RunProperties,
                         testing::Values(Family{"Short", 150, 60, 6000, 1}, Family{"Medium", 400, 120, 4000, 2},
                                         Family{"Long", 900, 300, 1500, 3}, Family{"NearlyFixedGaps", 600, 3, 2000, 4}),
                         FamilyName);

}  // namespace
}  // namespace quorvane
