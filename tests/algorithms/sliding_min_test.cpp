// The sliding minimum against the scans it replaces: RangeMin (every position, the first of equal
// values wins, a range of missing values gives its first position) and RangeMinAdmissible (only
// admissible positions holding a value). Values come from a small set, so ties are frequent; the
// windows grow, shrink, jump and go empty, their bounds never moving left.

#include "algorithms/sliding_min.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/lcg.h"
#include "core/series_task.h"

namespace quorvane {
namespace {

struct WindowCase {
    const char* Name;
    uint32_t Seed;
    int32_t Rows;
    int32_t Distinct;      // values are drawn from 0..Distinct-1 (or missing)
    int32_t MissingEvery;  // about one value in MissingEvery is kNoValue; 0 for none
    int32_t MaxWidth;
    int32_t MaxJump;  // how far a bound may move right between two queries
};

const WindowCase kCases[] = {
    {"ManyTies", 1, 400, 3, 0, 12, 2},   {"FewTies", 2, 400, 100000, 0, 40, 3}, {"MissingValues", 3, 400, 4, 3, 20, 2},
    {"AllMissing", 4, 200, 1, 1, 10, 2}, {"WideJumps", 5, 600, 5, 7, 30, 25},   {"WidthOne", 6, 200, 2, 5, 1, 1},
};

int32_t Draw(Lcg& rng, int32_t lo, int32_t hi) {
    return lo + rng.Next() % (hi - lo + 1);
}

Table2D<int64_t> RandomColumn(Lcg& rng, const WindowCase& c) {
    Table2D<int64_t> table(c.Rows, 2, 0);
    for (int32_t i = 0; i < c.Rows; ++i) {
        const bool missing = c.MissingEvery > 0 && Draw(rng, 1, c.MissingEvery) == 1;
        table(i, 1) = missing ? kNoValue : (int64_t{rng.Next()} * 32768 + rng.Next()) % c.Distinct - 7;
    }
    return table;
}

// Calls visit(lo, hi) for windows whose bounds never decrease; some are empty (lo > hi).
template <class Visit>
void MonotoneWindows(Lcg& rng, const WindowCase& c, Visit visit) {
    int32_t lo = 0;
    int32_t hi = -1;
    while (lo < c.Rows) {
        hi = std::max(hi, std::min(lo + Draw(rng, -1, c.MaxWidth - 1), c.Rows - 1));
        visit(lo, hi);
        lo += Draw(rng, 0, c.MaxJump);
        hi = std::min(hi + Draw(rng, 0, c.MaxJump), c.Rows - 1);
    }
}

TEST(SlidingMin, GivesRangeMinValueAndPosition) {
    for (const WindowCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        Lcg rng;
        rng.Seed(c.Seed);
        const Table2D<int64_t> column = RandomColumn(rng, c);
        SlidingMin minimum(c.MaxWidth);
        minimum.Restart();
        MonotoneWindows(rng, c, [&](int32_t lo, int32_t hi) {
            hi = std::min(hi, lo + c.MaxWidth - 1);
            minimum.MoveTo(lo, hi, [&](int32_t i, int64_t& value) {
                value = column(i, 1);
                return true;
            });
            if (lo > hi) {
                EXPECT_TRUE(minimum.Empty()) << lo << ".." << hi;
                return;
            }
            int32_t expected = -1;
            const int64_t best = RangeMin(column, 1, lo, hi, expected);
            ASSERT_FALSE(minimum.Empty()) << lo << ".." << hi;
            EXPECT_EQ(minimum.Value(), best) << lo << ".." << hi;
            EXPECT_EQ(minimum.Position(), expected) << lo << ".." << hi;
        });
    }
}

TEST(SlidingMin, GivesRangeMinAdmissibleOverAdmissiblePositionsWithAValue) {
    // Admissible positions 0..10, 40..55, 80..100, 120..140, 160..180 only.
    SeriesTask task;
    task.AMin = 0;
    task.AMid = 10;
    task.BMid = 150;
    task.BMax = 180;
    task.TMin = 40;
    task.TMax = 45;
    for (const WindowCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        Lcg rng;
        rng.Seed(c.Seed + 100);
        WindowCase narrow = c;
        narrow.Rows = 181;
        const Table2D<int64_t> column = RandomColumn(rng, narrow);
        SlidingMin minimum(c.MaxWidth);
        minimum.Restart();
        MonotoneWindows(rng, narrow, [&](int32_t lo, int32_t hi) {
            hi = std::min(hi, lo + c.MaxWidth - 1);
            minimum.MoveTo(lo, hi, [&](int32_t i, int64_t& value) {
                value = column(i, 1);
                return IsAdmissible(task, i) && value != kNoValue;
            });
            int32_t expected = 0;
            const int64_t best = RangeMinAdmissible(column, 1, lo, hi, expected, task);
            if (best == kNoValue) {
                EXPECT_TRUE(minimum.Empty()) << lo << ".." << hi;
                EXPECT_EQ(expected, task.AMin - 1);
                return;
            }
            ASSERT_FALSE(minimum.Empty()) << lo << ".." << hi;
            EXPECT_EQ(minimum.Value(), best) << lo << ".." << hi;
            EXPECT_EQ(minimum.Position(), expected) << lo << ".." << hi;
        });
    }
}

}  // namespace
}  // namespace quorvane
