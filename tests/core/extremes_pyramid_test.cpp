#include "core/extremes_pyramid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace quorvane {
namespace {

std::pair<int32_t, int32_t> Straightforward(const std::vector<int32_t>& s, std::size_t first, std::size_t last) {
    const auto [low, high] = std::minmax_element(s.begin() + static_cast<std::ptrdiff_t>(first),
                                                 s.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    return {*low, *high};
}

// Every length around the block and level boundaries, values with many ties and with the full
// 32-bit range, every range of the short ones and random ranges (every zoom) of the long ones.
TEST(ExtremesPyramid, GivesTheExtremesOfEveryRangeAsAScanDoes) {
    std::mt19937 rng(5);
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{2}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{127},
          std::size_t{129}, std::size_t{200}, std::size_t{4097}, std::size_t{100003}}) {
        for (const bool ties : {true, false}) {
            SCOPED_TRACE(testing::Message() << "n " << n << (ties ? ", ties" : ""));
            std::vector<int32_t> s(n);
            for (int32_t& v : s) v = ties ? static_cast<int32_t>(rng() % 3) - 1 : static_cast<int32_t>(rng());
            const ExtremesPyramid pyramid(s);
            ASSERT_EQ(pyramid.Size(), n);
            EXPECT_LE(pyramid.Bytes(), n * sizeof(int32_t) / 8 + 64);
            if (n <= 200) {
                for (std::size_t a = 0; a < n; ++a) {
                    for (std::size_t b = a; b < n; ++b) ASSERT_EQ(pyramid.MinMax(a, b), Straightforward(s, a, b));
                }
                continue;
            }
            for (int k = 0; k < 3000; ++k) {
                // Ranges of every scale: a width drawn on a log scale, placed anywhere.
                const std::size_t width = std::min<std::size_t>(n, std::size_t{1} << (rng() % 18)) - 1;
                const std::size_t a = rng() % (n - width);
                ASSERT_EQ(pyramid.MinMax(a, a + width), Straightforward(s, a, a + width)) << a << "+" << width;
            }
            ASSERT_EQ(pyramid.MinMax(0, n - 1), Straightforward(s, 0, n - 1));
        }
    }
}

// A marker stands for no value: runs of it longer than a block and lone ones, a range of nothing
// but markers, and values of another size than the blocks were built on (read one by one).
TEST(BlockExtremes, LeaveTheMarkerOutOfEveryRange) {
    constexpr int32_t kMarker = 2147483647;
    std::mt19937 rng(11);
    for (const std::size_t n : {std::size_t{1}, std::size_t{64}, std::size_t{300}, std::size_t{5000}}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        std::vector<int32_t> s(n);
        for (std::size_t i = 0; i < n; ++i) {
            s[i] = (i / 150) % 2 == 1 || rng() % 5 == 0 ? kMarker : static_cast<int32_t>(rng() % 2001) - 1000;
        }
        const BlockExtremes<int32_t> blocks(s, kMarker);
        const std::vector<int32_t> longer(n + 1, 5);
        for (int k = 0; k < 2000; ++k) {
            std::size_t a = rng() % n;
            std::size_t b = k % 4 == 0 ? n - 1 : rng() % n;
            if (a > b) std::swap(a, b);
            std::pair<int32_t, int32_t> scan{kMarker, std::numeric_limits<int32_t>::min()};
            for (std::size_t i = a; i <= b; ++i) {
                if (s[i] == kMarker) continue;
                scan = {std::min(scan.first, s[i]), std::max(scan.second, s[i])};
            }
            ASSERT_EQ(blocks.MinMax(s, a, b), scan) << a << ".." << b;
            ASSERT_EQ(blocks.MinMax(longer, a, b), (std::pair<int32_t, int32_t>{5, 5}));
        }
    }
}

}  // namespace
}  // namespace quorvane
