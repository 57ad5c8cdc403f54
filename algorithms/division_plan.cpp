#include "algorithms/division_plan.h"

#include <algorithm>
#include <limits>
#include <new>

#include "algorithms/division_common.h"
#include "algorithms/sets.h"
#include "core/processors.h"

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

// Every predecessor range of every layer is non-empty and lies within the layer's MinimaFrom..
// MinimaTo, as the lanes' range minima assume; otherwise the 64-bit fill, which also handles
// layers without predecessors, takes the division.
bool EveryLayerRegular(const SeriesTask& task, const KnownPlan& plan) {
    for (int32_t k = 2; k <= plan.K; ++k) {
        const KnownLayer& layer = plan.Layers[At(k)];
        if (layer.Length() == 0) {
            continue;
        }
        const auto nonEmpty = [&](int64_t n) {
            return std::max<int64_t>(layer.GammaLo, n - task.TMax) <= std::min<int64_t>(layer.GammaHi, n - task.TMin);
        };
        if (layer.MinimaSpan() == 0 || !nonEmpty(layer.From) || !nonEmpty(layer.To)) {
            return false;
        }
    }
    return true;
}

// Bounds of every local cost from the magnitudes of the letters and the samples:
// E_s - 2 max|y| sum|w_s| <= g[n][s] <= E_s + 2 max|y| sum|w_s|, in 128 bits so nothing rounds.
void CostBounds(const SeriesTask& task, int32_t S, __int128& least, __int128& most) {
    __int128 maxY = 0;
    const std::size_t known = std::min(At(std::max(task.N, 0)), task.Observable.Samples.size());
    for (std::size_t i = 0; i < known; ++i) {
        const __int128 v = task.Observable.Samples[i];
        maxY = std::max(maxY, v < 0 ? -v : v);
    }
    least = 0;
    most = 0;
    bool first = true;
    for (int32_t s = 1; s <= S; ++s) {
        const int32_t letter = task.Pattern->Items[At(s)];
        const bool named = letter >= 1 && letter <= task.Alphabet->LetterCount;
        // A series' cost is the least over its letter's variants, so within their joint bounds;
        // the price per fragment moves both.
        for (int32_t v = 0; v < (named ? VariantCount(*task.Alphabet, letter) : 1); ++v) {
            __int128 energy = 0;
            __int128 magnitude = 0;
            if (named) {
                const std::vector<int32_t>& w = VariantSamples(*task.Alphabet, letter, v);
                for (std::size_t j = 0; j < At(task.FragLen) && j < w.size(); ++j) {
                    energy += __int128{w[j]} * w[j];
                    magnitude += w[j] < 0 ? -__int128{w[j]} : __int128{w[j]};
                }
            }
            const __int128 lo = energy - 2 * maxY * magnitude + task.FragmentCost;
            const __int128 hi = energy + 2 * maxY * magnitude + task.FragmentCost;
            least = first ? lo : std::min(least, lo);
            most = first ? hi : std::max(most, hi);
            first = false;
        }
    }
}

// Lanes per position for the widest band: one SSE2 register of 32-bit values or a few.
int32_t LanesFor(int32_t band) {
    for (int32_t lanes : {4, 8, 16, 32}) {
        if (band <= lanes) {
            return lanes;
        }
    }
    return 0;
}

// The fill keeps totals in 32-bit lanes when every stored total fits: layer k stores
// G - k * CostBase - 2^31, which lies in -2^31 .. K (most - least) - 2^31, and INT32_MAX marks a
// missing value.
void ChooseLanes(const SeriesTask& task, KnownPlan& plan) {
    const int32_t lanes = LanesFor(plan.MaxBand);
    if (!task.Pattern || !task.Alphabet || task.Pattern->Count < plan.S || lanes == 0 || plan.CellBytes == 0 ||
        plan.CostCells == 0 || !EveryLayerRegular(task, plan)) {
        return;
    }
    __int128 least = 0;
    __int128 most = 0;
    CostBounds(task, plan.S, least, most);
    const __int128 limit = (__int128{1} << 32) - 2;
    const __int128 baseLimit = __int128{1} << 62;
    if ((most - least) * plan.K > limit || least * plan.K >= baseLimit || -least * plan.K >= baseLimit) {
        return;
    }
    plan.Lanes = lanes;
    plan.CostBase = static_cast<int64_t>(least);
    for (int32_t s = 1; s <= plan.S; ++s) {
        const PositionRange r = plan.Costs[At(s)];
        if (!r.Empty()) {
            plan.CostRows = plan.CostRows.Empty()
                                ? r
                                : PositionRange{std::min(plan.CostRows.From, r.From), std::max(plan.CostRows.To, r.To)};
        }
    }
    plan.Workers = KnownWorkersFor(plan.VisitedCells(), plan.MaxLength);
}

}  // namespace

int32_t KnownWorkersFor(long double visitedCells, int32_t maxLength) {
    // Below these a layer is filled faster than threads meet at its end.
    constexpr long double kThreadedCells = 1 << 24;
    constexpr int32_t kRowsPerWorker = 4096;
    constexpr int32_t kMostWorkers = 8;
    if (visitedCells < kThreadedCells) {
        return 1;
    }
    // The processors this process may run on: threads beyond them wait for one at every layer's end.
    const int32_t cores = AffinityProcessors();
    return std::clamp(std::min(cores, maxLength / kRowsPerWorker), 1, kMostWorkers);
}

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
    ChooseLanes(task, plan);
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
    sizes.Lanes = Lanes;
    sizes.CostRows = CostRows.Empty() ? 0 : CostRows.To - CostRows.From + 1;
    sizes.Workers = Workers;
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
        plan.TraceBase[At(s)] = At(s - 1);
    }
    // A row of S cells per position: a position's series are written side by side.
    plan.TraceCells = plan.LastRow >= 0 ? CheckedCells({int64_t{plan.LastRow} + 1, S}, 1) : 0;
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
