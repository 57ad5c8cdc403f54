// The block decomposition of range minima against the scan it replaces, RangeMin: the same least
// value and the same position, the leftmost of equal values, for every window the known-count
// division may ask (exactly `width` wide, starting at the first position or ending at the last)
// and for the whole runs QueryAll answers. Values come from small sets so that ties are frequent,
// and some are missing.

#include "algorithms/block_min.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "algorithms/tables.h"
#include "core/lcg.h"

namespace quorvane {
namespace {

struct ColumnCase {
    const char* Name;
    uint32_t Seed;
    int32_t First;  // the column holds positions First..First+Count-1
    int32_t Count;
    int32_t Width;
    int64_t Scale;         // values are Scale times a draw from -Distinct/2..Distinct/2
    int32_t Distinct;      // how many different draws
    int32_t MissingEvery;  // about one value in MissingEvery is kNoValue; 0 for none
};

// NearPackLimit: values a step or two inside the largest magnitude a column of that length packs.
const ColumnCase kCases[] = {
    {"ManyTies", 1, 0, 200, 16, 1, 3, 0},
    {"FewTies", 2, 37, 300, 25, 1, 1000000, 0},
    {"MissingValues", 3, 5, 150, 10, 1, 5, 4},
    {"AllMissing", 4, 12, 40, 7, 1, 1, 1},
    {"WidthOne", 5, 3, 50, 1, 1, 4, 6},
    {"WidthOfTheWholeColumn", 6, 9, 33, 33, 1, 6, 5},
    {"WidthBeyondTheColumn", 7, 0, 20, 64, 1, 6, 0},
    {"LastBlockCut", 8, 100, 101, 20, 1, 5, 9},
    {"NearPackLimit", 9, 0, 96, 12, (int64_t{1} << 55) - 1, 3, 7},
};

Table2D<int64_t> RandomColumn(const ColumnCase& c) {
    Lcg rng;
    rng.Seed(c.Seed);
    Table2D<int64_t> table(c.First + c.Count, 2, 0);
    for (int32_t i = c.First; i < c.First + c.Count; ++i) {
        const bool missing = c.MissingEvery > 0 && rng.Next() % c.MissingEvery == 0;
        const int64_t draw = (int64_t{rng.Next()} * 32768 + rng.Next()) % c.Distinct - c.Distinct / 2;
        table(i, 1) = missing ? kNoValue : c.Scale * draw;
    }
    return table;
}

testing::AssertionResult SameAsRangeMin(const Table2D<int64_t>& column, int32_t lo, int32_t hi, int64_t value,
                                        int32_t position) {
    int32_t expected = kNoPosition;
    const int64_t best = RangeMin(column, 1, lo, hi, expected);
    if (value != best || position != expected) {
        return testing::AssertionFailure() << lo << ".." << hi << ": " << value << " at " << position << ", RangeMin "
                                           << best << " at " << expected;
    }
    return testing::AssertionSuccess();
}

TEST(BlockMinima, QueryGivesRangeMinOnEveryWindowOfTheAskedKinds) {
    for (const ColumnCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const Table2D<int64_t> column = RandomColumn(c);
        const int32_t first = c.First;
        const int32_t last = c.First + c.Count - 1;
        BlockMinima blocks;
        ASSERT_TRUE(blocks.Build(first, last, c.Width, [&](int32_t i) { return column(i, 1); }));
        const int32_t widest = std::min(c.Width, c.Count);
        for (int32_t length = 1; length <= widest; ++length) {
            int32_t at = kNoPosition;
            // From the first position, and to the last.
            int64_t v = blocks.Query(first, first + length - 1, at);
            EXPECT_TRUE(SameAsRangeMin(column, first, first + length - 1, v, at));
            v = blocks.Query(last - length + 1, last, at);
            EXPECT_TRUE(SameAsRangeMin(column, last - length + 1, last, v, at));
        }
        for (int32_t lo = first; lo + c.Width - 1 <= last; ++lo) {
            int32_t at = kNoPosition;
            const int64_t v = blocks.Query(lo, lo + c.Width - 1, at);
            EXPECT_TRUE(SameAsRangeMin(column, lo, lo + c.Width - 1, v, at));
        }
    }
}

TEST(BlockMinima, QueryAllGivesRangeMinForEveryPositionOfALayer) {
    for (const ColumnCase& c : kCases) {
        const Table2D<int64_t> column = RandomColumn(c);
        const int32_t first = c.First;
        const int32_t last = c.First + c.Count - 1;
        for (int32_t tMin : {1, 4, 17}) {
            SCOPED_TRACE(testing::Message() << c.Name << ", TMin " << tMin);
            const int32_t tMax = tMin + c.Width - 1;
            BlockMinima blocks;
            ASSERT_TRUE(blocks.Build(first, last, c.Width, [&](int32_t i) { return column(i, 1); }));
            // Every n whose window max(first, n - TMax)..min(last, n - TMin) is not empty.
            const int32_t nFrom = first + tMin;
            const int32_t nTo = last + tMax;
            std::vector<int64_t> values(static_cast<std::size_t>(nTo - nFrom + 1));
            std::vector<int32_t> positions(values.size());
            blocks.QueryAll(nFrom, nTo, tMin, tMax, values.data(), positions.data());
            for (int32_t n = nFrom; n <= nTo; ++n) {
                const std::size_t j = static_cast<std::size_t>(n - nFrom);
                EXPECT_TRUE(SameAsRangeMin(column, std::max(first, n - tMax), std::min(last, n - tMin), values[j],
                                           positions[j]))
                    << "n " << n;
            }
        }
    }
}

// A division asks for a long layer in pieces, so that it can look at its cancel flag between them:
// each piece must write its own answers only, and together they must be the answers of one call.
TEST(BlockMinima, QueryAllInPiecesWritesOnlyItsPieceAndAgreesWithOneCall) {
    constexpr int64_t kUntouched = std::numeric_limits<int64_t>::min() + 1;
    for (const ColumnCase& c : kCases) {
        const Table2D<int64_t> column = RandomColumn(c);
        const int32_t first = c.First;
        const int32_t last = c.First + c.Count - 1;
        const int32_t tMin = 4;
        const int32_t tMax = tMin + c.Width - 1;
        BlockMinima blocks;
        ASSERT_TRUE(blocks.Build(first, last, c.Width, [&](int32_t i) { return column(i, 1); }));
        const int32_t nFrom = first + tMin;
        const int32_t nTo = last + tMax;
        const std::size_t count = static_cast<std::size_t>(nTo - nFrom + 1);
        std::vector<int64_t> whole(count);
        std::vector<int32_t> wholeAt(count);
        blocks.QueryAll(nFrom, nTo, tMin, tMax, whole.data(), wholeAt.data());
        for (int32_t piece : {1, 3, c.Width, c.Width + 1}) {
            SCOPED_TRACE(testing::Message() << c.Name << ", pieces of " << piece);
            std::vector<int64_t> values(count, kUntouched);
            std::vector<int32_t> positions(count, kNoPosition);
            for (int32_t from = nFrom; from <= nTo; from += piece) {
                const int32_t to = std::min(nTo, from + piece - 1);
                const std::size_t j = static_cast<std::size_t>(from - nFrom);
                blocks.QueryAll(from, to, tMin, tMax, values.data() + j, positions.data() + j);
                // Nothing after the piece is written yet.
                for (std::size_t i = static_cast<std::size_t>(to - nFrom) + 1; i < count; ++i) {
                    ASSERT_EQ(values[i], kUntouched) << "piece from " << from << " wrote entry " << i;
                }
            }
            EXPECT_EQ(values, whole);
            EXPECT_EQ(positions, wholeAt);
        }
    }
}

TEST(BlockMinima, BuildRefusesExactlyTheValuesThatCannotBePacked) {
    struct Case {
        int32_t Count;
        int64_t Value;  // at one position, the others 0
        bool Packs;
    };
    const int64_t limit64 = BlockMinima::PackLimit(64);
    const int64_t limit2 = BlockMinima::PackLimit(2);
    const Case cases[] = {
        {64, limit64 - 1, true}, {64, -(limit64 - 1), true}, {64, limit64, false},
        {64, -limit64, false},   {65, limit64 - 1, false},   {2, limit2 - 1, true},
        {2, limit2, false},      {1, limit2 - 1, true},      {64, kNoValue, true},
    };
    EXPECT_EQ(limit64, int64_t{1} << 56);
    EXPECT_EQ(limit2, int64_t{1} << 61);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " positions, value " << c.Value);
        Table2D<int64_t> column(c.Count, 2, 0);
        column(c.Count / 2, 1) = c.Value;
        BlockMinima blocks;
        // One block: the whole column is a window from the first position.
        const bool packed = blocks.Build(0, c.Count - 1, c.Count, [&](int32_t i) { return column(i, 1); });
        EXPECT_EQ(packed, c.Packs);
        if (packed) {
            int32_t at = kNoPosition;
            const int64_t v = blocks.Query(0, c.Count - 1, at);
            EXPECT_TRUE(SameAsRangeMin(column, 0, c.Count - 1, v, at));
        }
    }
}

}  // namespace
}  // namespace quorvane
