/*
 * Checks the bounds proposed for a sequence of a given length and letter size, and when a user's
 * earlier bounds may be offered instead. RefuseBounds is the judge throughout: an empty string
 * means the bounds are accepted.
 */
#include "run/series_bounds.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(SeriesBounds, DefaultsAreThePresetsLayoutScaledToTheLettersAndKeptWithinB) {
    struct Case {
        int32_t n, fragLen;
        SeriesParams expected;  // A+, B-, B, T_min, T_max
    };
    // For 200 and 20, B = 200 - 20, A+ is 5.75 letters, B- = 180 - 115, T_min is 2 letters and
    // T_max 6.75. For 100 and 20, B is 80, which caps T_max at 80 and holds A+ to 80 - 20.
    const Case cases[] = {
        {200, 20, {115, 65, 180, 40, 135}}, {1200, 20, {115, 1065, 1180, 40, 135}}, {512, 32, {184, 296, 480, 64, 216}},
        {100, 20, {60, 20, 80, 40, 80}},    {41, 20, {1, 20, 21, 21, 21}},          {5, 2, {1, 2, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N " << c.n << ", letters of " << c.fragLen);
        EXPECT_EQ(DefaultBounds(c.n, c.fragLen), c.expected);
    }
}

// Whatever the length, once any bounds fit the defaults are ones the dialog accepts.
TEST(SeriesBounds, TheDialogAcceptsTheDefaultsAtEveryLengthSomeBoundsFit) {
    for (const int32_t fragLen : {2, 3, 20, 32, 80}) {
        const int64_t shortest = ShortestBoundedLength(fragLen);
        // At letters of 20 this is 41, giving B = 21, the least that leaves room for a T_min above
        // 20.
        EXPECT_EQ(shortest, 2 * fragLen + 1);
        for (int64_t n = shortest; n <= shortest + 700; ++n) {
            const SeriesParams d = DefaultBounds(static_cast<int32_t>(n), fragLen);
            ASSERT_EQ(RefuseBounds(d, fragLen), "") << "N " << n << ", letters of " << fragLen;
            ASSERT_EQ(d.BMax, n - fragLen);
        }
    }
}

TEST(SeriesBounds, TheLastBoundsAreOfferedOnlyWhereTheyFit) {
    // Only B is recomputed; if the result is refused, all five values fall back to the defaults
    // together.
    const SeriesParams own{100, 60, 580, 45, 130};
    EXPECT_EQ(BoundsForLength(200, 20, own), (SeriesParams{100, 60, 180, 45, 130})) << "B follows the length";
    EXPECT_EQ(BoundsForLength(100, 20, own), DefaultBounds(100, 20)) << "B- 60 and T_max 130 exceed B 80";
    EXPECT_EQ(BoundsForLength(200, 50, own), DefaultBounds(200, 50)) << "T_min 45 does not exceed the letters' 50";
    EXPECT_EQ(BoundsForLength(200, 20, std::nullopt), DefaultBounds(200, 20));
    EXPECT_NE(RefuseBounds({100, 60, 80, 45, 130}, 20), "");
}

}  // namespace
}  // namespace quorvane
