/*
 * Checks the intervals of fragment positions that a task's geometry allows, and the tests of
 * single positions and whole geometries built on the same distances. Small presets are compared
 * with intervals worked out by hand. The faster or rounded forms are compared with slow exact ones
 * on random input drawn from fixed seeds, so a failure repeats. Geometries near the 32-bit limits
 * check that the arithmetic neither overflows nor walks billions of positions.
 */
#include "algorithms/sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/lcg.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using Interval = std::pair<int32_t, int32_t>;

// The 600 preset with six fragments.
SeriesTask Preset600() {
    // The expected numbers below follow from this geometry: the first fragment starts no later
    // than 135 - 20 = 115, the last no earlier than 600 - 135 = 465 and no later than 600 - 20 =
    // 580.
    SeriesTask t;
    t.SetGeometry(600, 40, 135, 20);
    t.FragNum = 6;
    return t;
}

TEST(SetsTest, OmegaOfEveryFragment) {
    const SeriesTask t = Preset600();
    // Each interval is bounded from both ends of the series. For k = 4 the left bound is max(3 *
    // 40, 465 - 2 * 135) = 195 and the right one min(115 + 3 * 135, 580 - 2 * 40) = 500.
    const std::vector<Interval> expected = {{0, 115}, {40, 250}, {80, 385}, {195, 500}, {330, 540}, {465, 580}};
    for (int32_t k = 1; k <= 6; ++k) {
        int32_t left = 0;
        int32_t right = 0;
        EXPECT_EQ(Omega(t, k, left, right), 1);
        EXPECT_EQ(Interval(left, right), expected[static_cast<std::size_t>(k - 1)]) << "k " << k;
    }
}

TEST(SetsTest, RejectedIndicesLeaveTheBounds) {
    const SeriesTask t = Preset600();
    for (int32_t k : {0, 7}) {
        // Sentinels that are no valid bounds, so a write made before the refusal would show.
        int32_t left = -5;
        int32_t right = -6;
        EXPECT_EQ(Omega(t, k, left, right), 0);
        EXPECT_EQ(Interval(left, right), Interval(-5, -6));
    }
    int32_t left = -5;
    int32_t right = -6;
    // The first fragment has no predecessor, so the set is refused whatever the position.
    EXPECT_EQ(Gamma(t, 100, 1, left, right), 0);
    EXPECT_EQ(OmegaFree(t, 16, left, right), 0);
    EXPECT_EQ(OmegaFree(t, -1, left, right), 0);
    EXPECT_EQ(Interval(left, right), Interval(-5, -6));
}

TEST(SetsTest, PredecessorSets) {
    const SeriesTask t = Preset600();
    struct Case {
        bool free;
        int32_t n, k;
        Interval expected;
    };
    // A predecessor lies 40 to 135 before n, within its own interval. For n = 100 that gives
    // -35..60, cut to 0..60. The free form also answers for k = 1, which the other refuses.
    const Case cases[] = {
        {false, 465, 6, {330, 425}},
        {false, 100, 2, {0, 60}},
        {true, 200, 1, {65, 160}},
        {true, 500, 3, {365, 460}},
    };
    for (const Case& c : cases) {
        int32_t left = 0;
        int32_t right = 0;
        const int found = c.free ? GammaFree(t, c.n, c.k, left, right) : Gamma(t, c.n, c.k, left, right);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(Interval(left, right), c.expected) << "n " << c.n << " k " << c.k;
    }
}

TEST(SetsTest, FreeAndStartingSets) {
    const SeriesTask t = Preset600();
    int32_t left = 0;
    int32_t right = 0;
    EXPECT_EQ(OmegaFree(t, 1, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(0, 580));
    EXPECT_EQ(OmegaFree(t, 15, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(560, 580));
    // Index 0 is accepted and its left bound is not cut at zero: (0 - 1) * 40 = -40.
    EXPECT_EQ(OmegaFree(t, 0, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(-40, 580));
    // The three starting sets split 0..580 without gap or overlap: below TMin, from TMin to AMid,
    // and past AMid.
    EXPECT_EQ(OmegaFirst(t, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(0, 39));
    EXPECT_EQ(OmegaFirstOrNext(t, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(40, 115));
    EXPECT_EQ(OmegaNext(t, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(116, 580));
}

TEST(SetsTest, EveryPositionOfThePresetsIsAdmissible) {
    for (int32_t n : {200, 600, 1200}) {
        SeriesTask t;
        t.SetGeometry(n, 40, 135, 20);
        for (int32_t p = 0; p <= t.BMax; ++p) {
            ASSERT_TRUE(IsAdmissible(t, p)) << "preset " << n << " position " << p;
        }
    }
}

// The tests as written, with 64-bit integer quotients truncated toward zero.
bool AdmissibleInIntegers(int32_t n, int32_t aMin, int32_t aMid, int32_t bMid, int32_t bMax, int32_t tMin,
                          int32_t tMax) {
    // On each side, the most steps of at least tMin must reach the fewest steps of at most tMax;
    // adding tMax - 1 rounds up. With aMid 10 and distances 40 and 45, n = 30 fails since 30 / 40
    // = 0 but (20 + 44) / 45 = 1, while n = 40 gives 1 on both. Widening comes before the
    // subtraction, which could overflow 32 bits.
    return (int64_t{n} - aMin) / tMin >= (int64_t{n} - aMid + tMax - 1) / tMax &&
           (int64_t{bMax} - n) / tMin >= (int64_t{bMid} - n + tMax - 1) / tMax;
}

// The quotients of doubles agree with the integer ones everywhere, the 32-bit extremes and the
// numerators just beside a multiple of the distance included, where a rounded quotient would
// first reach the next integer.
TEST(SetsTest, AdmissibilityInDoublesIsTheIntegerTest) {
    Lcg rng;
    rng.Seed(77);
    const auto wide = [&rng]() {
        const int64_t bits = int64_t{rng.Next()} << 17 ^ int64_t { rng.Next() } << 2 ^ rng.Next();
        return static_cast<int32_t>(bits % 4294967296 - 2147483648);
    };
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 2, 40, 135, INT32_MAX - 1, INT32_MAX};
    int32_t mismatches = 0;
    for (int i = 0; i < 400000; ++i) {
        const auto pick = [&](bool positive) {
            const int32_t v = i % 3 == 0 ? edges[rng.Next() % 10] : wide();
            // Negating v + 1 turns INT32_MIN into INT32_MAX without overflow, and the lower limit
            // of 1 prevents division by zero.
            return positive ? std::max(1, v < 0 ? -(v + 1) : v) : v;
        };
        const int32_t tMin = i % 5 == 0 ? static_cast<int32_t>(rng.Next() % 200) + 1 : pick(true);
        const int32_t tMax = i % 5 == 0 ? tMin + static_cast<int32_t>(rng.Next() % 200) : pick(true);
        int32_t n = pick(false);
        const int32_t aMin = pick(false);
        const int32_t aMid = pick(false);
        const int32_t bMid = pick(false);
        const int32_t bMax = pick(false);
        // With TMin 40 and a multiplier of 3 the numerator is 119, and 119 / 40 = 2.975 must still
        // count as 2. The clamp keeps the cast in range.
        if (i % 4 == 1) {
            // A numerator one away from a multiple of TMin.
            n = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{aMin} + int64_t{tMin} * (rng.Next() % 1000) - 1, INT32_MIN, INT32_MAX));
        }
        mismatches += IsAdmissiblePosition(n, aMin, aMid, bMid, bMax, tMin, tMax) !=
                              AdmissibleInIntegers(n, aMin, aMid, bMid, bMax, tMin, tMax)
                          ? 1
                          : 0;
    }
    EXPECT_EQ(mismatches, 0);
}

// Position by position: what the run-by-run count must equal.
int64_t CountOneByOne(int32_t start, int32_t aMid, int32_t bMid, int32_t end, int32_t tMin, int32_t tMax) {
    int64_t count = 0;
    // A 64-bit counter can step past an end of INT32_MAX.
    for (int64_t j = start; j <= end; ++j) {
        count += IsAdmissiblePosition(static_cast<int32_t>(j), start, aMid, bMid, end, tMin, tMax) ? 1 : 0;
    }
    return count;
}

TEST(SetsTest, AdmissibleCountRunByRunEqualsPositionByPosition) {
    Lcg rng;
    rng.Seed(2024);
    const auto draw = [&](int32_t lo, int32_t hi) { return division_fixtures::DrawBetween(rng, lo, hi); };
    for (int i = 0; i < 20000; ++i) {
        const int32_t start = i % 4 == 0 ? draw(0, 40) : 0;
        const int32_t end = start + draw(0, 700);
        const int32_t tMin = draw(1, 70);
        // Mostly dialog-like distances, sometimes equal ones, sometimes shrinking ones.
        const int32_t tMax = i % 7 == 0 ? tMin : i % 11 == 0 ? draw(1, tMin) : tMin + draw(0, 150);
        // The middle bounds may fall up to 30 outside the range, so windows that are cut off or
        // empty are tried too.
        const int32_t aMid = draw(start - 30, end + 30);
        const int32_t bMid = draw(start - 30, end + 30);
        ASSERT_EQ(CountAdmissiblePositions(start, aMid, bMid, end, tMin, tMax),
                  CountOneByOne(start, aMid, bMid, end, tMin, tMax))
            << start << " " << aMid << " " << bMid << " " << end << " " << tMin << " " << tMax;
    }
}

TEST(SetsTest, AdmissibleCountOfTwoBillionPositions) {
    // Every position of a standard-like geometry is admissible; the count must not take a pass over them.
    EXPECT_EQ(CountAdmissiblePositions(0, 115, 2000000000 - 135, 2000000000, 40, 135), int64_t{2000000001});
    EXPECT_EQ(CheckParams(0, 115, 2000000000 - 135, 2000000000, 40, 135), 1);
    // With a distance as long as the range, just the two ends qualify.
    EXPECT_EQ(CountAdmissiblePositions(0, 0, 2147483647, 2147483647, 2147483647, 2147483647), 2);
    EXPECT_EQ(CountAdmissiblePositions(0, 10, 20, 100, 0, 5), 0) << "no distance, no position";
    // Equal distances narrower than the first window leave gaps in every block; counted, not walked.
    EXPECT_EQ(CountAdmissiblePositions(0, 0, 2147483000, 2147483600, 41, 41), 52377649);
    // Positions whose remainder by 41 is 0..30 qualify: 52377648 full blocks and a last one of 33
    // positions give 52377649 * 31.
    EXPECT_EQ(CountAdmissiblePositions(0, 30, 2000000000, 2147483600, 41, 41), 1623707119);
}

TEST(SetsTest, CheckParamsCountsAdmissibleStarts) {
    struct Case {
        int32_t aMid, bMid, end, tMin, tMax;
        int expected;
    };
    // The result is 1 when every position is admissible, 2 when some are, and 0 when none is. In
    // the last case 100 is no multiple of 45, so no chain of equal steps joins the two ends.
    const Case cases[] = {
        {115, 465, 580, 40, 135, 1},
        {10, 150, 180, 40, 45, 2},
        {0, 90, 90, 45, 45, 2},
        {0, 100, 100, 45, 45, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckParams(0, c.aMid, c.bMid, c.end, c.tMin, c.tMax), c.expected) << c.aMid << " " << c.bMid;
    }
    // The admissible positions of the second case, one by one.
    std::vector<int32_t> admissible;
    for (int32_t j = 0; j <= 180; ++j) {
        if (IsAdmissiblePosition(j, 0, 10, 150, 180, 40, 45)) admissible.push_back(j);
    }
    std::vector<int32_t> expected;
    // Each step from the left adds 40 to a window's start and 45 to its end: 0..10, 40..55,
    // 80..100. Further on the right end cuts in, so the fourth stops at 180 - 40 = 140 instead of
    // 145.
    for (auto [lo, hi] : std::vector<Interval>{{0, 10}, {40, 55}, {80, 100}, {120, 140}, {160, 180}}) {
        for (int32_t j = lo; j <= hi; ++j) expected.push_back(j);
    }
    EXPECT_EQ(admissible, expected);
}

TEST(SetsTest, ArrangementExistence) {
    SeriesTask t;
    t.SetGeometry(200, 40, 135, 20);
    EXPECT_FALSE(HasArrangement(t, 0));
    EXPECT_FALSE(HasArrangement(t, 6));  // 5 * 40 > 180
    // One fragment fits because starts 65..115 satisfy both ends; five need 4 * 40 = 160, still
    // within 180.
    for (int32_t m = 1; m <= 5; ++m) EXPECT_TRUE(HasArrangement(t, m)) << m;
    t.SetGeometry(1200, 40, 135, 20);
    EXPECT_FALSE(HasArrangement(t, 8));  // 115 + 7 * 135 < 1065
    EXPECT_TRUE(HasArrangement(t, 9));
}

TEST(SetsTest, HugeGeometriesClampInsteadOfOverflowing) {
    SeriesTask t;
    t.AMid = 0;
    t.BMid = 2000000000;
    t.BMax = 2100000000;
    t.TMin = 21;
    t.TMax = 2000000000;
    // The most fragments that fit: 2100000000 / 21 + 1. At that count there is no slack, so the
    // first fragment is pinned to 0 and the last to BMax.
    t.KMax = 100000001;
    t.FragNum = 100000001;
    int32_t left = 0;
    int32_t right = 0;
    // (K - 1) * TMax is about 2e17: the upper bound clamps and the interval stays exact.
    EXPECT_EQ(Omega(t, 100000001, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(2100000000, 2100000000));
    EXPECT_EQ(Omega(t, 1, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(0, 0));
    EXPECT_EQ(OmegaFree(t, 1, left, right), 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(OmegaFirst(t, left, right), 1);
}

}  // namespace
}  // namespace quorvane
