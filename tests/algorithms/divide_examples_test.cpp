/*
 * Runs both divisions on hand-sized problems whose answers can be worked out on paper. Small
 * geometries and sample series are turned into a task, a table of cases goes through DivideKnown
 * or DivideUnknown, and the estimate left in the task is compared with literal costs, positions
 * and series ends. Separate tests pin what the divisions build on, the local cost table and the
 * sets of starting positions, and then the edges: a single fragment, a count with no room and a
 * KMax that is too small.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"

namespace quorvane {
namespace {

// Letters a = (3, 1) and b = (-2, 2) of two samples each.
constexpr int32_t a = 1;
constexpr int32_t b = 2;

// BMax and KMax are left out because SmallTask derives them from N and TMin. The first fragment
// may start in 0..AMid, the last in BMid..N-2, and neighbours lie TMin..TMax apart.
struct SmallGeometry {
    int32_t N, TMin, TMax, AMid, BMid;
};

constexpr SmallGeometry kBase{12, 3, 4, 2, 7};

SeriesTask SmallTask(const SmallGeometry& g, const std::vector<int32_t>& pattern, const std::vector<int32_t>& y,
                     int32_t k = 0) {
    SeriesTask t;
    t.N = g.N;
    t.FragLen = 2;
    t.TMin = g.TMin;
    t.TMax = g.TMax;
    t.AMin = 0;
    t.AMid = g.AMid;
    t.BMid = g.BMid;
    t.BMax = g.N - 2;
    // The most fragments that fit at the tightest spacing: for kBase 10 / 3 + 1 = 4, at 0, 3, 6
    // and 9.
    t.KMax = (g.N - 2) / g.TMin + 1;
    t.Alphabet = MakeAlphabet({{3, 1}, {-2, 2}});
    t.Pattern = MakeWord(pattern);
    t.Observable.Length = g.N;
    t.Observable.Samples = y;
    t.FragNum = k;
    t.Unobservable.FragCount = k;
    return t;
}

// y with letter `first` at p1 and `second` at p2, zeros elsewhere.
std::vector<int32_t> Placed(int32_t n, int32_t p1, int32_t first, int32_t p2, int32_t second) {
    // The empty entry 0 lets the letter numbers, which start at 1, index the shapes directly. Both
    // p1 + 1 and p2 + 1 must stay below n.
    const std::vector<std::vector<int32_t>> shapes = {{}, {3, 1}, {-2, 2}};
    std::vector<int32_t> y(static_cast<std::size_t>(n), 0);
    for (int j = 0; j < 2; ++j) {
        y[static_cast<std::size_t>(p1 + j)] = shapes[static_cast<std::size_t>(first)][static_cast<std::size_t>(j)];
        y[static_cast<std::size_t>(p2 + j)] = shapes[static_cast<std::size_t>(second)][static_cast<std::size_t>(j)];
    }
    return y;
}

// The middle pair is (-2, 3), not b itself, so b costs 8 - 2 (4 + 6) = -12 there and the total is
// -10 - 12 - 8 = -30.
const std::vector<int32_t> kYab = {0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 0};
const std::vector<int32_t> kYaa = {0, 3, 1, 0, 0, 3, 1, 0, 0, 3, 1, 0};
const std::vector<int32_t> kYaba = {0, 3, 1, 0, 0, -2, 2, 0, 0, 3, 1, 0};
const std::vector<int32_t> kZero(12, 0);

struct Case {
    const char* name;
    SmallGeometry geometry;
    std::vector<int32_t> pattern;
    std::vector<int32_t> y;
    int32_t k;  // 0: unknown count
    int64_t cost;
    std::vector<int32_t> pos;
    std::vector<int32_t> seriesEnd;
};

// Ties are where the two divisions part: on kYaa any split costs -30, yet the known count gives
// series ends {1, 3} and the unknown one {2, 3}. On zeros a costs 10 and b costs 8, so one a and
// two b make 26; two fragments cannot do, since 2 + 4 = 6 falls short of BMid = 7. With TMax = 8,
// letters at 1 and 9 need no fragment between them and cost -18; asking for three adds a b on
// zeros, giving -10.
std::vector<Case> Cases() {
    return {
        {"known a,b", kBase, {a, b}, kYab, 3, -30, {1, 5, 9}, {1, 3}},
        {"known tie continues series", kBase, {a, a}, kYaa, 3, -30, {1, 5, 9}, {1, 3}},
        {"known one fragment per series", kBase, {a, b, a}, kYaba, 3, -28, {1, 5, 9}, {1, 2, 3}},
        {"known all-zero takes smallest positions", kBase, {a, b}, kZero, 3, 26, {0, 3, 7}, {1, 3}},
        {"known single series", kBase, {a}, kYaa, 3, -30, {1, 5, 9}, {3}},
        {"known forced third fragment", {12, 3, 8, 2, 7}, {a, b}, Placed(12, 1, a, 9, b), 3, -10, {1, 4, 9}, {1, 3}},
        {"unknown a,b", kBase, {a, b}, kYab, 0, -30, {1, 5, 9}, {1, 3}},
        {"unknown tie opens series late", kBase, {a, a}, kYaa, 0, -30, {1, 5, 9}, {2, 3}},
        {"unknown all-zero takes fewest fragments", kBase, {a, b}, kZero, 0, 26, {0, 3, 7}, {1, 3}},
        {"unknown two fragments", {12, 3, 8, 2, 7}, {a, b}, Placed(12, 1, a, 9, b), 0, -18, {1, 9}, {1, 2}},
        {"unknown restart in first window", {14, 3, 8, 6, 9}, {a, b}, Placed(14, 4, a, 10, b), 0, -18, {4, 10}, {1, 2}},
        {"unknown single series", kBase, {a}, kYaa, 0, -30, {1, 5, 9}, {3}},
    };
}

TEST(DivideExamplesTest, CostsPositionsAndSeriesEnds) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        SeriesTask t = SmallTask(c.geometry, c.pattern, c.y, c.k);
        std::ostringstream diag;
        const int64_t cost = c.k > 0 ? DivideKnown(t, diag) : DivideUnknown(t);
        EXPECT_EQ(cost, c.cost);
        EXPECT_EQ(diag.str(), "");
        const SeriesSignal& e = t.Estimation;
        const int32_t m = static_cast<int32_t>(c.pos.size());
        // Must stop the test on a mismatch, because the next line reads m positions from Pos.
        // Entry 0 of Pos and SeriesEnd is skipped, as fragments and series count from 1.
        ASSERT_EQ(e.FragCount, m);
        EXPECT_EQ(std::vector<int32_t>(e.Pos.begin() + 1, e.Pos.begin() + 1 + m), c.pos);
        // Read up to its end, unlike Pos, so a surplus entry in SeriesEnd fails too.
        EXPECT_EQ(std::vector<int32_t>(e.SeriesEnd.begin() + 1, e.SeriesEnd.end()), c.seriesEnd);
        EXPECT_EQ(e.Length, c.geometry.N);
        EXPECT_EQ(e.Samples.size(), static_cast<std::size_t>(c.geometry.N));
    }
}

// Rows are positions 0..BMax and columns are series from 1. An entry is the sum of w^2 - 2 w y
// over the letter: a at position 1 gives 10 - 2 (9 + 1) = -10.
TEST(DivideExamplesTest, LocalCostsOfTheSmallExample) {
    const SeriesTask t = SmallTask(kBase, {a, b}, kYab, 3);
    const Table2D<int64_t> g = LocalCosts(t);
    const std::vector<int64_t> g1 = {4, -10, 4, 10, 14, 16, -8, 10, 14, 18, -2};
    const std::vector<int64_t> g2 = {-4, 16, 12, 8, 16, -12, 20, 8, 16, -8, 16};
    ASSERT_EQ(g.Rows(), 11);
    for (int32_t n = 0; n <= 10; ++n) {
        EXPECT_EQ(g(n, 1), g1[static_cast<std::size_t>(n)]) << n;
        EXPECT_EQ(g(n, 2), g2[static_cast<std::size_t>(n)]) << n;
    }
}

// The sets split 0..BMax without gap or overlap: positions that can only start a chain, those that
// can start or continue one, and those that can only continue. With AMid = 2 below TMin = 3 the
// middle set is empty and the call returns 0, so its bounds are not checked.
TEST(DivideExamplesTest, StartingSetsOfTheSmallGeometries) {
    SeriesTask t = SmallTask(kBase, {a}, kZero);
    int32_t left = 0;
    int32_t right = 0;
    EXPECT_EQ(OmegaFirst(t, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(0, 2));
    EXPECT_EQ(OmegaFirstOrNext(t, left, right), 0);
    EXPECT_EQ(OmegaNext(t, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(3, 10));

    t = SmallTask({14, 3, 8, 6, 9}, {a}, std::vector<int32_t>(14, 0));
    EXPECT_EQ(OmegaFirst(t, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(0, 2));
    EXPECT_EQ(OmegaFirstOrNext(t, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(3, 6));
    EXPECT_EQ(OmegaNext(t, left, right), 1);
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(7, 12));
}

TEST(DivideExamplesTest, OneKnownFragmentIsTheFirstLeastLocalCost) {
    // Geometry with one fragment: first and last window coincide on 0..3.
    SeriesTask t = SmallTask({6, 3, 4, 3, 0}, {a}, {3, 1, 3, 1, 0, 0}, 1);
    const int64_t cost = DivideKnown(t);
    EXPECT_EQ(cost, -10);
    EXPECT_EQ(t.Estimation.Pos[1], 0);  // positions 0 and 2 tie; the smaller wins
    EXPECT_EQ(t.Estimation.SeriesEnd[1], 1);
}

TEST(DivideExamplesTest, InconsistentGeometryStaysInsideTheTables) {
    // Omega finds no room for K = 5 here; the division reports it and reads nothing outside.
    SeriesTask known = SmallTask(kBase, {a, b}, kYab, 5);
    std::ostringstream diag;
    DivideKnown(known, diag);
    EXPECT_NE(diag.str().find("something wrong with Omega"), std::string::npos);
    EXPECT_EQ(diag.str().find('\n'), std::string::npos);

    // A KMax below what the geometry allows lets the chain outgrow the traceback arrays.
    SeriesTask unknown = SmallTask({30, 3, 3, 0, 27}, {a}, std::vector<int32_t>(30, 0));
    unknown.Observable.Samples = std::vector<int32_t>(30, 0);
    // Spacing fixed at 3 and a start fixed at 0 leave one chain, 0, 3, ..., 27, of ten fragments,
    // each costing 10 - 18 = -8. KMax must be lowered after SmallTask, which would set it to 10.
    for (int p = 0; p <= 27; p += 3) unknown.Observable.Samples[static_cast<std::size_t>(p)] = 3;
    unknown.KMax = 3;
    DivideUnknown(unknown);
    EXPECT_LE(unknown.Estimation.FragCount, 3);
}

}  // namespace
}  // namespace quorvane
