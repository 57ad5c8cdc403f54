#include "algorithms/division_plan.h"

#include <algorithm>
#include <limits>
#include <new>

#include "algorithms/division_common.h"
#include "algorithms/sets.h"

namespace quorvane {

using division::At;

namespace {

std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    if (b > std::numeric_limits<std::size_t>::max() - a) {
        throw std::bad_alloc();
    }
    return a + b;
}

// Gamma(n, k) cut to the rows with a cost, as far as it does not depend on n.
void SetPredecessors(const SeriesTask& task, int32_t k, int32_t lastRow, KnownLayer& layer) {
    if (task.FragNum < 2 || k < 2 || k > task.FragNum) {
        return;  // Gamma refuses k: no fragment of the layer has a predecessor
    }
    layer.GammaLo = std::max<int64_t>(task.AMin + int64_t{k - 2} * task.TMin, 0);
    layer.GammaHi = std::min<int64_t>(task.AMid + int64_t{k - 2} * task.TMax, lastRow);
    if (layer.Length() > 0) {
        layer.MinimaFrom = std::max<int64_t>(layer.GammaLo, int64_t{layer.From} - task.TMax);
        layer.MinimaTo = std::min<int64_t>(layer.GammaHi, int64_t{layer.To} - task.TMin);
    }
}

}  // namespace

KnownPlan MakeKnownPlan(const SeriesTask& task, int32_t K, int32_t S) {
    KnownPlan plan;
    plan.K = K;
    plan.S = S;
    plan.Samples = std::max(task.N, 0);
    plan.FragLen = std::max(task.FragLen, 0);
    plan.TMin = task.TMin;
    plan.LastRow = static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
    plan.Width = static_cast<int32_t>(division::PredecessorWidth(task.TMin, task.TMax, plan.LastRow));
    plan.CellBytes = division::TraceCellBytesFor(task.TMin, task.TMax, plan.LastRow);
    plan.Layers.resize(At(K) + 1);
    plan.Costs.assign(At(S) + 1, PositionRange{0, -1});
    // Omega(k) as the table-by-table form sees it: a refused query keeps the bounds of the last
    // accepted one. The queries of all its passes come out the same for a given k, so one pass
    // here stands for all of them, and the complaints are counted as that form would print them.
    int32_t left = 0;
    int32_t right = -1;
    for (int32_t k = 1; k <= K; ++k) {
        KnownLayer& layer = plan.Layers[At(k)];
        if (Omega(task, k, left, right) == 0) {
            // Queried once for series 1, once for every later series s <= k, and once more for the last fragment.
            plan.OmegaComplaints += std::min(S, k) + (k == K ? 1 : 0);
        }
        const PositionRange r = ClampRange(left, right, 0, plan.LastRow);
        const PositionRange band = KnownBand(k, K, S);
        layer.From = r.From;
        layer.To = r.To;
        layer.BandLo = band.From;
        layer.BandHi = band.To;
        SetPredecessors(task, k, plan.LastRow, layer);
        plan.MaxLength = std::max(plan.MaxLength, layer.Length());
        plan.MaxBand = std::max(plan.MaxBand, layer.Band());
        plan.MaxMinimaSpan = std::max(plan.MaxMinimaSpan, layer.MinimaSpan());
        if (k >= 2) {
            layer.TraceBase = plan.TraceCells;
            plan.TraceCells = CheckedAdd(plan.TraceCells, CheckedCells({layer.Length(), layer.Band()}, 1));
        }
        for (int32_t s = layer.BandLo; s <= layer.BandHi && layer.Length() > 0; ++s) {
            PositionRange& costs = plan.Costs[At(s)];
            costs = costs.Empty() ? r : PositionRange{std::min(costs.From, r.From), std::max(costs.To, r.To)};
        }
    }
    for (int32_t s = 1; s <= S; ++s) {
        const PositionRange r = plan.Costs[At(s)];
        plan.CostCells = CheckedAdd(plan.CostCells, r.Empty() ? 0 : At(r.To - r.From) + 1);
    }
    return plan;
}

long double KnownPlan::VisitedCells() const {
    long double cells = 0;
    for (int32_t k = 1; k <= K; ++k) {
        cells += static_cast<long double>(Layers[At(k)].Length()) * Layers[At(k)].Band();
    }
    return cells;
}

long double KnownPlan::Bytes() const {
    if (CellBytes == 0) {
        return std::numeric_limits<long double>::infinity();
    }
    KnownSizes sizes;
    sizes.Samples = Samples;
    sizes.FragLen = FragLen;
    sizes.K = K;
    sizes.S = S;
    sizes.TraceCells = static_cast<long double>(TraceCells);
    sizes.CellBytes = CellBytes;
    sizes.CostCells = static_cast<long double>(CostCells);
    sizes.MaxLength = MaxLength;
    sizes.MaxBand = MaxBand;
    sizes.MaxMinimaSpan = static_cast<long double>(MaxMinimaSpan);
    sizes.Width = Width;
    return KnownPeakBytes(sizes);
}

UnknownPlan MakeUnknownPlan(const SeriesTask& task, int32_t S) {
    UnknownPlan plan;
    plan.S = S;
    plan.Samples = std::max(task.N, 0);
    plan.FragLen = std::max(task.FragLen, 0);
    plan.KMax = std::max(task.KMax, 1);
    plan.LastRow = static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
    plan.Width = static_cast<int32_t>(division::PredecessorWidth(task.TMin, task.TMax, plan.LastRow));
    plan.CellBytes = division::TraceCellBytesFor(task.TMin, task.TMax, plan.LastRow);
    plan.RingSlots = UnknownRingSlots(task.TMin, task.TMax, plan.LastRow);
    plan.Cells.assign(At(S) + 1, PositionRange{0, -1});
    plan.TraceBase.assign(At(S) + 1, 0);
    plan.FreeLeft.assign(At(S) + 1, 0);
    for (int32_t s = 1; s <= S; ++s) {
        int32_t left = 0;
        int32_t right = task.BMax;
        OmegaFree(task, s, left, right);
        plan.FreeLeft[At(s)] = left;
        // Series 1 starts from the three starting sets, which may reach left of OmegaFree(1).
        const PositionRange cells = s == 1 ? PositionRange{0, plan.LastRow} : ClampRange(left, right, 0, plan.LastRow);
        plan.Cells[At(s)] = cells;
        plan.TraceBase[At(s)] = plan.TraceCells;
        plan.TraceCells = CheckedAdd(plan.TraceCells, cells.Empty() ? 0 : At(cells.To - cells.From) + 1);
    }
    return plan;
}

long double UnknownPlan::Bytes() const {
    if (CellBytes == 0) {
        return std::numeric_limits<long double>::infinity();
    }
    UnknownSizes sizes;
    sizes.Samples = Samples;
    sizes.FragLen = FragLen;
    sizes.KMax = KMax;
    sizes.S = S;
    sizes.Rows = LastRow + 1;
    sizes.TraceCells = static_cast<long double>(TraceCells);
    sizes.CellBytes = CellBytes;
    sizes.Width = Width;
    sizes.RingSlots = static_cast<long double>(RingSlots);
    return UnknownPeakBytes(sizes);
}

}  // namespace quorvane
