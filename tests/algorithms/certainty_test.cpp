// The certainty on generated series of realistic size, held to what holds by definition: the
// least profile entry and the profile at every estimated position are the division's cost, the
// cost of each count is what the known-count division finds for it, and with the count unknown
// the least of them is the cost.

#include "algorithms/certainty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "algorithms/divide.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"

namespace quorvane {
namespace {

struct Case {
    const char* Name;
    int32_t N, AMid, BMid, TMin, TMax;
    int32_t S;
    double Noise;
    bool Known;
    uint32_t Seed;
};

/** A generated series, as a run leaves its task before dividing. */
SeriesTask Generated(const Case& c) {
    SeriesTask task;
    Lcg rng;
    // The alphabet is built before the seed is set, so the case's seed steers only the pattern,
    // the series and the noise.
    task.Alphabet = BuildAlphabet(rng);
    rng.Seed(c.Seed);
    task.SetBounds(c.N, c.AMid, c.BMid, c.TMin, c.TMax, kPresetFragLen);
    std::vector<int32_t> letters;
    for (int32_t s = 0; s < c.S; ++s) {
        // Letters are numbered from 1, hence the shift of the remainder.
        letters.push_back(static_cast<int32_t>(rng.Next() % kStandardLetterCount) + 1);
    }
    task.Pattern = MakeWord(letters);
    // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(BuildSeries(task, rng));
    AddNoise(task.Observable, c.Noise, task.Unobservable, task.Noise, rng);
    return task;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.Name;
}

std::string CaseName(const testing::TestParamInfo<Case>& c) {
    return c.param.Name;
}

class CertaintyIdentities : public testing::TestWithParam<Case> {};

// Divides once, checks the profile and margins against that division, then divides again for each
// listed count as an independent check of its cost.
TEST_P(CertaintyIdentities, HoldOnGeneratedSeries) {
    const Case& c = GetParam();
    SeriesTask task = Generated(c);
    std::ostringstream diag;
    const int64_t cost = c.Known ? DivideKnown(task, diag) : DivideUnknown(task);
    ASSERT_NE(cost, kNoValue);
    const Certainty got = ComputeCertainty(task, c.Known, cost, 3);
    // A copy, not a reference: the divisions repeated below write their own estimation into the
    // task, while the later checks still need the first one.
    const SeriesSignal est = task.Estimation;

    ASSERT_EQ(got.Profile.size(), static_cast<std::size_t>(task.N - task.FragLen + 1));
    // No chain is cheaper than the division's, and that chain passes through some position, so the
    // least entry is the cost itself.
    EXPECT_EQ(*std::min_element(got.Profile.begin(), got.Profile.end()), cost);
    for (int32_t i = 1; i <= est.FragCount; ++i) {
        EXPECT_EQ(got.Profile[static_cast<std::size_t>(est.Pos[static_cast<std::size_t>(i)])], cost)
            << "fragment " << i;
    }
    ASSERT_EQ(got.Margins.size(), static_cast<std::size_t>(est.FragCount));
    for (const int64_t margin : got.Margins) {
        // A margin is a profile entry less the cost, and no entry lies below the cost. kNoValue
        // marks a fragment with no rival start nearby.
        EXPECT_TRUE(margin == kNoValue || margin >= 0) << margin;
    }

    ASSERT_FALSE(got.CostByCount.empty());
    int64_t least = kNoValue;
    for (const CountCost& count : got.CostByCount) {
        least = std::min(least, count.Cost);
        // Both counts are set together before each division, as a run with a known count would
        // have them.
        task.FragNum = count.Fragments;
        task.Unobservable.FragCount = count.Fragments;
        std::ostringstream quiet;
        EXPECT_EQ(DivideKnown(task, quiet), count.Cost) << count.Fragments << " fragments";
        if (count.Fragments == est.FragCount) {
            EXPECT_EQ(count.Cost, cost);
        }
    }
    // With the count given, a neighbouring count may well be cheaper than the cost, so this holds
    // only when the division was free to choose.
    if (!c.Known) {
        EXPECT_EQ(least, cost);
    }
    // The 3 here must match the count passed to ComputeCertainty above. With 3 series and 5
    // estimated fragments the window is 3 to 8, cut at KMax.
    const int32_t lo = std::max(c.S, est.FragCount - 3);
    const int32_t hi = std::min(task.KMax, est.FragCount + 3);
    for (int32_t k = lo; k <= hi; ++k) {
        const bool listed = std::any_of(got.CostByCount.begin(), got.CostByCount.end(),
                                        [k](const CountCost& count) { return count.Fragments == k; });
        // Checked both ways: a count with an arrangement must be listed, and one without must be
        // left out.
        EXPECT_EQ(listed, HasArrangement(task, k)) << k << " fragments";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CertaintyIdentities,
                         testing::Values(Case{"Preset600Unknown", 600, 115, 465, 40, 135, 3, 40, false, 1},
                                         Case{"Preset600Known", 600, 115, 465, 40, 135, 3, 40, true, 2},
                                         Case{"Preset1200UnknownLoud", 1200, 115, 1065, 40, 135, 5, 150, false, 3},
                                         Case{"Preset1200KnownLoud", 1200, 115, 1065, 40, 135, 5, 150, true, 4},
                                         Case{"TightGapsUnknown", 900, 30, 840, 50, 60, 2, 60, false, 5},
                                         Case{"TightGapsKnown", 900, 30, 840, 50, 60, 2, 60, true, 6},
                                         Case{"OneSeriesNoNoise", 400, 60, 300, 30, 100, 1, 0, false, 7},
                                         Case{"ManyBlocksUnknown", 12000, 115, 11865, 40, 135, 4, 80, false, 10},
                                         Case{"SparseAdmissibleUnknown", 181, 10, 150, 40, 45, 2, 20, false, 8},
                                         Case{"SparseAdmissibleKnown", 181, 10, 150, 40, 45, 2, 20, true, 9}),
                         CaseName);

// Cancels from inside the first progress step and expects the certainty to throw before a second
// step is counted, with the count known and unknown.
TEST(Certainty, StopsWhenCancelled) {
    SeriesTask task = Generated({"", 600, 115, 465, 40, 135, 3, 40, false, 11});
    const int64_t cost = DivideUnknown(task);
    for (const bool known : {false, true}) {
        // Fixing the count at the estimated one lets the same cost serve both passes: the cheapest
        // division over all counts is also the cheapest for its own count.
        task.FragNum = task.Estimation.FragCount;
        task.Unobservable.FragCount = task.FragNum;
        // Each pass needs a fresh object, so that neither the step count nor the cancel request
        // carries over.
        DivisionProgress progress;
        progress.OnStep = [&](int64_t done, int64_t) {
            if (done == 1) {
                progress.RequestCancel();
            }
        };
        EXPECT_THROW(ComputeCertainty(task, known, cost, 10, &progress), DivisionCancelled);
        EXPECT_EQ(progress.Done.load(), 1);
    }
}

}  // namespace
}  // namespace quorvane
