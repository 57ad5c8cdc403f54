// The certainty's rows on random tasks of up to twenty series, which fill more than one register
// of lanes, held to a straightforward form of the same definitions: every window scanned position
// by position, every table whole. The suite runs once per kernel set, so each set is held to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::DrawBetween;
using division_fixtures::RandomLettersTask;

// A missing operand makes the whole sum missing. Adding to kNoValue directly would give a number
// that later comparisons take for a real cost.
int64_t Sum(int64_t a, int64_t b) {
    return a == kNoValue || b == kNoValue ? kNoValue : a + b;
}

// Any result other than 1 from the query becomes 0..-1, a range In finds empty for every row, so
// callers need no separate flag for a missing set.
PositionRange SetOf(int (*query)(const SeriesTask&, int32_t&, int32_t&), const SeriesTask& task, int32_t lastRow) {
    int32_t left = 0;
    int32_t right = -1;
    return query(task, left, right) == 1 ? ClampRange(left, right, 0, lastRow) : PositionRange{0, -1};
}

bool In(PositionRange r, int64_t n) {
    return n >= r.From && n <= r.To;
}

// The profile from its definition: F forward, what follows backward, each over whole windows.
std::vector<int64_t> StraightProfile(const SeriesTask& task) {
    const int32_t S = task.Pattern->Count;
    const Table2D<int64_t> g = LocalCosts(task);
    const int32_t lastRow = g.Rows() - 1;
    std::vector<int64_t> lo(At(S) + 1);
    for (int32_t t = 1; t <= S; ++t) {
        int32_t left = 0;
        int32_t right = -1;
        OmegaFree(task, t, left, right);
        lo[At(t)] = left;
    }
    const PositionRange first = SetOf(OmegaFirst, task, lastRow);
    const PositionRange either = SetOf(OmegaFirstOrNext, task, lastRow);
    const PositionRange next = SetOf(OmegaNext, task, lastRow);
    // Rows lie one after another, S + 1 cells each: with S = 3, row 2 and series 1 is cell 2 * 4 +
    // 1 = 9. Column 0 is never written and stays kNoValue.
    const auto cell = [S](int64_t n, int32_t s) { return At(static_cast<int32_t>(n)) * At(S + 1) + At(s); };
    std::vector<int64_t> f(At(lastRow + 1) * At(S + 1), kNoValue);
    for (int32_t n = 0; n <= lastRow; ++n) {
        if (!IsAdmissible(task, n)) {
            continue;
        }
        // The least F of series t among the rows a fragment at n may follow. With TMin 40 and TMax
        // 135, n = 100 scans rows max(0, lo[t])..60. An empty scan leaves kNoValue. All these rows
        // are final, because n rises and TMin is at least 1.
        const auto window = [&](int32_t t) {
            int64_t least = kNoValue;
            for (int64_t m = std::max<int64_t>({0, int64_t{n} - task.TMax, lo[At(t)]}); m <= n - task.TMin; ++m) {
                least = std::min(least, f[cell(m, t)]);
            }
            return least;
        };
        const int64_t before = window(1);
        if (In(first, n)) {
            f[cell(n, 1)] = g(n, 1);
        } else if (In(either, n)) {
            // A fragment here may start the arrangement or follow another, so the earlier cost
            // counts only when it does not raise the total: -5 before gives g - 5, while 7 or a
            // missing value gives g alone.
            f[cell(n, 1)] = g(n, 1) + (before != kNoValue && before <= 0 ? before : 0);
        } else if (In(next, n)) {
            // Here a predecessor is required, so an empty window leaves the cell missing.
            f[cell(n, 1)] = Sum(g(n, 1), before);
        }
        for (int32_t s = 2; s <= S; ++s) {
            if (n >= lo[At(s)] && n <= task.BMax) {
                // The fragment before has either the previous series or the same one. Both windows
                // read earlier rows only, so the order of s does not matter.
                f[cell(n, s)] = Sum(g(n, s), std::min(window(s - 1), window(s)));
            }
        }
    }
    std::vector<int64_t> after(f.size(), kNoValue);
    std::vector<int64_t> profile(At(lastRow + 1), kNoValue);
    // Rows go downward because each one reads the cells of after from TMin to TMax rows later.
    for (int32_t n = lastRow; n >= 0; --n) {
        for (int32_t s = 1; s <= S; ++s) {
            // Zero stands for ending the arrangement here, open only to the last series inside the
            // last window. It still competes with going on, which wins when the rest costs less
            // than nothing.
            int64_t rest = s == S && n >= task.BMid && n <= task.BMax ? 0 : kNoValue;
            // This mirrors the lower bound in the forward window: a row below lo[s] is never read
            // there as a predecessor, so nothing may follow it here either.
            if (n >= lo[At(s)]) {
                for (int64_t m = int64_t{n} + task.TMin; m <= std::min<int64_t>(lastRow, int64_t{n} + task.TMax); ++m) {
                    rest = std::min(rest, after[cell(m, s)]);
                    if (s < S) {
                        rest = std::min(rest, after[cell(m, s + 1)]);
                    }
                }
            }
            // F already holds the cost of the fragment at n and rest starts after it, so that cost
            // is counted once. The minimum over s then gives the least total of an arrangement
            // with a fragment at n.
            profile[At(n)] = std::min(profile[At(n)], Sum(f[cell(n, s)], rest));
            const bool admissible = IsAdmissible(task, n);
            // For series 1, a row that belongs only to the first set can begin an arrangement but
            // not continue one, so its cell of after stays missing.
            const bool follows =
                s == 1 ? admissible && (In(either, n) || In(next, n)) : admissible && n >= lo[At(s)] && n <= task.BMax;
            after[cell(n, s)] = follows ? Sum(g(n, s), rest) : kNoValue;
        }
    }
    return profile;
}

// The least cost of each count from lo to hi: layer c over every row, fragment 1 in the first
// window, fragment c in the last window for count c.
std::vector<CountCost> StraightCostByCount(const SeriesTask& task, int32_t lo, int32_t hi) {
    const int32_t S = task.Pattern->Count;
    const Table2D<int64_t> g = LocalCosts(task);
    const int32_t rows = g.Rows();
    const auto cell = [S](int64_t n, int32_t s) { return At(static_cast<int32_t>(n)) * At(S + 1) + At(s); };
    std::vector<int64_t> prev(At(rows) * At(S + 1), kNoValue);
    for (int32_t n = std::max(task.AMin, 0); n <= std::min(task.AMid, rows - 1); ++n) {
        prev[cell(n, 1)] = g(n, 1);
    }
    std::vector<CountCost> costs;
    for (int32_t c = 1; c <= hi; ++c) {
        if (c > 1) {
            // A fresh table keeps cells of the previous layer from passing as arrangements of c
            // fragments.
            std::vector<int64_t> cur(prev.size(), kNoValue);
            for (int32_t n = 0; n < rows; ++n) {
                // The series rises by at most one per fragment, so c fragments cannot get beyond
                // series c.
                for (int32_t s = 1; s <= std::min(c, S); ++s) {
                    int64_t best = kNoValue;
                    for (int64_t m = std::max<int64_t>(0, int64_t{n} - task.TMax); m <= n - task.TMin; ++m) {
                        best = std::min(best, prev[cell(m, s)]);
                        if (s > 1) {
                            best = std::min(best, prev[cell(m, s - 1)]);
                        }
                    }
                    cur[cell(n, s)] = Sum(g(n, s), best);
                }
            }
            prev.swap(cur);
        }
        int64_t best = kNoValue;
        for (int32_t n = std::max(task.BMid, 0); n <= std::min(task.BMax, rows - 1); ++n) {
            best = std::min(best, prev[cell(n, S)]);
        }
        // Layers below lo are computed because later ones build on them, but are not reported. A
        // count with no arrangement gets no entry at all, rather than one holding kNoValue.
        if (c >= lo && best != kNoValue) {
            costs.push_back({c, best});
        }
    }
    return costs;
}

// The text carries the drawn parameters into the failure message.
struct Drawn {
    SeriesTask Task;
    std::string Text;
};

// A task the rows must get right: any gaps, series to twenty, samples loud or near zero.
Drawn DrawTask(Lcg& rng, int32_t maxN) {
    // The draws share one generator, so adding or reordering one changes every later task of the
    // same seed. The widest TMax is 45 + 70 = 115, so maxN must be at least kPresetFragLen + 230
    // for the length's range to hold.
    const int32_t tMin = DrawBetween(rng, 1, 45);
    const int32_t tMax = tMin + DrawBetween(rng, 0, 70);
    const int32_t n = DrawBetween(rng, kPresetFragLen + 2 * tMax, maxN);
    const int32_t aMid = DrawBetween(rng, 0, tMax);
    const int32_t bMid = std::max(aMid, n - kPresetFragLen - DrawBetween(rng, 0, tMax));
    const int32_t S = DrawBetween(rng, 1, 20);
    const int32_t amplitude = DrawBetween(rng, 0, 1) == 0 ? 3 : 30000;
    Drawn d{RandomLettersTask(n, aMid, bMid, tMin, tMax, S, rng.Next(), amplitude), ""};
    d.Text = "N=" + std::to_string(n) + " aMid=" + std::to_string(aMid) + " bMid=" + std::to_string(bMid) +
             " T=" + std::to_string(tMin) + ".." + std::to_string(tMax) + " S=" + std::to_string(S) +
             " KMax=" + std::to_string(d.Task.KMax) + " amplitude=" + std::to_string(amplitude);
    return d;
}

TEST(CertaintyLanes, ProfileEqualsItsDefinitionOnManySeries) {
    Lcg rng;
    rng.Seed(91);
    int32_t checked = 0;
    for (int32_t i = 0; i < 40; ++i) {
        Drawn d = DrawTask(rng, 2500);
        if (d.Task.Pattern->Count > d.Task.KMax) {
            continue;
        }
        SCOPED_TRACE("task " + std::to_string(i) + ": " + d.Text);
        const std::vector<int64_t> expected = StraightProfile(d.Task);
        // The expected profile is compared twice, with the default block and with a drawn one,
        // since the block size must not change the result.
        ASSERT_EQ(certainty::UnknownProfile(d.Task, nullptr), expected);
        // Blocks shorter and longer than the windows' reach, so the kept rows are used.
        const int32_t block = DrawBetween(rng, 1, 3 * d.Task.TMax);
        ASSERT_EQ(certainty::UnknownProfile(d.Task, nullptr, block), expected) << "blocks of " << block;
        checked += std::any_of(expected.begin(), expected.end(), [](int64_t v) { return v != kNoValue; }) ? 1 : 0;
    }
    // Two profiles with no value anywhere would agree trivially, so at least 20 of the 40 tasks
    // must have a real cost somewhere.
    EXPECT_GE(checked, 20);
}

TEST(CertaintyLanes, CostByCountEqualsItsDefinitionOnManySeries) {
    Lcg rng;
    rng.Seed(92);
    int32_t checked = 0;
    for (int32_t i = 0; i < 30; ++i) {
        Drawn d = DrawTask(rng, 900);
        const int32_t S = d.Task.Pattern->Count;
        if (S > d.Task.KMax) {
            continue;
        }
        SCOPED_TRACE("task " + std::to_string(i) + ": " + d.Text);
        // Both ends are drawn from S..KMax, so the range often starts above the smallest count and
        // the layers below it must be passed without being reported.
        const int32_t lo = DrawBetween(rng, S, d.Task.KMax);
        const int32_t hi = DrawBetween(rng, lo, d.Task.KMax);
        const std::vector<CountCost> expected = StraightCostByCount(d.Task, lo, hi);
        ASSERT_EQ(certainty::CostByCount(d.Task, lo, hi, nullptr), expected) << "counts " << lo << ".." << hi;
        checked += expected.empty() ? 0 : 1;
    }
    // Only tasks with at least one possible count are tallied, so empty lists that match cannot
    // carry the test.
    EXPECT_GE(checked, 10);
}

}  // namespace
}  // namespace quorvane
