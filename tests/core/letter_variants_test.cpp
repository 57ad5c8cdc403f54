// A letter's variants by the stated rule, checked against values worked out by hand, and the
// running median against the median of every window sorted in full.

#include "core/letter_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/alphabet.h"
#include "core/background.h"
#include "core/lcg.h"

namespace quorvane {
namespace {

// One call of RenderVariant with the samples it must give, or none where it must refuse.
struct VariantCase {
    const char* Name;
    std::vector<int32_t> Letter;
    double Gain;
    double Stretch;
    std::optional<std::vector<int32_t>> Expected;  // nothing: refused
};

TEST(RenderVariantTest, ResamplesScalesAndRoundsHalvesAwayFromZero) {
    const std::vector<VariantCase> cases = {
        {"as it is", {0, 10, 20, 30}, 1, 1, std::vector<int32_t>{0, 10, 20, 30}},
        {"halved length", {0, 10, 20, 30}, 1, 0.5, std::vector<int32_t>{0, 30}},
        {"stretched between samples", {0, 10, 20, 30}, 1, 1.5, std::vector<int32_t>{0, 6, 12, 18, 24, 30}},
        {"a length on a half rounds up", {0, 10, 20, 30}, 1, 0.625, std::vector<int32_t>{0, 15, 30}},
        {"uneven steps", {0, 7, -3}, 1, 4.0 / 3, std::vector<int32_t>{0, 5, 4, -3}},
        {"gain halves away from zero", {-10, 10, 30, -30}, 0.25, 1, std::vector<int32_t>{-3, 3, 8, -8}},
        {"gain and stretch together", {0, 10, 20, 30}, -2, 1.5, std::vector<int32_t>{0, -12, -24, -36, -48, -60}},
        {"one sample takes the first", {5, 10, 20, 30}, 3, 0.2, std::vector<int32_t>{15}},
        {"no sample left", {0, 10, 20, 30}, 1, 0.1, std::nullopt},
        {"a sample beyond 32 bits", {0, 30}, 1e9, 1, std::nullopt},
        {"a stretch of zero", {0, 30}, 1, 0, std::nullopt},
        {"a gain that is no number", {0, 30}, std::nan(""), 1, std::nullopt},
        {"longer than a letter may be", {0, 30}, 1, 60000, std::nullopt},
    };
    for (const VariantCase& c : cases) {
        std::string why;
        const std::optional<std::vector<int32_t>> got = RenderVariant(c.Letter, c.Gain, c.Stretch, &why);
        // Stopping here on a mismatch guards the dereference of Expected below, which would
        // otherwise be read while empty.
        ASSERT_EQ(got.has_value(), c.Expected.has_value()) << c.Name;
        if (got) {
            EXPECT_EQ(*got, *c.Expected) << c.Name;
        } else {
            EXPECT_FALSE(why.empty()) << c.Name;
        }
    }
}

// Each letter gets takes * stretches * gains variants: 2 * 2 * 2 = 8 for the first letter and 1 *
// 2 * 2 = 4 for the second. The gain changes fastest, then the stretch, then the take, so index 3
// is take 1, stretch 2, gain -1, and index 4 starts take 2. The 3-sample letter stretched by 2
// sets the length of 6.
TEST(ApplyVariantsTest, TakesThenStretchesThenGainsAndTheLongestSetsTheLength) {
    auto alphabet = MakeAlphabet({{1, 2}, {4, 4, 4}});
    EXPECT_EQ(alphabet->LetterLength, 3);
    VariantRule rule;
    rule.Gains = {1, -1};
    rule.Stretches = {1, 2};
    ASSERT_TRUE(ApplyVariants(*alphabet, {{{1, 2}, {3, 3}}, {{4, 4, 4}}}, rule));
    EXPECT_EQ(alphabet->LetterLength, 6);
    ASSERT_EQ(VariantCount(*alphabet, 1), 8);
    ASSERT_EQ(VariantCount(*alphabet, 2), 4);
    // Variants is indexed by letter number, which starts at 1, while the variants of a letter are
    // counted from 0 and their takes from 1.
    const std::vector<LetterVariant>& first = alphabet->Variants[1];
    EXPECT_EQ(first[1].Samples, (std::vector<int32_t>{-1, -2}));
    EXPECT_EQ(first[2].Samples, (std::vector<int32_t>{1, 1, 2, 2}));  // x = 0, 1/3, 2/3, 1
    EXPECT_EQ(first[3].Gain, -1);
    EXPECT_EQ(first[3].Stretch, 2);
    EXPECT_EQ(first[4].Take, 2);
    EXPECT_EQ(first[4].Samples, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(LongestVariant(*alphabet), 6);

    // The identity rule with one take a letter leaves the alphabet as it was.
    ASSERT_TRUE(ApplyVariants(*alphabet, SingleTakes(*alphabet), VariantRule{}));
    EXPECT_TRUE(alphabet->Variants.empty());
    // With no variants stored, a letter still counts as one variant, and index 0 gives its own
    // samples.
    EXPECT_EQ(VariantCount(*alphabet, 2), 1);
    EXPECT_EQ(VariantSamples(*alphabet, 2, 0), (std::vector<int32_t>{4, 4, 4}));

    // A refused variant changes nothing.
    rule.Stretches = {0.1};
    std::string why;
    EXPECT_FALSE(ApplyVariants(*alphabet, SingleTakes(*alphabet), rule, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(alphabet->Variants.empty());
}

// The median of y[i - half .. i + half] cut to the sequence, sorted in full; the whole sequence for
// window 0.
std::vector<int32_t> SortedMedians(const std::vector<int32_t>& y, int64_t window) {
    const int64_t n = static_cast<int64_t>(y.size());
    std::vector<int32_t> out;
    for (int64_t i = 0; i < n; ++i) {
        // Half is window / 2 rounded down, so window 3 reaches one sample to each side, and near
        // the ends the window is cut instead of padded.
        const int64_t lo = window == 0 ? 0 : std::max<int64_t>(0, i - window / 2);
        const int64_t hi = window == 0 ? n - 1 : std::min<int64_t>(n - 1, i + window / 2);
        std::vector<int32_t> part(y.begin() + lo, y.begin() + hi + 1);
        std::sort(part.begin(), part.end());
        // For an even count this picks the lower of the two middle values: 4 samples give index 1.
        out.push_back(part[(part.size() - 1) / 2]);
    }
    return out;
}

// With window 3 the first sample sees only 5 and 1 and takes the lower, 1; the second sees 5, 1, 4
// and takes 4. Window 1 returns the input, and window 99 covers the whole sequence everywhere, as
// window 0 does.
TEST(RunningMedianTest, ClippedWindowsTakeTheLowerMiddle) {
    const std::vector<int32_t> y = {5, 1, 4, 2, 3};
    EXPECT_EQ(RunningMedian(y, 3), (std::vector<int32_t>{1, 4, 2, 3, 2}));
    EXPECT_EQ(RunningMedian(y, 1), y);
    EXPECT_EQ(RunningMedian(y, 0), (std::vector<int32_t>(5, 3)));
    EXPECT_EQ(RunningMedian(std::vector<int32_t>{7, -2}, 0), (std::vector<int32_t>{-2, -2}));
    EXPECT_EQ(RunningMedian(y, 99), (std::vector<int32_t>(5, 3)));
    EXPECT_EQ(RunningMedian(std::vector<int32_t>{4, 1, 3, 2}, 5), (std::vector<int32_t>{3, 2, 2, 2}));
    EXPECT_TRUE(RunningMedian(std::vector<int32_t>{}, 5).empty());
}

TEST(RunningMedianTest, AgreesWithSortingEveryWindow) {
    struct Case {
        int32_t N;
        int64_t Window;
        int32_t Spread;  // values from -Spread..Spread: small spreads make many ties
    };
    // Short windows shift a sorted array, wide ones walk a tree over the ranks: both, with ties,
    // with extreme values, and windows wider than the sequence.
    const Case cases[] = {{1, 1, 5},        {2, 3, 5},      {40, 7, 2},           {300, 1, 100},      {301, 299, 3},
                          {500, 2047, 9},   {2000, 511, 4}, {2000, 513, 4},       {3000, 2049, 1000}, {3000, 4097, 3},
                          {2500, 9999, 50}, {1000, 0, 7},   {600, 61, 2147483647}};
    for (const Case& c : cases) {
        Lcg rng;
        // The seed depends on the case alone, so a failure repeats whatever cases run before it.
        rng.Seed(static_cast<uint32_t>(c.N * 31 + c.Window));
        std::vector<int32_t> y(static_cast<std::size_t>(c.N));
        for (int32_t& v : y) {
            // Two 15-bit draws are joined into 30 bits, then reduced to 2 * Spread + 1 values and
            // shifted: Spread 5 gives 0..10, then -5..5. The 64-bit type is needed because 2 *
            // 2147483647 + 1 does not fit in 32 bits.
            const int64_t draw = (int64_t{rng.Next()} << 15 | rng.Next()) % (2 * int64_t{c.Spread} + 1);
            v = static_cast<int32_t>(draw - c.Spread);
        }
        // A 30-bit draw is at most 1073741823, so with this spread the drawn values all lie at or
        // below -1073741824. The two planted values bring in both ends of the 32-bit range.
        if (c.Spread == 2147483647) {
            y[0] = INT32_MIN;
            y[1] = INT32_MAX;
        }
        EXPECT_EQ(RunningMedian(y, c.Window), SortedMedians(y, c.Window)) << "N " << c.N << " window " << c.Window;
    }
}

// The difference is taken sample by sample and may be negative. INT32_MAX - (-1) and INT32_MIN - 1
// each pass the range by one, and the result is then no sequence at all instead of a wrapped or
// clamped one.
TEST(LessBackgroundTest, RefusesADifferenceBeyond32Bits) {
    EXPECT_EQ(LessBackground(std::vector<int32_t>{5, -5}, std::vector<int32_t>{2, 2}), (std::vector<int32_t>{3, -7}));
    EXPECT_FALSE(LessBackground(std::vector<int32_t>{INT32_MAX}, std::vector<int32_t>{-1}).has_value());
    EXPECT_FALSE(LessBackground(std::vector<int32_t>{INT32_MIN}, std::vector<int32_t>{1}).has_value());
}

}  // namespace
}  // namespace quorvane
