// The known-count division, computed layer by layer over the fragment number k. Its plan
// (algorithms/division_plan.h) says which cells the answer can use: positions inside Omega(k), and
// series s with s <= k (every series so far non-empty) and K - k >= S - s (enough fragments left
// for the series still to open). The fill below touches only those. The running totals G keep two
// layers; the traceback keeps one small cell per visited (n, k, s).
// Two fills compute the same cells. Where the plan finds that every total fits 32 bits and the
// band fits a few registers, LaneFill keeps a position's series side by side in 32-bit lanes
// (algorithms/kernels/known_lanes.h) and splits large layers over the cores; otherwise KnownFill keeps
// 64-bit totals series by series. In both, the predecessor ranges of a layer all have the same
// width except where Omega's bounds cut them, so a block decomposition gives each range minimum in
// constant time, with RangeMin's rule that the leftmost of equal values wins. The answers, ties and
// the "something wrong with Omega" output are those of the table-by-table form kept in
// algorithms/reference.

#include <algorithm>
#include <cstddef>
#include <span>
#include <thread>
#include <vector>

#include "algorithms/block_min.h"
#include "algorithms/divide.h"
#include "algorithms/divide_known_options.h"
#include "algorithms/division_common.h"
#include "algorithms/division_plan.h"
#include "algorithms/division_progress.h"
#include "algorithms/kernels/known_lanes.h"
#include "algorithms/large_array.h"
#include "algorithms/local_costs.h"
#include "algorithms/sliding_min.h"
#include "algorithms/tables.h"
#include "algorithms/trace_cells.h"
#include "algorithms/trace_store.h"

namespace quorvane {
namespace {

using division::At;

// The local costs of every series, each over the positions its cells read.
struct CostColumns {
    std::vector<std::vector<int64_t>> Columns;  // [s][n - Costs[s].From]
    std::vector<PositionRange> Ranges;

    int64_t operator()(int32_t n, int32_t s) const { return Columns[At(s)][At(n - Ranges[At(s)].From)]; }
};

CostColumns ComputeCosts(const SeriesTask& task, const KnownPlan& plan, const DivisionProgress* progress) {
    CostColumns costs{std::vector<std::vector<int64_t>>(At(plan.S) + 1), plan.Costs};
    const std::span<const int32_t> y = CostSamples(task);
    const int64_t largest = LargestSample(y);
    for (int32_t s = 1; s <= plan.S; ++s) {
        const PositionRange r = plan.Costs[At(s)];
        if (!r.Empty()) {
            costs.Columns[At(s)].resize(At(r.To - r.From) + 1);
            LocalCostColumn(task, y, s, r.From, r.To, costs.Columns[At(s)].data(), progress, std::nullopt, largest);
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
    KnownFill(const SeriesTask& task, const KnownPlan& plan, DivisionProgress* progress)
        : task_(task),
          plan_(plan),
          progress_(progress),
          costs_(ComputeCosts(task, plan, progress)),
          // Every cell is written before the traceback can read it, so the largest array is
          // left uninitialised rather than cleared in a pass of its own.
          trace_(plan.TraceCells),
          previous_(CheckedCells({plan.MaxLength, plan.MaxBand}, sizeof(int64_t))),
          current_(previous_.size()),
          sliding_(plan.Width) {
        for (LayerMinima& m : minima_) {
            m.Value.resize(At(plan.MaxLength));
            m.Position.resize(At(plan.MaxLength));
        }
        blocks_.Reserve(At(plan.MaxMinimaSpan), plan.Width);
    }

    void Run() {
        division::BeginSteps(progress_, plan_.K);
        const KnownLayer& first = plan_.Layers[1];
        for (int32_t n = first.From; n <= first.To; ++n) {
            current_[At(n - first.From)] = costs_(n, 1);
        }
        division::StepDone(progress_);
        for (int32_t k = 2; k <= plan_.K; ++k) {
            previous_.swap(current_);
            FillLayer(k);
            division::StepDone(progress_);
        }
    }

    /** RangeMin over G[.][K][S] on Omega(K): the least total cost and where the last fragment sits. */
    int64_t LastFragment(int32_t& position) const {
        // Layer K holds the single series S.
        const KnownLayer& last = plan_.Layers[At(plan_.K)];
        return division::LeftmostMinimum(
            {last.From, last.To}, [&](int32_t n) { return current_[At(n - last.From)]; }, position);
    }

    /** The traceback's view of cell (n, k, s): its predecessor (kNoPosition if none) and its step. */
    int32_t Predecessor(int32_t n, int32_t k, int32_t s, Step& step) const {
        const KnownLayer& layer = plan_.Layers[At(k)];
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
    void FillLayer(int32_t k) {
        const KnownLayer& layer = plan_.Layers[At(k)];
        if (layer.Length() == 0) {
            return;
        }
        // Every range of the layer lies within MinimaFrom..MinimaTo; the ranges cut by Gamma start
        // at MinimaFrom or end at MinimaTo, the others are exactly Width wide.
        if (layer.MinimaSpan() == 0) {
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
            division::CheckCancel(progress_);
            LayerMinima& stay = minima_[At(t & 1)];
            FindMinima(k, t, stay);
            if (t >= layer.BandLo) {
                FillSeries(k, t, t == 1 ? nullptr : &minima_[At((t - 1) & 1)], &stay);
            }
        }
        if (layer.BandHi == k) {
            FillSeries(k, k, &minima_[At((k - 1) & 1)], nullptr);
        }
    }

    void FindMinima(int32_t k, int32_t t, LayerMinima& out) {
        const KnownLayer& prev = plan_.Layers[At(k - 1)];
        const KnownLayer& layer = plan_.Layers[At(k)];
        const int32_t first = static_cast<int32_t>(layer.MinimaFrom);
        const int32_t last = static_cast<int32_t>(layer.MinimaTo);
        const int64_t* column = &previous_[At(t - prev.BandLo) * At(prev.Length())];
        // A position outside Omega(k-1) holds no value, as in the full table.
        const auto value = [&](int32_t i) { return prev.Holds(i) ? column[At(i - prev.From)] : kNoValue; };
        const bool inside = prev.Holds(first) && prev.Holds(last);
        const bool packed =
            inside ? blocks_.Build(first, last, plan_.Width, [&](int32_t i) { return column[At(i - prev.From)]; })
                   : blocks_.Build(first, last, plan_.Width, value);
        const auto lowest = [&](int32_t n) { return std::max<int64_t>(layer.GammaLo, int64_t{n} - task_.TMax); };
        const auto highest = [&](int32_t n) { return std::min<int64_t>(layer.GammaHi, int64_t{n} - task_.TMin); };
        // Both ends of the layer have a predecessor range, so every position between has one.
        const auto nonEmpty = [&](int32_t n) { return lowest(n) <= highest(n); };
        if (packed && nonEmpty(layer.From) && nonEmpty(layer.To)) {
            // A long layer is queried in pieces, so that a cancel is seen between them.
            for (int64_t from = layer.From; from <= layer.To; from += division::kRowsBetweenChecks) {
                division::CheckCancel(progress_);
                const int64_t to = std::min<int64_t>(layer.To, from + division::kRowsBetweenChecks - 1);
                const std::size_t j = At(from - layer.From);
                blocks_.QueryAll(static_cast<int32_t>(from), static_cast<int32_t>(to), task_.TMin, task_.TMax,
                                 out.Value.data() + j, out.Position.data() + j);
            }
            return;
        }
        // Costs too large to pack (noise far beyond the letters' scale) take the sliding minimum.
        sliding_.Restart();
        for (int32_t n = layer.From; n <= layer.To; ++n) {
            if (((n - layer.From) & (division::kRowsBetweenChecks - 1)) == 0) {
                division::CheckCancel(progress_);
            }
            const int64_t lo = lowest(n);
            const int64_t hi = highest(n);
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
        const KnownLayer& layer = plan_.Layers[At(k)];
        const std::size_t length = At(layer.Length());
        int64_t* g = &current_[At(s - layer.BandLo) * length];
        Cell* cells = &trace_[layer.TraceBase + At(s - layer.BandLo) * length];
        const int64_t* cost = &costs_.Columns[At(s)][At(layer.From - costs_.Ranges[At(s)].From)];
        const int32_t tMin = task_.TMin;
        // In pieces, as FindMinima queries, with the loop over one piece left as it was.
        for (std::size_t piece = 0; piece < length; piece += At(division::kRowsBetweenChecks)) {
            division::CheckCancel(progress_);
            const std::size_t end = std::min(length, piece + At(division::kRowsBetweenChecks));
            for (std::size_t j = piece; j < end; ++j) {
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
    }

    const SeriesTask& task_;
    const KnownPlan& plan_;
    DivisionProgress* progress_;
    CostColumns costs_;
    TraceStore<Cell> trace_;
    std::vector<int64_t> previous_;  // G of layer k-1, [s - BandLo][n - From]
    std::vector<int64_t> current_;   // G of layer k
    BlockMinima blocks_;
    SlidingMin sliding_;
    LayerMinima minima_[2];  // series t and t-1
};

// The local costs of the 32-bit fill, g[n][s] - CostBase for every series side by side, with room
// after the last series for a whole band of lanes read from any series on.
std::size_t LaneCostStride(int64_t S, int64_t lanes) {
    return At(S - 1 + lanes);
}

std::vector<uint32_t> LaneCosts(const SeriesTask& task, const KnownPlan& plan, const DivisionProgress* progress) {
    const PositionRange rows = plan.CostRows;
    const std::size_t stride = LaneCostStride(plan.S, plan.Lanes);
    std::vector<uint32_t> costs(
        CheckedCells({rows.To - rows.From + 1, static_cast<int64_t>(stride)}, sizeof(uint32_t)));
    const std::span<const int32_t> y = CostSamples(task);
    const int64_t largest = LargestSample(y);
    std::vector<int64_t> column(At(rows.To - rows.From) + 1);
    for (int32_t s = 1; s <= plan.S; ++s) {
        const PositionRange r = plan.Costs[At(s)];
        if (r.Empty()) {
            continue;
        }
        LocalCostColumn(task, y, s, r.From, r.To, column.data(), progress, std::nullopt, largest);
        for (int32_t n = r.From; n <= r.To; ++n) {
            // CostBase bounds every cost from below and the plan checked the spread, so this is exact.
            costs[At(n - rows.From) * stride + At(s - 1)] =
                static_cast<uint32_t>(column[At(n - r.From)] - plan.CostBase);
        }
    }
    return costs;
}

/** What a stored 32-bit total of layer k stands for: G - k * CostBase - 2^31. */
int64_t Widened(int32_t stored, int32_t k, int64_t costBase) {
    return stored == known_lanes::kMissing ? kNoValue : int64_t{stored} + (int64_t{1} << 31) + k * costBase;
}

// The fill in 32-bit series lanes (algorithms/kernels/known_lanes.h), each layer split over the plan's
// workers: the calling thread fills the first part, counts the layer and looks at the cancel flag
// while the others wait at the layer's end.
template <class Cell>
class LaneFill {
public:
    LaneFill(const SeriesTask& task, const KnownPlan& plan, DivisionProgress* progress, const KnownFillOptions& options)
        : task_(task),
          plan_(plan),
          progress_(progress),
          lanes_(plan.Lanes),
          workers_(options.Workers > 0 ? options.Workers : plan.Workers),
          portable_(options.Portable),
          costs_(LaneCosts(task, plan, progress)),
          trace_(plan.TraceCells),
          previous_(CheckedCells({plan.MaxLength, plan.Lanes}, sizeof(int32_t))),
          current_(previous_.size()),
          scratchPerWorker_(known_lanes::ScratchValues(At(plan.Lanes), At(plan.Width))),
          scratch_(CheckedCells({workers_, static_cast<int64_t>(scratchPerWorker_)}, sizeof(int32_t))) {}

    void Run() {
        division::BeginSteps(progress_, plan_.K);
        const KnownLayer& first = plan_.Layers[1];
        for (int32_t n = first.From; n <= first.To; ++n) {
            int32_t* row = &current_[At(n - first.From) * At(lanes_)];
            std::fill_n(row, lanes_, known_lanes::kMissing);
            // Layer 1 stores g - CostBase - 2^31; the unsigned sum wraps into that.
            row[0] = static_cast<int32_t>(Cost(n, 1) + 0x80000000u);
        }
        division::StepDone(progress_);
        if (plan_.K < 2) {
            return;
        }
        previous_.swap(current_);
        if (workers_ == 1) {
            for (int32_t k = 2; k <= plan_.K; ++k) {
                FillPart(k, 0);
                division::StepDone(progress_);
                if (k < plan_.K) {
                    previous_.swap(current_);
                }
            }
            return;
        }
        RunThreaded();
    }

    /** RangeMin over G[.][K][S] on Omega(K): the least total cost and where the last fragment sits. */
    int64_t LastFragment(int32_t& position) const {
        const KnownLayer& last = plan_.Layers[At(plan_.K)];
        const std::size_t lane = At(plan_.S - last.BandLo);
        const int64_t least = division::LeftmostMinimum(
            {last.From, last.To},
            [&](int32_t n) { return Widened(current_[At(n - last.From) * At(lanes_) + lane], 0, 0); }, position);
        return least == kNoValue ? kNoValue : least + plan_.K * plan_.CostBase;
    }

    /** The traceback's view of cell (n, k, s): its predecessor (kNoPosition if none) and its step. */
    int32_t Predecessor(int32_t n, int32_t k, int32_t s, Step& step) const {
        const KnownLayer& layer = plan_.Layers[At(k)];
        step = Step::Continues;
        if (k < 2 || !layer.Holds(n) || s < layer.BandLo || s > layer.BandHi) {
            return kNoPosition;
        }
        const Cell cell = trace_[layer.TraceBase + At(n - layer.From) * At(layer.Band()) + At(s - layer.BandLo)];
        if (!TraceCode<Cell>::Has(cell)) {
            return kNoPosition;
        }
        step = TraceCode<Cell>::StepOf(cell);
        return TraceCode<Cell>::Predecessor(cell, n, task_.TMin);
    }

private:
    uint32_t Cost(int32_t n, int32_t s) const {
        return costs_[At(n - plan_.CostRows.From) * LaneCostStride(plan_.S, lanes_) + At(s - 1)];
    }

    void RunThreaded() {
        known_lanes::LayerBarrier barrier(workers_);
        std::vector<std::thread> threads;
        threads.reserve(At(workers_ - 1));
        const auto work = [this, &barrier](int32_t worker) {
            for (int32_t k = 2; k <= plan_.K; ++k) {
                FillPart(k, worker);
                // The first meeting ends the layer; between the two the calling thread moves on.
                if (!barrier.Wait() || !barrier.Wait()) {
                    return;
                }
            }
        };
        try {
            for (int32_t w = 1; w < workers_; ++w) {
                threads.emplace_back(work, w);
            }
            for (int32_t k = 2; k <= plan_.K; ++k) {
                FillPart(k, 0);
                barrier.Wait();
                division::StepDone(progress_);
                if (k < plan_.K) {
                    previous_.swap(current_);
                }
                barrier.Wait();
            }
        } catch (...) {
            barrier.Abort();
            for (std::thread& t : threads) {
                t.join();
            }
            throw;
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }

    // Worker w's share of layer k's positions.
    void FillPart(int32_t k, int32_t w) {
        const KnownLayer& prev = plan_.Layers[At(k - 1)];
        const KnownLayer& layer = plan_.Layers[At(k)];
        const int64_t length = layer.Length();
        if (length == 0) {
            return;
        }
        known_lanes::LayerView v;
        v.Previous = previous_.data();
        v.PreviousFrom = prev.From;
        v.PreviousTo = prev.To;
        v.First = static_cast<int32_t>(layer.MinimaFrom);
        v.Last = static_cast<int32_t>(layer.MinimaTo);
        v.GammaLo = layer.GammaLo;
        v.GammaHi = layer.GammaHi;
        v.TMin = task_.TMin;
        v.TMax = task_.TMax;
        v.Width = plan_.Width;
        v.Shift = layer.BandLo - prev.BandLo;
        v.OpensAlways = layer.BandHi == k ? k - layer.BandLo : -1;
        v.From = layer.From;
        v.Totals = current_.data();
        v.Costs = costs_.data();
        v.CostFrom = plan_.CostRows.From;
        v.CostStride = LaneCostStride(plan_.S, lanes_);
        v.BandLo = layer.BandLo;
        v.Band = layer.Band();
        v.Trace = &trace_[layer.TraceBase];
        const int32_t a = layer.From + static_cast<int32_t>(length * w / workers_);
        const int32_t b = layer.From + static_cast<int32_t>(length * (w + 1) / workers_) - 1;
        known_lanes::FillLaneRows(lanes_, static_cast<int>(sizeof(Cell)), v, a, b, &scratch_[At(w) * scratchPerWorker_],
                                  portable_);
    }

    const SeriesTask& task_;
    const KnownPlan& plan_;
    DivisionProgress* progress_;
    int32_t lanes_;
    int32_t workers_;
    bool portable_;
    std::vector<uint32_t> costs_;
    TraceStore<Cell> trace_;
    std::vector<int32_t> previous_;  // layer k-1, [n - From][lane]
    std::vector<int32_t> current_;   // layer k
    std::size_t scratchPerWorker_;
    std::vector<int32_t> scratch_;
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

template <class Fill>
int64_t DivideWith(Fill& fill, SeriesTask& task, const KnownPlan& plan, std::ostream& diag) {
    for (int64_t i = 0; i < plan.OmegaComplaints; ++i) {
        diag << "something wrong with Omega";
    }
    fill.Run();
    SeriesSignal est = division::StartEstimation(plan.Samples, plan.K + 1, plan.S);
    int32_t lastPos = kNoPosition;
    const int64_t cost = fill.LastFragment(lastPos);
    est.Pos[At(plan.K)] = lastPos;
    est.FragCount = plan.K;
    est.SeriesEnd[At(plan.S)] = plan.K;
    TraceBack(fill, plan.LastRow, est, plan.K, plan.S);
    division::FinishEstimation(task, est, plan.Samples);
    return cost;
}

template <class Cell>
int64_t Divide(SeriesTask& task, const KnownPlan& plan, std::ostream& diag, DivisionProgress* progress,
               const KnownFillOptions& options) {
    if (plan.Lanes > 0 && options.AllowLanes) {
        LaneFill<Cell> fill(task, plan, progress, options);
        return DivideWith(fill, task, plan, diag);
    }
    KnownFill<Cell> fill(task, plan, progress);
    return DivideWith(fill, task, plan, diag);
}

}  // namespace

long double KnownPeakBytes(const KnownSizes& z) {
    // The plan, alive throughout.
    const long double plan = (z.K + 1) * sizeof(KnownLayer) + (z.S + 1) * sizeof(PositionRange);
    const long double estimation =
        division::StartedEstimationBytes(z.Samples, z.K + 1, z.S) + division::RenderedSamplesBytes(z.Samples);
    const long double trace = LargeArray<uint8_t>::BytesFor(z.TraceCells * z.CellBytes);
    if (z.Lanes > 0) {
        // The costs side by side; while they are computed, one series' column and a long
        // letter's copy (the samples are read where they are).
        const long double costs = z.CostRows * (z.S - 1 + z.Lanes) * sizeof(uint32_t);
        const long double building = z.CostRows * sizeof(int64_t) + LetterCopyBytes(z.FragLen);
        // Then the fill: traceback cells, two layers of totals, each worker's blocks and minima,
        // and the estimation. The other workers' threads (a few dozen bytes, and their state
        // inside the library) are gone before the estimation is made.
        const long double totals = 2 * z.MaxLength * z.Lanes * sizeof(int32_t);
        const long double scratch = z.Workers *
                                    static_cast<long double>(known_lanes::ScratchValues(
                                        static_cast<std::size_t>(z.Lanes), static_cast<std::size_t>(z.Width))) *
                                    sizeof(int32_t);
        return plan + costs + std::max(building, trace + totals + scratch + estimation);
    }
    // The local costs: a column per series (column 0 unused).
    const long double costs =
        (z.S + 1) * (sizeof(std::vector<int64_t>) + sizeof(PositionRange)) + z.CostCells * sizeof(int64_t);
    // While the costs are computed: a long letter's copy (the samples are read where they are).
    const long double building = z.CostCells > 0 ? LetterCopyBytes(z.FragLen) : 0;
    // Then the fill: traceback cells, two layers of totals, the minima of two series and what
    // they are found with, and finally the estimation.
    const long double totals = 2 * z.MaxLength * z.MaxBand * sizeof(int64_t);
    const long double minima = 2 * z.MaxLength * (sizeof(int64_t) + sizeof(int32_t));
    const long double fill = trace + totals + minima + BlockMinima::BytesFor(z.MaxMinimaSpan, z.Width) +
                             SlidingMin::BytesFor(static_cast<int64_t>(z.Width));
    return plan + costs + std::max(building, fill + estimation);
}

int64_t DivideKnownWith(SeriesTask& task, std::ostream& diag, DivisionProgress* progress,
                        const KnownFillOptions& options) {
    const int32_t K = task.Unobservable.FragCount;
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    if (K < 1 || S < 1 || K < S || !task.Alphabet) {
        return kNoValue;
    }
    const KnownPlan plan = MakeKnownPlan(task, K, S);
    return division::WithTraceCell(
        plan.CellBytes, [&](auto cell) { return Divide<decltype(cell)>(task, plan, diag, progress, options); });
}

int64_t DivideKnown(SeriesTask& task, std::ostream& diag, DivisionProgress* progress) {
    return DivideKnownWith(task, diag, progress, KnownFillOptions{});
}

}  // namespace quorvane
