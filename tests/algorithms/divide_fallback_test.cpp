// The known-count division where its totals are too large to be packed with a position into one
// 64-bit key (BlockMinima::PackLimit). Letters and samples near the top of their ranges drive the
// totals past that limit while every cost a division can form still fits (CostsFit), so the
// division takes its sliding minimum there; it must still agree with the table-by-table form bit
// for bit: cost, positions, series ends, samples and diagnostics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/block_min.h"
#include "algorithms/divide.h"
#include "algorithms/division_plan.h"
#include "algorithms/local_costs.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/sets.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::DrawBetween;
using division_fixtures::Join;
using division_fixtures::LocalCost;

// Samples in the top eighth of the 32-bit range; letters as large as K fragments allow.
constexpr int32_t kSampleLow = 7 << 28;
constexpr int32_t kSampleHigh = INT32_MAX;

/**
 * The largest letter value w for which K local costs of L samples stay inside CostsFit's limit
 * (4e18) with a little room: L (w^2 + 2 w 2^31) K <= 3.9e18.
 */
int32_t LargestLetter(int32_t L, int32_t K) {
    const double b = 2.0 * 2147483648.0;
    const double c = 3.9e18 / (static_cast<double>(L) * K);
    return static_cast<int32_t>((std::sqrt(b * b + 4 * c) - b) / 2);
}

enum class Values {
    Flat,      // one letter of one value everywhere, one sample value: every arrangement ties
    Positive,  // letters and samples positive: every local cost far below zero
    Mixed,     // either sign: totals rise and fall, some past the limit and some not
};

struct Family {
    const char* Name;
    uint32_t Seed;
    int32_t Problems;
    Values Shape;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.Name;
}

/** A problem as plain numbers, so that the same input reaches both forms. */
struct Problem {
    int32_t N = 0;
    int32_t L = 0;
    int32_t TMin = 0;
    int32_t TMax = 0;
    int32_t AMid = 0;
    int32_t BMid = 0;
    int32_t K = 0;
    std::vector<std::vector<int32_t>> Letters;
    std::vector<int32_t> Pattern;
    std::vector<int32_t> Y;

    std::string Describe() const {
        std::ostringstream out;
        out << "N=" << N << " L=" << L << " TMin=" << TMin << " TMax=" << TMax << " AMid=" << AMid << " BMid=" << BMid
            << " K=" << K << " pattern=(" << Join(Pattern) << ")";
        return out.str();
    }
};

void Install(const Problem& p, SeriesTask& task) {
    task.SetBounds(p.N, p.AMid, p.BMid, p.TMin, p.TMax, p.L);
    task.Alphabet = MakeAlphabet(p.Letters);
    task.Pattern = MakeWord(p.Pattern);
    task.Observable.Length = p.N;
    task.Observable.Samples = p.Y;
    task.FragNum = p.K;
    task.Unobservable.FragCount = p.K;
}

int32_t DrawValue(Lcg& rng, Values shape, int32_t lo, int32_t hi) {
    const int32_t v = DrawBetween(rng, lo, hi);
    return shape == Values::Mixed && DrawBetween(rng, 0, 1) == 1 ? -v : v;
}

// A geometry with room for at least six fragments and an arrangement of K of them.
Problem DrawProblem(Lcg& rng, Values shape) {
    for (;;) {
        Problem p;
        p.L = DrawBetween(rng, 1, 2);
        p.TMin = DrawBetween(rng, p.L + 1, p.L + 3);
        p.TMax = DrawBetween(rng, p.TMin + 2, p.TMin + 8);
        p.N = DrawBetween(rng, 50, 90);
        p.AMid = DrawBetween(rng, 0, p.TMax);
        p.BMid = DrawBetween(rng, p.N - p.L - p.TMax, p.N - p.L);
        const int32_t kMax = (p.N - p.L) / p.TMin + 1;
        const int32_t S = DrawBetween(rng, 1, 4);
        // At most 20 fragments: 20 of the largest local costs still fit in 64 bits with room.
        p.K = DrawBetween(rng, std::max(S, 6), std::min(kMax, 20));
        const int32_t letterCount = shape == Values::Flat ? 1 : DrawBetween(rng, 1, 3);
        const int32_t letterHigh = LargestLetter(p.L, p.K);
        const int32_t letterLow = letterHigh / 10 * 9;
        const int32_t flatLetter = DrawBetween(rng, letterLow, letterHigh);
        const int32_t flatSample = DrawBetween(rng, kSampleLow, kSampleHigh);
        p.Letters.assign(At(letterCount), std::vector<int32_t>(At(p.L), flatLetter));
        for (auto& letter : p.Letters) {
            for (auto& v : letter) {
                v = shape == Values::Flat ? flatLetter : DrawValue(rng, shape, letterLow, letterHigh);
            }
        }
        for (int32_t s = 0; s < S; ++s) {
            p.Pattern.push_back(DrawBetween(rng, 1, letterCount));
        }
        p.Y.assign(At(p.N), flatSample);
        for (auto& v : p.Y) {
            v = shape == Values::Flat ? flatSample : DrawValue(rng, shape, kSampleLow, kSampleHigh);
        }
        SeriesTask task;
        Install(p, task);
        if (HasArrangement(task, p.K)) {
            return p;
        }
    }
}

/**
 * True when some layer k of the division must refuse to pack: every local cost is at most
 * -leastMagnitude, so a total of layer k-1 with a value is at most -(k-1) leastMagnitude, and the
 * optimal chain puts one such total inside the positions layer k builds its minima over.
 */
bool SomeLayerCannotPack(const SeriesTask& task, int32_t K) {
    int64_t leastMagnitude = INT64_MAX;
    for (int32_t s = 1; s <= task.Pattern->Count; ++s) {
        for (int32_t n = 0; n <= task.BMax; ++n) {
            const int64_t cost = LocalCost(task, n, s);
            if (cost >= 0) {
                return false;
            }
            leastMagnitude = std::min(leastMagnitude, -cost);
        }
    }
    const KnownPlan plan = MakeKnownPlan(task, K, task.Pattern->Count);
    for (int32_t k = 2; k <= K; ++k) {
        const int64_t span = plan.Layers[At(k)].MinimaSpan();
        if (span > 0 && (k - 1) * leastMagnitude >= BlockMinima::PackLimit(static_cast<std::size_t>(span))) {
            return true;
        }
    }
    return false;
}

class DivideKnownFallback : public testing::TestWithParam<Family> {};

TEST_P(DivideKnownFallback, TotalsBeyondThePackLimitAgreeWithTheStraightforwardForm) {
    const Family& family = GetParam();
    Lcg rng;
    rng.Seed(family.Seed);
    for (int32_t i = 0; i < family.Problems; ++i) {
        const Problem p = DrawProblem(rng, family.Shape);
        SCOPED_TRACE(testing::Message() << "problem " << i << ": " << p.Describe());
        SeriesTask fast;
        SeriesTask straight;
        Install(p, fast);
        Install(p, straight);
        ASSERT_TRUE(CostsFit(fast, p.K));
        if (family.Shape != Values::Mixed) {
            ASSERT_TRUE(SomeLayerCannotPack(fast, p.K));
        }
        std::ostringstream fastDiag;
        std::ostringstream straightDiag;
        const int64_t cost = DivideKnown(fast, fastDiag);
        ASSERT_EQ(cost, reference::DivideKnown(straight, straightDiag));
        ASSERT_NE(cost, kNoValue);
        EXPECT_EQ(fastDiag.str(), straightDiag.str());
        const SeriesSignal& a = fast.Estimation;
        const SeriesSignal& b = straight.Estimation;
        ASSERT_EQ(a.FragCount, b.FragCount);
        ASSERT_EQ(Join(a.Pos), Join(b.Pos));
        ASSERT_EQ(Join(a.SeriesEnd), Join(b.SeriesEnd));
        ASSERT_EQ(a.Samples, b.Samples);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DivideKnownFallback,
                         testing::Values(Family{"FlatTies", 17, 60, Values::Flat},
                                         Family{"PositiveValues", 29, 150, Values::Positive},
                                         Family{"MixedSigns", 31, 150, Values::Mixed}),
                         [](const testing::TestParamInfo<Family>& family) { return std::string(family.param.Name); });

}  // namespace
}  // namespace quorvane
