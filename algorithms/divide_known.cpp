// The known-count division, computed layer by layer over the fragment number k. Only the cells the
// answer can use are touched: positions inside Omega(k), and series s with s <= k (every series
// so far non-empty) and K - k >= S - s (enough fragments left for the series still to open). The
// running totals G keep two layers; the traceback keeps one small cell per visited (n, k, s).
// The predecessor ranges of a layer all have the same width except where Omega's bounds cut them,
// so a block decomposition (BlockMinima) gives each range minimum in constant time, with
// RangeMin's rule that the leftmost of equal values wins. The answers, ties and the "something wrong with Omega" output
// are those of the table-by-table form kept in algorithms/reference.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "algorithms/block_min.h"
#include "algorithms/divide.h"
#include "algorithms/large_array.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"
#include "algorithms/sliding_min.h"
#include "algorithms/tables.h"
#include "algorithms/trace_cells.h"
#include "core/series_generator.h"

namespace quorvane {
namespace {

std::size_t At(int64_t i) {
    return static_cast<std::size_t>(i);
}

// Fragment k's positions and the series its cells cover; its traceback cells start at TraceBase,
// one run of positions per series, [s][n].
struct Layer {
    int32_t From = 0;
    int32_t To = -1;
    int32_t BandLo = 1;
    int32_t BandHi = 0;
    std::size_t TraceBase = 0;
    bool GammaValid = false;  // Gamma(n, k) accepts k
    int64_t GammaLo = 0;      // AMin + (k-2) TMin
    int64_t GammaHi = 0;      // AMid + (k-2) TMax

    int32_t Length() const { return To >= From ? To - From + 1 : 0; }
    int32_t Band() const { return BandHi >= BandLo ? BandHi - BandLo + 1 : 0; }
    bool Holds(int32_t n) const { return n >= From && n <= To; }
};

struct KnownPlan {
    int32_t K = 0;
    int32_t S = 0;
    int32_t LastRow = -1;              // N - FragLen, the last position with a local cost
    std::vector<Layer> Layers;         // 1..K
    std::vector<PositionRange> Costs;  // per series, the positions whose local cost a cell reads
    std::size_t TraceCells = 0;
    int32_t MaxLength = 0;
    int32_t MaxBand = 0;
    int64_t OmegaComplaints = 0;
};

std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    if (b > std::numeric_limits<std::size_t>::max() - a) {
        throw std::bad_alloc();
    }
    return a + b;
}

// Omega(k) as the table-by-table form sees it: a refused query keeps the bounds of the last
// accepted one. The queries of all its passes come out the same for a given k, so one pass here
// stands for all of them, and the complaints are counted as that form would print them.
void PlanLayers(const SeriesTask& task, KnownPlan& plan) {
    int32_t left = 0;
    int32_t right = -1;
    for (int32_t k = 1; k <= plan.K; ++k) {
        Layer& layer = plan.Layers[At(k)];
        if (Omega(task, k, left, right) == 0) {
            // Queried once for series 1, once for every later series s <= k, and once more for the last fragment.
            plan.OmegaComplaints += std::min(plan.S, k) + (k == plan.K ? 1 : 0);
        }
        const PositionRange r = ClampRange(left, right, 0, plan.LastRow);
        layer.From = r.From;
        layer.To = r.To;
        layer.BandLo = std::max(1, plan.S - plan.K + k);
        layer.BandHi = std::min(k, plan.S);
        layer.GammaValid = task.FragNum >= 2 && k >= 2 && k <= task.FragNum;
        layer.GammaLo = task.AMin + int64_t{k - 2} * task.TMin;
        layer.GammaHi = task.AMid + int64_t{k - 2} * task.TMax;
        plan.MaxLength = std::max(plan.MaxLength, layer.Length());
        plan.MaxBand = std::max(plan.MaxBand, layer.Band());
        if (k >= 2) {
            layer.TraceBase = plan.TraceCells;
            const std::size_t cells = CheckedCells({layer.Length(), layer.Band()}, 1);
            plan.TraceCells = CheckedAdd(plan.TraceCells, cells);
        }
        for (int32_t s = layer.BandLo; s <= layer.BandHi && layer.Length() > 0; ++s) {
            PositionRange& costs = plan.Costs[At(s)];
            costs = costs.Empty() ? r : PositionRange{std::min(costs.From, r.From), std::max(costs.To, r.To)};
        }
    }
}

KnownPlan PlanKnown(const SeriesTask& task, int32_t K, int32_t S) {
    KnownPlan plan;
    plan.K = K;
    plan.S = S;
    plan.LastRow = std::max(task.N - std::max(task.FragLen, 0) + 1, 0) - 1;
    plan.Layers.resize(At(K) + 1);
    plan.Costs.assign(At(S) + 1, PositionRange{0, -1});
    PlanLayers(task, plan);
    return plan;
}

// The local costs of every series, each over the positions its cells read.
struct CostColumns {
    std::vector<std::vector<int64_t>> Columns;  // [s][n - Costs[s].From]
    std::vector<PositionRange> Ranges;

    int64_t operator()(int32_t n, int32_t s) const { return Columns[At(s)][At(n - Ranges[At(s)].From)]; }
};

CostColumns ComputeCosts(const SeriesTask& task, const KnownPlan& plan) {
    CostColumns costs{std::vector<std::vector<int64_t>>(At(plan.S) + 1), plan.Costs};
    const std::vector<int64_t> y = CostSamples(task);
    for (int32_t s = 1; s <= plan.S; ++s) {
        const PositionRange r = plan.Costs[At(s)];
        if (!r.Empty()) {
            costs.Columns[At(s)].resize(At(r.To - r.From) + 1);
            LocalCostColumn(task, y, s, r.From, r.To, costs.Columns[At(s)].data());
        }
    }
    return costs;
}

// Each layer's range minima: for series t of layer k-1, over Gamma(n, k) for every n of Omega(k).
struct LayerMinima {
    std::vector<int64_t> Value;
    std::vector<int32_t> Position;  // kNoPosition for an empty range
};

template <class Cell>
class KnownFill {
public:
    KnownFill(const SeriesTask& task, const KnownPlan& plan)
        : task_(task),
          plan_(plan),
          costs_(ComputeCosts(task, plan)),
          // Every cell is written before the traceback can read it, so the largest array is
          // left uninitialised rather than cleared in a pass of its own.
          trace_(plan.TraceCells),
          previous_(CheckedCells({plan.MaxLength, plan.MaxBand}, sizeof(int64_t))),
          current_(previous_.size()),
          width_(static_cast<int32_t>(
              std::max<int64_t>(std::min<int64_t>(int64_t{task.TMax} - task.TMin + 1, plan.LastRow + 1), 1))),
          sliding_(width_) {
        for (LayerMinima& m : minima_) {
            m.Value.resize(At(plan.MaxLength));
            m.Position.resize(At(plan.MaxLength));
        }
    }

    void Run() {
        const Layer& first = plan_.Layers[1];
        for (int32_t n = first.From; n <= first.To; ++n) {
            current_[At(n - first.From)] = costs_(n, 1);
        }
        for (int32_t k = 2; k <= plan_.K; ++k) {
            previous_.swap(current_);
            FillLayer(k);
        }
    }

    /** RangeMin over G[.][K][S] on Omega(K): the least total cost and where the last fragment sits. */
    int64_t LastFragment(int32_t& position) const {
        const Layer& last = plan_.Layers[At(plan_.K)];
        position = kNoPosition;
        if (last.Length() == 0) {
            return kNoValue;
        }
        // Layer K holds the single series S.
        int64_t best = current_[0];
        position = last.From;
        for (int32_t n = last.From + 1; n <= last.To; ++n) {
            if (current_[At(n - last.From)] < best) {
                best = current_[At(n - last.From)];
                position = n;
            }
        }
        return best;
    }

    /** The traceback's view of cell (n, k, s): its predecessor (kNoPosition if none) and its step. */
    int32_t Predecessor(int32_t n, int32_t k, int32_t s, Step& step) const {
        const Layer& layer = plan_.Layers[At(k)];
        step = Step::Continues;
        if (!layer.Holds(n) || s < layer.BandLo || s > layer.BandHi) {
            return kNoPosition;
        }
        const Cell cell = trace_[layer.TraceBase + At(s - layer.BandLo) * At(layer.Length()) + At(n - layer.From)];
        if (!TraceCode<Cell>::Has(cell)) {
            return kNoPosition;
        }
        step = TraceCode<Cell>::StepOf(cell);
        return TraceCode<Cell>::Predecessor(cell, n, task_.TMin);
    }

private:
    // Gamma(n, k) is max(lo, n - TMax)..min(hi, n - TMin), cut to the rows with a cost.
    struct Bounds {
        int64_t Lo;
        int64_t Hi;
    };

    Bounds GammaBounds(const Layer& layer) const {
        if (!layer.GammaValid) {
            return {1, 0};
        }
        return {std::max<int64_t>(layer.GammaLo, 0), std::min<int64_t>(layer.GammaHi, plan_.LastRow)};
    }

    void FillLayer(int32_t k) {
        const Layer& layer = plan_.Layers[At(k)];
        if (layer.Length() == 0) {
            return;
        }
        const Bounds gamma = GammaBounds(layer);
        // Every range of the layer lies within first..last; the ranges cut by gamma start at first
        // or end at last, the others are exactly width_ wide.
        const int64_t first = std::max<int64_t>(gamma.Lo, int64_t{layer.From} - task_.TMax);
        const int64_t last = std::min<int64_t>(gamma.Hi, int64_t{layer.To} - task_.TMin);
        if (first > last) {
            // No predecessor anywhere in the layer.
            const std::size_t cells = At(layer.Band()) * At(layer.Length());
            std::fill_n(current_.begin(), cells, kNoValue);
            std::fill_n(&trace_[layer.TraceBase], cells, Cell{0});
            return;
        }
        // Minima of series t of layer k-1 serve both the continuation of t and the opening of t+1.
        const int32_t tLo = std::max(1, layer.BandLo - 1);
        const int32_t tHi = std::min(layer.BandHi, k - 1);
        for (int32_t t = tLo; t <= tHi; ++t) {
            LayerMinima& stay = minima_[At(t & 1)];
            FindMinima(k, t, gamma, static_cast<int32_t>(first), static_cast<int32_t>(last), stay);
            if (t >= layer.BandLo) {
                FillSeries(k, t, t == 1 ? nullptr : &minima_[At((t - 1) & 1)], &stay);
            }
        }
        if (layer.BandHi == k) {
            FillSeries(k, k, &minima_[At((k - 1) & 1)], nullptr);
        }
    }

    void FindMinima(int32_t k, int32_t t, Bounds gamma, int32_t first, int32_t last, LayerMinima& out) {
        const Layer& prev = plan_.Layers[At(k - 1)];
        const Layer& layer = plan_.Layers[At(k)];
        const int64_t* column = &previous_[At(t - prev.BandLo) * At(prev.Length())];
        // A position outside Omega(k-1) holds no value, as in the full table.
        const auto value = [&](int32_t i) { return prev.Holds(i) ? column[At(i - prev.From)] : kNoValue; };
        const bool inside = prev.Holds(first) && prev.Holds(last);
        const bool packed =
            inside ? blocks_.Build(first, last, width_, [&](int32_t i) { return column[At(i - prev.From)]; })
                   : blocks_.Build(first, last, width_, value);
        // Both ends of the layer have a predecessor range, so every position between has one.
        const auto nonEmpty = [&](int32_t n) {
            return std::max<int64_t>(gamma.Lo, int64_t{n} - task_.TMax) <=
                   std::min<int64_t>(gamma.Hi, int64_t{n} - task_.TMin);
        };
        if (packed && nonEmpty(layer.From) && nonEmpty(layer.To)) {
            blocks_.QueryAll(layer.From, layer.To, task_.TMin, task_.TMax, out.Value.data(), out.Position.data());
            return;
        }
        // Costs too large to pack (noise far beyond the letters' scale) take the sliding minimum.
        sliding_.Restart();
        for (int32_t n = layer.From; n <= layer.To; ++n) {
            const int64_t lo = std::max<int64_t>(gamma.Lo, int64_t{n} - task_.TMax);
            const int64_t hi = std::min<int64_t>(gamma.Hi, int64_t{n} - task_.TMin);
            const std::size_t j = At(n - layer.From);
            if (lo > hi) {
                out.Value[j] = kNoValue;
                out.Position[j] = kNoPosition;
            } else if (packed) {
                out.Value[j] = blocks_.Query(static_cast<int32_t>(lo), static_cast<int32_t>(hi), out.Position[j]);
            } else {
                sliding_.MoveTo(static_cast<int32_t>(lo), static_cast<int32_t>(hi), [&](int32_t i, int64_t& v) {
                    v = value(i);
                    return true;
                });
                out.Value[j] = sliding_.Value();
                out.Position[j] = sliding_.Position();
            }
        }
    }

    // Cells of series s: fragment 1 of series 1 continues, fragment s of series s opens, and
    // otherwise the strictly cheaper opening wins, so a tie continues the series.
    void FillSeries(int32_t k, int32_t s, const LayerMinima* open, const LayerMinima* stay) {
        const Layer& layer = plan_.Layers[At(k)];
        const std::size_t length = At(layer.Length());
        int64_t* g = &current_[At(s - layer.BandLo) * length];
        Cell* cells = &trace_[layer.TraceBase + At(s - layer.BandLo) * length];
        const int64_t* cost = &costs_.Columns[At(s)][At(layer.From - costs_.Ranges[At(s)].From)];
        const int32_t tMin = task_.TMin;
        for (std::size_t j = 0; j < length; ++j) {
            const bool opens = stay == nullptr || (open != nullptr && open->Value[j] < stay->Value[j]);
            const LayerMinima& taken = opens ? *open : *stay;
            const int32_t position = taken.Position[j];
            const int32_t n = layer.From + static_cast<int32_t>(j);
            g[j] = AddCost(cost[j], taken.Value[j]);
            cells[j] = position == kNoPosition
                           ? Cell{0}
                           : TraceCode<Cell>::Make(n, position, tMin, opens ? Step::Opens : Step::Continues);
        }
    }

    const SeriesTask& task_;
    const KnownPlan& plan_;
    CostColumns costs_;
    LargeArray<Cell> trace_;
    std::vector<int64_t> previous_;  // G of layer k-1, [s - BandLo][n - From]
    std::vector<int64_t> current_;   // G of layer k
    int32_t width_;                  // TMax - TMin + 1, the widest predecessor range
    BlockMinima blocks_;
    SlidingMin sliding_;
    LayerMinima minima_[2];  // series t and t-1
};

// Walks back from Pos[K]; stops early, rather than index with it, at a missing predecessor.
template <class Fill>
void TraceBack(const Fill& fill, int32_t lastRow, SeriesSignal& est, int32_t K, int32_t S) {
    int32_t k = K;
    int32_t s = S;
    while (k > 1) {
        const int32_t at = est.Pos[At(k)];
        if (at < 0 || at > lastRow) {
            return;
        }
        Step step = Step::Continues;
        const int32_t previous = fill.Predecessor(at, k, s, step);
        est.Pos[At(k - 1)] = previous;
        --k;
        if (s > 1 && (k + 1 == s || step == Step::Opens)) {
            --s;
            est.SeriesEnd[At(s)] = k;
        }
    }
}

template <class Cell>
int64_t Divide(SeriesTask& task, const KnownPlan& plan, std::ostream& diag) {
    KnownFill<Cell> fill(task, plan);
    for (int64_t i = 0; i < plan.OmegaComplaints; ++i) {
        diag << "something wrong with Omega";
    }
    fill.Run();
    const int32_t N = std::max(task.N, 0);
    SeriesSignal est;
    est.Pos.assign(At(std::max(N, plan.K + 1)), 0);
    est.SeriesEnd.assign(At(plan.S) + 1, 0);
    int32_t lastPos = kNoPosition;
    const int64_t cost = fill.LastFragment(lastPos);
    est.Pos[At(plan.K)] = lastPos;
    est.FragCount = plan.K;
    est.SeriesEnd[At(plan.S)] = plan.K;
    TraceBack(fill, plan.LastRow, est, plan.K, plan.S);
    est.Length = N;
    RenderSamples(est, *task.Alphabet, *task.Pattern);
    task.Estimation = std::move(est);
    return cost;
}

}  // namespace

int64_t DivideKnown(SeriesTask& task, std::ostream& diag) {
    const int32_t K = task.Unobservable.FragCount;
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    if (K < 1 || S < 1 || K < S || !task.Alphabet) {
        return kNoValue;
    }
    const KnownPlan plan = PlanKnown(task, K, S);
    switch (TraceCellBytes(LargestTraceOffset(task.TMin, task.TMax, plan.LastRow))) {
        case 1:
            return Divide<uint8_t>(task, plan, diag);
        case 2:
            return Divide<uint16_t>(task, plan, diag);
        case 4:
            return Divide<uint32_t>(task, plan, diag);
        default:
            throw std::bad_alloc();
    }
}

}  // namespace quorvane
