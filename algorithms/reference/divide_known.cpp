/*
 * Dynamic programming that places K fragments and splits them, in order, into S consecutive
 * nonempty series at the lowest total cost, then rebuilds the chosen layout. Series 1 is filled
 * first and later series after it, because a cell reads only cells of the preceding fragment in
 * the same or the previous series. The fills also record predecessor positions and series
 * openings, which the backward walk turns into fragment positions and series ends. One pair of
 * Omega bounds is carried through both fills and the final query.
 */
#include <algorithm>

#include "algorithms/local_costs.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/series_generator.h"

namespace quorvane::reference {
namespace {

struct KnownTables {
    // Indexed (n, k, s): lowest cost of fragments 1..k with fragment k at n and in series s. Both
    // k and s count from 1, and unfilled cells stay kNoValue.
    Table3D<int64_t> G;
    // The third index is the series of fragment k-1, not of fragment k, so both candidates fit
    // side by side: (n, k, s-1) for opening series s, (n, k, s) for continuing it.
    Table3D<int32_t> ArgMin;
    // 1 where fragment k at n opens series s; the initial 0 means it continues the series of
    // fragment k-1.
    Table3D<int8_t> Perehod;
    Table2D<int64_t> g;
    int32_t LastRow;  // the last position with a local cost: N - FragLen
};

// Queries Omega(k); on a refusal the bounds keep their previous values, as the fill expects.
PositionRange OmegaRange(const SeriesTask& task, int32_t k, int32_t& left, int32_t& right, int32_t lastRow,
                         std::ostream& diag) {
    if (Omega(task, k, left, right) == 0) {
        diag << "something wrong with Omega";
    }
    return ClampRange(left, right, 0, lastRow);
}

// Positions of fragment k-1 when fragment k sits at n, cut to the rows that hold a cost.
PositionRange Predecessors(const SeriesTask& task, const KnownTables& t, int32_t n, int32_t k) {
    int32_t leftGam = 0;
    int32_t rightGam = -1;
    Gamma(task, n, k, leftGam, rightGam);
    return ClampRange(leftGam, rightGam, 0, t.LastRow);
}

// Best value of G[.][predK][predS] over `r`; kNoValue when the range is empty.
int64_t BestPredecessor(const KnownTables& t, PositionRange r, int32_t predK, int32_t predS, int32_t& argMin) {
    if (r.Empty()) {
        // argMin is left unwritten, so a fresh ArgMin cell keeps kNoPosition.
        return kNoValue;
    }
    return RangeMin(t.G, predK, predS, r.From, r.To, argMin);
}

void FillSeriesOne(const SeriesTask& task, KnownTables& t, int32_t K, std::ostream& diag, int32_t& left,
                   int32_t& right) {
    PositionRange r = OmegaRange(task, 1, left, right, t.LastRow, diag);
    for (int32_t n = r.From; n <= r.To; ++n) {
        t.G(n, 1, 1) = t.g(n, 1);
    }
    for (int32_t k = 2; k <= K; ++k) {
        r = OmegaRange(task, k, left, right, t.LastRow, diag);
        for (int32_t n = r.From; n <= r.To; ++n) {
            const PositionRange pred = Predecessors(task, t, n, k);
            t.G(n, k, 1) = AddCost(t.g(n, 1), BestPredecessor(t, pred, k - 1, 1, t.ArgMin(n, k, 1)));
        }
    }
}

void FillLaterSeries(const SeriesTask& task, KnownTables& t, int32_t K, int32_t S, std::ostream& diag, int32_t& left,
                     int32_t& right) {
    for (int32_t s = 2; s <= S; ++s) {
        // Fragment s opening series s when every earlier series holds exactly one fragment.
        PositionRange r = OmegaRange(task, s, left, right, t.LastRow, diag);
        for (int32_t n = r.From; n <= r.To; ++n) {
            const PositionRange pred = Predecessors(task, t, n, s);
            const int64_t v = BestPredecessor(t, pred, s - 1, s - 1, t.ArgMin(n, s, s - 1));
            t.G(n, s, s) = AddCost(t.g(n, s), v);
            t.Perehod(n, s, s) = 1;
        }
        // k must ascend: k = s + 1 reads the G(., s, s) cells filled just above, and each later k
        // reads the row before it.
        for (int32_t k = s + 1; k <= K; ++k) {
            r = OmegaRange(task, k, left, right, t.LastRow, diag);
            for (int32_t n = r.From; n <= r.To; ++n) {
                const PositionRange pred = Predecessors(task, t, n, k);
                const int64_t open = BestPredecessor(t, pred, k - 1, s - 1, t.ArgMin(n, k, s - 1));
                const int64_t stay = BestPredecessor(t, pred, k - 1, s, t.ArgMin(n, k, s));
                // A tie continues the series.
                if (open < stay) {
                    t.G(n, k, s) = AddCost(t.g(n, s), open);
                    t.Perehod(n, k, s) = 1;
                } else {
                    t.G(n, k, s) = AddCost(t.g(n, s), stay);
                }
            }
        }
    }
}

// Walks back from Pos[K]; stops early, rather than index with it, at a missing predecessor.
void TraceBack(const KnownTables& t, SeriesSignal& est, int32_t K, int32_t S) {
    int32_t k = K;
    int32_t s = S;
    while (k > 1) {
        const int32_t at = est.Pos[static_cast<std::size_t>(k)];
        if (at < 0 || at > t.LastRow) {
            return;
        }
        // With k == s each remaining series has exactly one fragment, so this step must open one.
        // Example: K = 3, S = 2 and a set flag at fragment 3 give Pos[2] = ArgMin(at, 3, 1) and
        // SeriesEnd[1] = 2.
        if (s > 1 && (k == s || t.Perehod(at, k, s) != 0)) {
            est.Pos[static_cast<std::size_t>(k - 1)] = t.ArgMin(at, k, s - 1);
            --k;
            --s;
            est.SeriesEnd[static_cast<std::size_t>(s)] = k;
        } else {
            est.Pos[static_cast<std::size_t>(k - 1)] = t.ArgMin(at, k, s);
            --k;
        }
    }
}

}  // namespace

int64_t DivideKnown(SeriesTask& task, std::ostream& diag) {
    const int32_t N = std::max(task.N, 0);
    const int32_t K = task.Unobservable.FragCount;
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    // K < S would leave some series without a fragment. Returning here leaves task.Estimation
    // unchanged.
    if (K < 1 || S < 1 || K < S || !task.Alphabet) {
        return kNoValue;
    }
    KnownTables t{Table3D<int64_t>(N, K + 1, S + 1, kNoValue), Table3D<int32_t>(N, K + 1, S + 1, kNoPosition),
                  Table3D<int8_t>(N, K + 1, S + 1, 0), LocalCosts(task, KernelSet::Portable), 0};
    t.LastRow = t.g.Rows() - 1;

    int32_t left = 0;
    int32_t right = -1;
    FillSeriesOne(task, t, K, diag, left, right);
    FillLaterSeries(task, t, K, S, diag, left, right);

    SeriesSignal est;
    // K + 1 keeps Pos[K] in bounds even when N is not larger than K.
    est.Pos.assign(static_cast<std::size_t>(std::max(N, K + 1)), 0);
    est.SeriesEnd.assign(static_cast<std::size_t>(S) + 1, 0);
    const PositionRange last = OmegaRange(task, K, left, right, t.LastRow, diag);
    int64_t cost = kNoValue;
    int32_t lastPos = kNoPosition;
    if (!last.Empty()) {
        cost = RangeMin(t.G, K, S, last.From, last.To, lastPos);
    }
    est.Pos[static_cast<std::size_t>(K)] = lastPos;
    est.FragCount = K;
    est.SeriesEnd[static_cast<std::size_t>(S)] = K;
    TraceBack(t, est, K, S);
    est.Length = N;
    RenderSamples(est, *task.Alphabet, *task.Pattern);
    task.Estimation = std::move(est);
    return cost;
}

}  // namespace quorvane::reference
