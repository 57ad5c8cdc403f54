#include "core/ratios.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvane {
namespace {

// One fragment of length 2 at `pos` in a 6-sample sequence, with the given samples and noise.
SeriesTask WithOneFragment(int32_t pos, std::vector<int32_t> signal, std::vector<int32_t> noise) {
    SeriesTask t;
    t.N = 6;
    t.FragLen = 2;
    t.Unobservable.Length = 6;
    t.Unobservable.Samples = std::move(signal);
    t.Unobservable.FragCount = 1;
    t.Unobservable.Pos = {0, pos};
    t.Noise.Length = 6;
    t.Noise.Samples = std::move(noise);
    return t;
}

TEST(NoiseRatiosTest, InsideSamplesIncludeTheStartOfTheSequence) {
    // Fragment at 3: samples 0..1 count as inside too (the counter starts at Pos[0] = 0).
    const SeriesTask t = WithOneFragment(3, {0, 0, 0, 4, 2, 0}, {1, 1, 1, 1, 1, 2});
    const NoiseRatios r = ComputeNoiseRatios(t);
    EXPECT_EQ(r.InsideFragments.NoiseEnergy, 4);  // samples 0, 1, 3, 4
    EXPECT_EQ(r.InsideFragments.SignalEnergy, 20);
    EXPECT_EQ(r.All.NoiseEnergy, 9);
    EXPECT_EQ(r.All.SignalEnergy, 20);
    EXPECT_EQ(FormatRatio("NSR", r.InsideFragments), "NSR = 0.200000");
    EXPECT_EQ(FormatRatio("All NSR", r.All), "All NSR = 0.450000");
}

TEST(NoiseRatiosTest, FragmentAtZeroCountsExactlyItsSamples) {
    const SeriesTask t = WithOneFragment(0, {3, 4, 0, 0, 0, 0}, {0, 0, 5, 5, 5, 5});
    const NoiseRatios r = ComputeNoiseRatios(t);
    EXPECT_EQ(r.InsideFragments.NoiseEnergy, 0);
    EXPECT_EQ(FormatRatio("NSR", r.InsideFragments), "NSR = 0.000000");
}

TEST(NoiseRatiosTest, ZeroDenominatorAndShortRecords) {
    SeriesTask t = WithOneFragment(0, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(FormatRatio("NSR", ComputeNoiseRatios(t).InsideFragments), "NSR = undefined");
    EXPECT_FALSE(ComputeNoiseRatios(t).All.Value().has_value());
    // N grew while the sequences kept their old length: the sums stop at the records' end.
    t.N = 1000;
    EXPECT_EQ(ComputeNoiseRatios(t).All.NoiseEnergy, 1);
    // Full-scale samples: 64-bit sums, no wrap.
    SeriesTask big = WithOneFragment(0, std::vector<int32_t>(6, 2147483647), std::vector<int32_t>(6, -2147483647));
    const NoiseRatios r = ComputeNoiseRatios(big);
    EXPECT_GT(r.All.NoiseEnergy, 0);
    EXPECT_EQ(FormatRatio("All NSR", r.All), "All NSR = 1.000000");
}

}  // namespace
}  // namespace quorvane
