// The divisions' progress-and-cancel hook: with a hook or without, the answer is the same bit for
// bit, and the table-by-table form's where that form is quick enough; the hook counts one step
// per fragment layer (known count) or series (unknown count); and a cancel, whenever it is asked
// for, ends the division with DivisionCancelled and leaves the task's estimation as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/division_progress.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"
#include "tests/support/task_builders.h"

namespace quorvane {
namespace {

using division_fixtures::At;

struct Case {
    const char* Name;
    int32_t N;
    int32_t AMid;
    int32_t BMid;
    int32_t TMin;
    int32_t TMax;
    std::vector<int32_t> Pattern;
    int32_t K;  // 0: the unknown count
    uint32_t Seed;
    bool Reference;  // the table-by-table form, whose range minima are linear in TMax, answers too
};

// Layers of the wide cases hold tens of thousands of positions, more than one piece between two
// looks at the cancel flag (their pieces are checked against one call in block_min_test).
const Case kCases[] = {
    {"preset 600, known", 600, 115, 445, 40, 135, {3, 7, 2}, 9, 11, true},
    {"preset 600, unknown", 600, 115, 445, 40, 135, {3, 7, 2}, 0, 12, true},
    {"preset 1200, known, one letter", 1200, 115, 1045, 40, 135, {6}, 20, 16, true},
    {"wide layers, known", 90000, 30000, 60000, 40, 30000, {5, 9}, 6, 13, false},
    {"wide layers, unknown", 90000, 30000, 60000, 4000, 30000, {5, 9, 1}, 0, 14, false},
    {"one series, known", 50000, 20000, 29980, 40, 25000, {4}, 3, 15, false},
};

// The case's geometry and pattern over samples of noise: the divisions need nothing else.
SeriesTask MakeTask(const Case& c) {
    SeriesTask task;
    task.SetBounds(c.N, c.AMid, c.BMid, c.TMin, c.TMax, kPresetFragLen);
    task.Alphabet = testing::StandardAlphabet();
    task.Pattern = testing::MakeWord(c.Pattern);
    task.FragNum = c.K;
    task.Unobservable.FragCount = c.K;
    Lcg rng;
    rng.Seed(c.Seed);
    task.Observable.Length = c.N;
    task.Observable.Samples.resize(At(c.N));
    for (int32_t& v : task.Observable.Samples) {
        v = division_fixtures::DrawBetween(rng, -300, 300);
    }
    return task;
}

int64_t Divide(const Case& c, SeriesTask& task, std::ostream& diag, DivisionProgress* progress) {
    return c.K > 0 ? DivideKnown(task, diag, progress) : DivideUnknown(task, progress);
}

int64_t Steps(const Case& c) {
    return c.K > 0 ? c.K : static_cast<int64_t>(c.Pattern.size());
}

void ExpectSameEstimation(const SeriesSignal& a, const SeriesSignal& b) {
    EXPECT_EQ(a.FragCount, b.FragCount);
    EXPECT_EQ(a.Length, b.Length);
    EXPECT_EQ(a.Pos, b.Pos);
    EXPECT_EQ(a.SeriesEnd, b.SeriesEnd);
    EXPECT_EQ(a.Samples, b.Samples);
}

TEST(DivisionProgress, AnswerIsTheSameWithTheHookOrWithout) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        SeriesTask bare = MakeTask(c);
        std::ostringstream bareDiag;
        const int64_t expected = Divide(c, bare, bareDiag, nullptr);
        ASSERT_NE(expected, kNoValue);
        if (c.Reference) {
            SeriesTask reference = MakeTask(c);
            std::ostringstream referenceDiag;
            EXPECT_EQ(c.K > 0 ? reference::DivideKnown(reference, referenceDiag) : reference::DivideUnknown(reference),
                      expected);
            ExpectSameEstimation(bare.Estimation, reference.Estimation);
            EXPECT_EQ(bareDiag.str(), referenceDiag.str());
        }

        SeriesTask hooked = MakeTask(c);
        std::ostringstream hookedDiag;
        DivisionProgress progress;
        std::vector<int64_t> seen;
        progress.OnStep = [&](int64_t done, int64_t total) {
            EXPECT_EQ(total, Steps(c));
            seen.push_back(done);
        };
        EXPECT_EQ(Divide(c, hooked, hookedDiag, &progress), expected);
        ExpectSameEstimation(hooked.Estimation, bare.Estimation);
        EXPECT_EQ(hookedDiag.str(), bareDiag.str());
        // One report per step, in order, the last one at Total.
        std::vector<int64_t> steps;
        for (int64_t i = 1; i <= Steps(c); ++i) {
            steps.push_back(i);
        }
        EXPECT_EQ(seen, steps);
        EXPECT_EQ(progress.Done.load(), Steps(c));
        EXPECT_EQ(progress.Total.load(), Steps(c));
    }
}

// A cancel before the first step, after any step, or after the last one: the division throws, the
// count stops where the cancel came, and the estimation a previous division left is still there.
TEST(DivisionProgress, CancelAtAnyStepLeavesTheEstimationAsItWas) {
    for (const Case& c : kCases) {
        for (int64_t at = 0; at <= Steps(c); ++at) {
            SCOPED_TRACE(::testing::Message() << c.Name << ", cancelled after step " << at);
            SeriesTask task = MakeTask(c);
            std::ostringstream diag;
            ASSERT_NE(Divide(c, task, diag, nullptr), kNoValue);
            const SeriesSignal before = task.Estimation;
            DivisionProgress progress;
            if (at == 0) {
                progress.RequestCancel();
            }
            progress.OnStep = [&](int64_t done, int64_t) {
                if (done == at) {
                    progress.RequestCancel();
                }
            };
            EXPECT_THROW(Divide(c, task, diag, &progress), DivisionCancelled);
            EXPECT_EQ(progress.Done.load(), at);
            ExpectSameEstimation(task.Estimation, before);
        }
    }
}

}  // namespace
}  // namespace quorvane
