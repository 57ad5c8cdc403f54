// The least cost of each count near the estimate's: the layered fill of the known-count division
// run once for all those counts, layer c holding the positions fragment c can take in an
// arrangement of lo..hi fragments, two layers at a time.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/certainty_common.h"
#include "algorithms/kernels/profile_lanes.h"
#include "algorithms/local_costs.h"

namespace quorvane::certainty {
namespace {

// The numbers of a geometry the layers' bands depend on.
struct BandGeometry {
    int64_t AMin, AMid, BMid, BMax, TMin, TMax;
};

// Positions fragment c of an arrangement of lo..hi fragments can hold: c - 1 steps from the first
// window, and hi - c steps at most (lo - c at least) to the last.
PositionRange Band(const BandGeometry& g, int32_t c, int32_t lo, int32_t hi, int64_t lastRow) {
    const int64_t left = std::max(g.AMin + int64_t{c - 1} * g.TMin, g.BMid - int64_t{hi - c} * g.TMax);
    const int64_t right = std::min(g.AMid + int64_t{c - 1} * g.TMax, g.BMax - int64_t{std::max(lo - c, 0)} * g.TMin);
    const int64_t top = std::min<int64_t>(lastRow, INT32_MAX);
    return {static_cast<int32_t>(std::clamp<int64_t>(left, 0, top + 1)),
            static_cast<int32_t>(std::clamp<int64_t>(right, -1, top))};
}

BandGeometry BandsOf(const SeriesTask& task) {
    return {task.AMin, task.AMid, task.BMid, task.BMax, task.TMin, task.TMax};
}

int64_t Length(PositionRange r) {
    return r.Empty() ? 0 : int64_t{r.To} - r.From + 1;
}

// The view of the layers' rows: only the series and the gaps are read.
profile_lanes::View LayerView(const SeriesTask& task, int32_t S) {
    profile_lanes::View v;
    v.S = S;
    v.Lanes = profile_lanes::LanesFor(S);
    v.TMin = task.TMin;
    v.TMax = task.TMax;
    return v;
}

profile_lanes::Span SpanOf(PositionRange r) {
    return {r.From, r.To};
}

}  // namespace

PositionRange CountBand(const SeriesTask& task, int32_t c, int32_t lo, int32_t hi) {
    const int64_t lastRow = int64_t{task.N} - task.FragLen;
    return Band(BandsOf(task), c, lo, hi, lastRow);
}

std::vector<CountCost> CostByCount(const SeriesTask& task, int32_t lo, int32_t hi, DivisionProgress* progress) {
    std::vector<CountCost> costs;
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const Table2D<int64_t> g = LocalCosts(task);
    const int32_t lastRow = g.Rows() - 1;
    if (S < 1 || lo < 1 || lo > hi || lastRow < 0) {
        division::StepDone(progress);
        return costs;
    }
    int64_t widest = 0;
    for (int32_t c = 1; c <= hi; ++c) {
        widest = std::max(widest, Length(Band(BandsOf(task), c, lo, hi, lastRow)));
    }
    std::vector<int64_t> prev(CheckedCells({widest, S}, sizeof(int64_t)), kNoValue);
    std::vector<int64_t> cur(prev.size(), kNoValue);
    const profile_lanes::View view = LayerView(task, S);
    profile_lanes::RingOf ring(view);
    // g(n, s) for s = 1..S lie side by side, S + 1 words a row.
    const int64_t* local = &g(0, 1);
    PositionRange prevRows{0, -1};
    for (int32_t c = 1; c <= hi; ++c) {
        const PositionRange rows = Band(BandsOf(task), c, lo, hi, lastRow);
        if (c == 1) {
            std::fill(cur.begin(), cur.end(), kNoValue);
            for (int32_t n = rows.From; n <= rows.To; ++n) {
                cur[Cell(int64_t{n} - rows.From, S, 0)] = g(n, 1);
            }
        } else {
            profile_lanes::Layer(view, ring.Get(), local, g.Cols(), prev.data(), SpanOf(prevRows), cur.data(),
                                 SpanOf(rows));
        }
        if (c >= lo) {
            int64_t best = kNoValue;
            for (int32_t n = std::max(rows.From, task.BMid); n <= rows.To; ++n) {
                best = std::min(best, cur[Cell(int64_t{n} - rows.From, S, S - 1)]);
            }
            if (best != kNoValue) {
                costs.push_back({c, best});
            }
        }
        std::swap(prev, cur);
        prevRows = rows;
        division::CheckCancel(progress);
    }
    division::StepDone(progress);
    return costs;
}

}  // namespace quorvane::certainty

namespace quorvane {

long double CostByCountCells(const DivisionGeometry& g, int64_t S, PositionRange range) {
    const int64_t lastRow = g.N - g.FragLen;
    if (S < 1 || range.From < 1 || range.Empty() || lastRow < 0) {
        return 0;
    }
    const certainty::BandGeometry bands{g.AMin, g.AMid, g.BMid, g.BMax(), g.TMin, g.TMax};
    long double cells = 0;
    for (int32_t c = 1; c <= range.To; ++c) {
        cells += static_cast<long double>(certainty::Length(certainty::Band(bands, c, range.From, range.To, lastRow)));
    }
    return cells * static_cast<long double>(S);
}

}  // namespace quorvane
