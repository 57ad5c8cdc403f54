/*
 * Checks how an extra cost becomes a likelihood, how the noise level follows from what an estimate
 * leaves over, and how a profile's extremes are found over a range. The first two are held to
 * values worked out by hand. The last draws profiles from a fixed seed and compares each answer
 * with a plain scan that skips kNoValue entries.
 */
#include "algorithms/likelihood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "algorithms/tables.h"
#include "core/lcg.h"

namespace quorvane {
namespace {

// For a positive sigma the expected value is exp(-above / (2 * sigma^2)): 1800 at sigma 30 gives
// exp(-1800 / 1800). An extra cost of zero or less gives 1, and at sigma 0 a positive one gives 0.
TEST(Likelihood, RelativeLikelihoodOfAnExtraCost) {
    struct Case {
        int64_t above;
        double sigma;
        double likelihood;
    } const cases[] = {
        {0, 0, 1},
        {0, 30, 1},
        {-5, 30, 1},
        {1, 0, 0},
        {kNoValue, 30, 0},
        {1800, 30, std::exp(-1.0)},
        {8344, 150, std::exp(-8344.0 / 45000)},
        {int64_t{1} << 62, 1, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RelativeLikelihood(c.above, c.sigma), c.likelihood) << c.above;
    EXPECT_EQ(LikelihoodText(0.8308), "0.83");
    EXPECT_EQ(LikelihoodText(0.996), "1.00");
    EXPECT_EQ(LikelihoodText(0), "0.00");
}

TEST(Likelihood, ResidualSigmaIsTheRootMeanSquareOfWhatTheEstimateLeaves) {
    SeriesTask task;
    task.N = 4;
    task.Observable.Length = 4;
    task.Observable.Samples = {3, -3, 5, 1};
    task.Estimation.Length = 4;
    task.Estimation.Samples = {0, 0, 1, 1};
    EXPECT_DOUBLE_EQ(ResidualSigma(task), std::sqrt((9.0 + 9 + 16 + 0) / 4));
    task.Estimation.Length = 2;  // never past a sequence's own Length
    // Only 3 and -3 count now, and the divisor shrinks with them: sqrt(18 / 2) = 3.
    EXPECT_DOUBLE_EQ(ResidualSigma(task), 3.0);
    task.N = 0;
    EXPECT_EQ(ResidualSigma(task), 0.0);
}

TEST(Likelihood, ProfileExtremesAgreeWithEveryEntryOverAnyRange) {
    Lcg rng;
    rng.Seed(9);
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{1000}, std::size_t{5000}}) {
        std::vector<int64_t> profile(size);
        for (std::size_t i = 0; i < size; ++i) {
            // Runs without a value, as profiles have where no fragment may start.
            profile[i] = (i / 97) % 3 == 1 || rng.Next() % 7 == 0 ? kNoValue : int64_t{rng.Next()} - 16000;
        }
        const ProfileExtremes summary(profile);
        // The summary must accept equal contents held in a different buffer.
        const std::vector<int64_t> copy = profile;
        ASSERT_TRUE(summary.Fits(copy));
        for (int t = 0; t < 400; ++t) {
            std::size_t a = rng.Next() % size;
            // Every fourth range runs to the last entry; both ends are inclusive.
            std::size_t b = t % 4 == 0 ? size - 1 : rng.Next() % size;
            if (a > b) std::swap(a, b);
            // Both stay kNoValue when the range holds no value, and MinMax must then return that
            // pair.
            int64_t low = kNoValue, high = kNoValue;
            for (std::size_t i = a; i <= b; ++i) {
                if (profile[i] == kNoValue) continue;
                low = low == kNoValue ? profile[i] : std::min(low, profile[i]);
                high = high == kNoValue ? profile[i] : std::max(high, profile[i]);
            }
            ASSERT_EQ(summary.MinMax(copy, a, b), (std::pair<int64_t, int64_t>{low, high}))
                << size << " " << a << ".." << b;
        }
    }
}

}  // namespace
}  // namespace quorvane
