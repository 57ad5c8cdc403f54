/*
 * Finds the least-cost chain of fragment positions split into a given number of series while the
 * fragment count stays open, by dynamic programming over position and series. G is filled one
 * series at a time, starting with series 1, because series s reads the finished column s - 1 and
 * the earlier rows of its own column. The least value in the last fragment's window is the cost,
 * and ArgMin and Perehod lead back from it to the whole chain.
 */
#include <algorithm>
#include <cassert>
#include <vector>

#include "algorithms/local_costs.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/series_generator.h"

namespace quorvane::reference {
namespace {

struct UnknownTables {
    Table2D<int64_t> G;
    // Indexed by the predecessor's series, not by that of the fragment at n, so one row can hold
    // candidates for both staying and opening.
    Table2D<int32_t> ArgMin;
    // Series of the fragment before n: s when it stays, s - 1 when n opens series s, 0 when the
    // chain starts at n.
    Table2D<int32_t> Perehod;
    Table2D<int64_t> g;
    int32_t LastRow;  // the last position with a local cost: N - FragLen
};

// Visits run in rising n, which the fills rely on: each reads G at predecessors at least TMin to
// the left.
template <class Visit>
void ForAdmissible(const SeriesTask& task, int found, int32_t left, int32_t right, int32_t lastRow, Visit visit) {
    if (found == 0) {
        return;
    }
    const PositionRange r = ClampRange(left, right, 0, lastRow);
    for (int32_t n = r.From; n <= r.To; ++n) {
        if (IsAdmissible(task, n)) {
            visit(n);
        }
    }
}

void FillSeriesOne(const SeriesTask& task, UnknownTables& t) {
    int32_t left = 0;
    int32_t right = -1;
    int found = OmegaFirst(task, left, right);
    ForAdmissible(task, found, left, right, t.LastRow, [&](int32_t n) {
        t.G(n, 1) = t.g(n, 1);
        t.Perehod(n, 1) = 0;
    });
    found = OmegaFirstOrNext(task, left, right);
    ForAdmissible(task, found, left, right, t.LastRow, [&](int32_t n) {
        int32_t leftGam = 0;
        int32_t rightGam = -1;
        [[maybe_unused]] const int ok = GammaFree(task, n, 1, leftGam, rightGam);
        assert(ok == 1);
        const int64_t v = RangeMinAdmissible(t.G, 1, leftGam, rightGam, t.ArgMin(n, 1), task);
        // A chain that costs exactly 0 so far is kept as a predecessor.
        if (v > 0) {
            // kNoValue is the largest int64_t, so a missing predecessor also lands here and is
            // never added to g. With g = 10, v = 3 starts afresh at 10, while v = -4 links and
            // gives 6.
            t.G(n, 1) = t.g(n, 1);
            t.Perehod(n, 1) = 0;
        } else {
            t.G(n, 1) = t.g(n, 1) + v;
            t.Perehod(n, 1) = 1;
        }
    });
    found = OmegaNext(task, left, right);
    ForAdmissible(task, found, left, right, t.LastRow, [&](int32_t n) {
        int32_t leftGam = 0;
        int32_t rightGam = -1;
        [[maybe_unused]] const int ok = GammaFree(task, n, 1, leftGam, rightGam);
        assert(ok == 1);
        const int64_t v = RangeMinAdmissible(t.G, 1, leftGam, rightGam, t.ArgMin(n, 1), task);
        // These positions lie past AMid and cannot start a chain, so without a predecessor G keeps
        // kNoValue.
        if (v != kNoValue) {
            t.G(n, 1) = t.g(n, 1) + v;
            t.Perehod(n, 1) = 1;
        }
    });
}

void FillLaterSeries(const SeriesTask& task, UnknownTables& t, int32_t S) {
    int32_t left = 0;
    int32_t right = -1;
    for (int32_t s = 2; s <= S; ++s) {
        // The result can be ignored: DivideUnknown rejects S above KMax, so the bounds are
        // written, and an empty interval gives no visits.
        OmegaFree(task, s, left, right);
        ForAdmissible(task, 1, left, right, t.LastRow, [&](int32_t n) {
            int32_t leftGam = 0;
            int32_t rightGam = -1;
            GammaFree(task, n, s - 1, leftGam, rightGam);
            // If the pass for s - 1 already set this ArgMin cell, the same range over the same
            // finished entries yields the same position, so earlier links stay valid.
            const int64_t open = RangeMinAdmissible(t.G, s - 1, leftGam, rightGam, t.ArgMin(n, s - 1), task);
            if (open != kNoValue) {
                t.G(n, s) = open + t.g(n, s);
                t.Perehod(n, s) = s - 1;
            }
            if (GammaFree(task, n, s, leftGam, rightGam) == 1) {
                const int64_t stay = RangeMinAdmissible(t.G, s, leftGam, rightGam, t.ArgMin(n, s), task);
                // Strictly better only: a tie opens the series.
                if (stay != kNoValue && stay + t.g(n, s) < t.G(n, s)) {
                    // With open = stay = 5 and g = 3 both sums are 8, and the link to s - 1
                    // remains. Without an open value G is still kNoValue, so a real stay wins.
                    t.G(n, s) = stay + t.g(n, s);
                    t.Perehod(n, s) = s;
                }
            }
        });
    }
}

// Fills est.Pos[1..M] and est.SeriesEnd[1..S] from the chain that ends at lastPos in series S.
void TraceBack(const SeriesTask& task, const UnknownTables& t, int32_t lastPos, int32_t S, SeriesSignal& est) {
    const int32_t kMax = std::max(task.KMax, 1);
    // One spare entry each: a chain is never longer than KMax, but a task whose KMax is too small
    // for its geometry must still not write past the arrays.
    std::vector<int32_t> position(static_cast<std::size_t>(kMax) + 2, 0);
    std::vector<int32_t> series(static_cast<std::size_t>(kMax) + 2, 0);
    std::vector<int32_t> count(static_cast<std::size_t>(std::max(kMax, S)) + 1, 0);
    // Both arrays run backwards: index 1 is the chain's last fragment.
    position[1] = lastPos;
    series[1] = S;
    int32_t m = kMax;
    for (int32_t p = 1; p <= kMax; ++p) {
        const std::size_t at = static_cast<std::size_t>(p);
        series[at + 1] = t.Perehod(position[at], series[at]);
        // The predecessor's series selects the ArgMin column; 0 marks the chain's start and ends
        // the walk.
        const int32_t prev = series[at + 1] == 0 ? kNoPosition : t.ArgMin(position[at], series[at + 1]);
        if (prev < 0 || prev > t.LastRow) {
            m = p;
            break;
        }
        position[at + 1] = prev;
    }
    est.FragCount = m;
    for (int32_t p = 1; p <= m; ++p) {
        ++count[static_cast<std::size_t>(series[static_cast<std::size_t>(p)])];
        est.Pos[static_cast<std::size_t>(p)] = position[static_cast<std::size_t>(m - p + 1)];
    }
    est.SeriesEnd[static_cast<std::size_t>(S)] = m;
    // Ends follow from the fragment counts: with m = 6 and counts 1, 2, 3 for series 1..3, the
    // ends are 1, 3, 6.
    for (int32_t s = S; s >= 2; --s) {
        est.SeriesEnd[static_cast<std::size_t>(s - 1)] =
            est.SeriesEnd[static_cast<std::size_t>(s)] - count[static_cast<std::size_t>(s)];
    }
}

}  // namespace

int64_t DivideUnknown(SeriesTask& task) {
    const int32_t N = std::max(task.N, 0);
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    if (S < 1 || S > task.KMax || !task.Alphabet) {
        return kNoValue;
    }
    UnknownTables t{Table2D<int64_t>(N, S + 1, kNoValue), Table2D<int32_t>(N, S + 1, kNoPosition),
                    Table2D<int32_t>(N, S + 1, 0), LocalCosts(task, KernelSet::Portable), 0};
    // With no rows in g this is -1, which empties every clamped range below.
    t.LastRow = t.g.Rows() - 1;
    FillSeriesOne(task, t);
    FillLaterSeries(task, t, S);

    SeriesSignal est;
    est.Pos.assign(static_cast<std::size_t>(std::max(N, task.KMax + 2)), 0);
    est.SeriesEnd.assign(static_cast<std::size_t>(S) + 1, 0);
    const PositionRange window = ClampRange(task.BMid, task.BMax, 0, t.LastRow);
    int64_t cost = kNoValue;
    // An empty window skips the trace-back, but the estimate is still rendered and stored, and
    // kNoValue is returned.
    if (!window.Empty()) {
        int32_t lastPos = kNoPosition;
        cost = RangeMin(t.G, S, window.From, window.To, lastPos);
        TraceBack(task, t, lastPos, S, est);
    }
    est.Length = N;
    RenderSamples(est, *task.Alphabet, *task.Pattern);
    task.Estimation = std::move(est);
    return cost;
}

}  // namespace quorvane::reference
