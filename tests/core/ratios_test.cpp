#include "core/ratios.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/decimal_comma.h"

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
    EXPECT_EQ(r.InsideFragments.NoiseEnergy, EnergySum{4});  // samples 0, 1, 3, 4
    EXPECT_EQ(r.InsideFragments.SignalEnergy, EnergySum{20});
    EXPECT_EQ(r.All.NoiseEnergy, EnergySum{9});
    EXPECT_EQ(r.All.SignalEnergy, EnergySum{20});
    EXPECT_EQ(FormatRatio("NSR", r.InsideFragments), "NSR = 0.200000");
    EXPECT_EQ(FormatRatio("All NSR", r.All), "All NSR = 0.450000");
    // The same text under Russian settings, as a saved picture holds it.
    const testing::DecimalCommaLocale russian;
    if (!russian.Active()) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed";
    EXPECT_EQ(FormatRatio("NSR", r.InsideFragments), "NSR = 0.200000");
}

TEST(NoiseRatiosTest, FragmentAtZeroCountsExactlyItsSamples) {
    const SeriesTask t = WithOneFragment(0, {3, 4, 0, 0, 0, 0}, {0, 0, 5, 5, 5, 5});
    const NoiseRatios r = ComputeNoiseRatios(t);
    EXPECT_EQ(r.InsideFragments.NoiseEnergy, EnergySum{0});
    EXPECT_EQ(FormatRatio("NSR", r.InsideFragments), "NSR = 0.000000");
}

TEST(NoiseRatiosTest, ZeroDenominatorAndShortRecords) {
    SeriesTask t = WithOneFragment(0, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(FormatRatio("NSR", ComputeNoiseRatios(t).InsideFragments), "NSR = undefined");
    EXPECT_FALSE(ComputeNoiseRatios(t).All.Value().has_value());
    // N grew while the sequences kept their old length: the sums stop at the records' end.
    t.N = 1000;
    EXPECT_EQ(ComputeNoiseRatios(t).All.NoiseEnergy, EnergySum{1});
}

// Sums far past 64 bits stay exact: full-scale noise over a small signal, where a saturated or
// wrapped sum would print a wrong ratio. The expected values are exact integer arithmetic.
TEST(NoiseRatiosTest, FullScaleSumsAreExact) {
    constexpr int64_t kFull = 2147483647;
    // Noise at both extremes of the 32-bit range; signal 3 and 4 inside the fragment at 0.
    SeriesTask big = WithOneFragment(0, {3, 4, 0, 0, 0, 0},
                                     {-2147483647 - 1, 2147483647, 2147483647, -2147483647, 2147483647, 2147483647});
    const NoiseRatios r = ComputeNoiseRatios(big);
    const EnergySum full = static_cast<EnergySum>(kFull * kFull);
    const EnergySum lowest = EnergySum{1} << 62;
    EXPECT_EQ(r.All.NoiseEnergy, lowest + 5 * full);
    EXPECT_EQ(r.InsideFragments.NoiseEnergy, lowest + full);
    EXPECT_EQ(r.All.SignalEnergy, EnergySum{25});
    // (2^62 + 5 (2^31 - 1)^2) / 25 and (2^62 + (2^31 - 1)^2) / 25, each the double nearest the exact
    // quotient (computed apart with exact fractions).
    EXPECT_EQ(FormatRatio("All NSR", r.All), "All NSR = 1106804643563579648.000000");
    EXPECT_EQ(FormatRatio("NSR", r.InsideFragments), "NSR = 368934881302392320.000000");
}

}  // namespace
}  // namespace quorvane
