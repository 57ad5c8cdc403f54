#include "algorithms/sets.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/series_task.h"

namespace quorvane {
namespace {

using Interval = std::pair<int32_t, int32_t>;

// The 600 preset with six fragments.
SeriesTask Preset600() {
    SeriesTask t;
    t.SetGeometry(600, 40, 135, 20);
    t.FragNum = 6;
    return t;
}

TEST(SetsTest, OmegaOfEveryFragment) {
    const SeriesTask t = Preset600();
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
        int32_t left = -5;
        int32_t right = -6;
        EXPECT_EQ(Omega(t, k, left, right), 0);
        EXPECT_EQ(Interval(left, right), Interval(-5, -6));
    }
    int32_t left = -5;
    int32_t right = -6;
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
    EXPECT_EQ(OmegaFree(t, 0, left, right), 1);
    EXPECT_EQ(Interval(left, right), Interval(-40, 580));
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

TEST(SetsTest, CheckParamsCountsAdmissibleStarts) {
    struct Case {
        int32_t aMid, bMid, end, tMin, tMax;
        int expected;
    };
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
