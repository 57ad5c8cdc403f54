// The unknown-count division, position by position with every series inside. Its plan
// (algorithms/division_plan.h) gives each series the positions it may visit and where its
// traceback cells start.
//
// A fragment at n looks back over the same window n - TMax..n - TMin in every series, cut to the
// predecessors that series admits (OmegaFree's lower bound, BMax). The least total over that
// window in series s is both what continues series s at n and what opens series s + 1 there, so
// each cell needs one range minimum. The totals of the last TMax positions stay in a ring per
// series, cut into blocks of TMax - TMin + 1 positions: each position keeps the least total from
// its block's start up to it (head) and, once its block is complete, from it to the block's end
// (tail). A window is one block's tail and the next block's head, so its minimum is one comparison
// with no data-dependent branch; taking the tail on a tie and keeping the leftmost inside each
// part gives RangeMinAdmissible's leftmost position. Positions that hold no total (not
// admissible, outside the series' predecessors) hold kNoValue, which is never chosen.
// The traceback keeps one small cell per position of OmegaFree(s). Answers and ties are those of
// the table-by-table form kept in algorithms/reference.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/divide_unknown_options.h"
#include "algorithms/division_common.h"
#include "algorithms/division_plan.h"
#include "algorithms/division_progress.h"
#include "algorithms/large_array.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "algorithms/trace_cells.h"
#include "algorithms/kernels/unknown_lanes.h"

namespace quorvane {
namespace {

using division::At;

/** Positions whose local costs are computed together, all series at once. */
constexpr int32_t kCostRows = 1024;

/**
 * Entries from one series' local costs to the next: the rows held at a time and one cache line
 * more, so that the series' costs of one position do not all fall into one set of the L1 cache.
 */
int64_t UnknownCostStride(int64_t lastRow) {
    const int64_t rows = std::clamp<int64_t>(lastRow + 1, 0, kCostRows);
    return rows > 0 ? rows + 64 / sizeof(int64_t) : 0;
}

/**
 * Keys hold a total and a position 0..lastRow; every total of a chain is at most its number of
 * fragments (positions TMin apart) times the largest local cost.
 */
bool TotalsPack(const SeriesTask& task, int64_t largest, int32_t lastRow) {
    const long double chain = static_cast<long double>(lastRow / task.TMin) + 1;
    return unknown_lanes::TotalsFit(chain * LargestLocalCost(task, static_cast<long double>(largest)),
                                    unknown_lanes::KeyShift(lastRow));
}

/** A least total and the leftmost position holding it; kNoValue when there is none. */
struct Best {
    int64_t Value;
    int32_t Position;
};

/** One position of one series in the ring. */
struct RingSlot {
    int64_t Key;        // the total at the position, kNoValue where it is no predecessor
    int64_t HeadValue;  // least key from the block's start up to here
    int64_t TailValue;  // least key from here to the block's end, once the block is complete
    int32_t HeadAt;
    int32_t TailAt;
};

/** What a series reads of its plan at every position. */
struct SeriesBounds {
    PositionRange Cells;      // the positions it visits
    PositionRange Keys;       // where its totals count as predecessors: OmegaFree's lower bound to BMax
    std::size_t TraceColumn;  // its traceback cell of position n is trace[n * S + TraceColumn]
};

template <class Cell>
class UnknownFill {
public:
    UnknownFill(const SeriesTask& task, const UnknownPlan& plan, DivisionProgress* progress,
                const UnknownFillOptions& options)
        : task_(task),
          plan_(plan),
          progress_(progress),
          S_(plan.S),
          series_(At(plan.S) + 1),
          y_(CostSamples(task)),
          largest_(LargestSample(y_)),
          costStride_(UnknownCostStride(plan.LastRow)),
          costs_(At(plan.S) * At(costStride_)),
          trace_(plan.TraceCells) {
        const int64_t tMax = std::min<int64_t>(task.TMax, int64_t{plan.LastRow} + 1);
        hasWindows_ = plan.RingSlots > 0;
        history_ = hasWindows_ ? tMax : 0;
        width_ = hasWindows_ ? tMax - task.TMin + 1 : 1;
        mask_ = plan.RingSlots > 0 ? At(plan.RingSlots) - 1 : 0;
        for (int32_t s = 1; s <= S_; ++s) {
            const PositionRange cells = plan.Cells[At(s)];
            series_[At(s)] = {cells, {plan.FreeLeft[At(s)], task.BMax}, plan.TraceBase[At(s)]};
        }
        first_ = StartingSet(OmegaFirst);
        firstOrNext_ = StartingSet(OmegaFirstOrNext);
        next_ = StartingSet(OmegaNext);
        lastWindow_ = ClampRange(task.BMid, task.BMax, 0, plan.LastRow);
        kernel_ = static_cast<int>(options.Instructions);
        // Both rings take RingSlots slots of four words for every series of the padded count.
        // The packed ring's rows are that many series wide, so vector lanes never stop short;
        // two of its four words per slot hold the ring, the others the series' scratch and
        // bounds (5 words a series).
        packed_ = options.AllowPacked && hasWindows_ && plan.RingSlots >= 4 && PackedTotalsFit();
        const std::size_t padded = At(unknown_lanes::PaddedSeries(S_));
        if (packed_) {
            words_.resize(At(plan.RingSlots) * padded * (sizeof(RingSlot) / sizeof(int64_t)));
            MakeView();
        } else {
            ring_.resize(At(plan.RingSlots) * padded);
        }
    }

    // Every position in order (WalkRows), on packed keys where they fit, else on the 64-bit ring.
    void Run() {
        if (packed_) {
            RunPacked();
            return;
        }
        division::BeginSteps(progress_, S_);
        // The positions before 0 hold no total: they open the ring so that every window is full width.
        for (int64_t u = 0; u < history_; ++u) {
            RingSlot* row = Row(u);
            const RingSlot* before = Row(u - 1);
            const int32_t m = static_cast<int32_t>(u - history_);
            for (int32_t k = 0; k < S_; ++k) {
                Push(row, before, k, kNoValue, m);
            }
            NextPhase(u, m);
        }
        WalkRows([this](int32_t a, int32_t b, int32_t n0) {
            for (int32_t n = a; n <= b; ++n) {
                if (hasWindows_) {
                    Position<true>(n, n - n0);
                } else {
                    Position<false>(n, n - n0);
                }
            }
        });
    }

    /** RangeMin over G[.][S] on the last window: the least total cost and the leftmost position. */
    int64_t LastFragment(int32_t& position) const {
        position = lastWindow_.Empty() ? kNoPosition : last_.Position;
        return lastWindow_.Empty() ? kNoValue : last_.Value;
    }

    /** Perehod[n][s]: 0 for the first fragment of a chain (or no chain), else the predecessor's series. */
    int32_t Perehod(int32_t n, int32_t s) const {
        const Cell cell = CellAt(n, s);
        if (!TraceCode<Cell>::Has(cell)) {
            return 0;
        }
        return TraceCode<Cell>::StepOf(cell) == Step::Continues ? s : s - 1;
    }

    /** The best predecessor of the fragment at n in series s; Perehod(n, s) must not be 0. */
    int32_t Predecessor(int32_t n, int32_t s) const {
        return TraceCode<Cell>::Predecessor(CellAt(n, s), n, task_.TMin);
    }

private:
    static_assert(sizeof(RingSlot) == 4 * sizeof(int64_t), "the packed ring reuses the 64-bit ring's bytes");

    bool PackedTotalsFit() const { return TotalsPack(task_, largest_, plan_.LastRow); }

    void MakeView() {
        unknown_lanes::View& v = view_;
        const std::size_t padded = At(unknown_lanes::PaddedSeries(S_));
        const std::size_t slots = At(plan_.RingSlots) * padded;
        int64_t* words = words_.data();
        v.S = S_;
        v.Stride = static_cast<int32_t>(padded);
        v.Shift = unknown_lanes::KeyShift(plan_.LastRow);
        v.AMin = task_.AMin;
        v.AMid = task_.AMid;
        v.BMid = task_.BMid;
        v.BMax = task_.BMax;
        v.TMin = task_.TMin;
        v.TMax = task_.TMax;
        v.First = {first_.From, first_.To};
        v.FirstOrNext = {firstOrNext_.From, firstOrNext_.To};
        v.Next = {next_.From, next_.To};
        v.KeysOfFirst = {series_[1].Keys.From, series_[1].Keys.To};
        v.LastWindow = {lastWindow_.From, lastWindow_.To};
        v.Keys = words;
        v.Heads = words + slots;
        int64_t* scratch = words + 2 * slots;
        const auto take = [&scratch, padded] {
            int64_t* part = scratch;
            scratch += padded;
            return part;
        };
        v.Value = take();
        v.Code = take();
        v.Best = take();
        int64_t* cellFrom = take();
        int64_t* cellTo = take();
        for (std::size_t k = 0; k < padded; ++k) {
            // The padding's lanes visit no position.
            const bool real = k < At(S_);
            cellFrom[k] = real ? series_[k + 1].Cells.From : 1;
            cellTo[k] = real ? series_[k + 1].Cells.To : 0;
        }
        v.CellFrom = cellFrom;
        v.CellTo = cellTo;
        v.CostStride = costStride_;
        v.RingMask = mask_;
        v.History = history_;
        v.Width = width_;
    }

    // The rows a run of kCostRows positions at a time, their costs computed first, whatever the
    // progress steps: with many series on a short sequence a step is a few dozen positions, and
    // preparing every letter for so few would cost more than their costs. fill(a, b, n0) fills
    // rows a..b of the run starting at n0. A step is reported as soon as its last position is
    // filled, so a watcher sees the S steps it always saw; the cancel flag is looked at every run.
    template <class Fill>
    void WalkRows(Fill&& fill) {
        const int64_t rows = int64_t{plan_.LastRow} + 1;
        int64_t step = 0;
        const auto stepLast = [rows, this](int64_t st) { return rows * (st + 1) / S_ - 1; };
        for (int64_t n0 = 0; n0 < rows; n0 += kCostRows) {
            division::CheckCancel(progress_);
            const int64_t n1 = std::min<int64_t>(n0 + kCostRows - 1, rows - 1);
            ComputeCosts(static_cast<int32_t>(n0), static_cast<int32_t>(n1));
            for (int64_t a = n0; a <= n1;) {
                while (step < S_ && stepLast(step) < a) {
                    division::StepDone(progress_);  // a step without positions
                    ++step;
                }
                const int64_t b = std::min(n1, stepLast(step));
                fill(static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(n0));
                if (b == stepLast(step)) {
                    division::StepDone(progress_);
                    ++step;
                }
                a = b + 1;
            }
        }
        for (; step < S_; ++step) {
            division::StepDone(progress_);
        }
    }

    void RunPacked() {
        division::BeginSteps(progress_, S_);
        unknown_lanes::OpenRing(view_);
        WalkRows([this](int32_t a, int32_t b, int32_t n0) {
            view_.Costs = costs_.data() + (a - n0);
            unknown_lanes::FillRows(view_, trace_.data(), sizeof(Cell), a, b, kernel_);
        });
        const int64_t key = view_.LastKey;
        const int64_t positionBits = (int64_t{1} << view_.Shift) - 1;
        last_ = key == kNoValue ? Best{kNoValue, lastWindow_.From}
                                : Best{key >> view_.Shift, static_cast<int32_t>(key & positionBits)};
    }

    // One of series 1's starting sets, cut to the rows; empty when the query finds none.
    PositionRange StartingSet(int (*query)(const SeriesTask&, int32_t&, int32_t&)) const {
        int32_t left = 0;
        int32_t right = -1;
        if (query(task_, left, right) == 0) {
            return {0, -1};
        }
        return ClampRange(left, right, 0, plan_.LastRow);
    }

    static bool Holds(PositionRange r, int32_t n) { return n >= r.From && n <= r.To; }

    std::size_t TraceIndex(int32_t n, const SeriesBounds& b) const { return At(n) * At(S_) + b.TraceColumn; }

    Cell CellAt(int32_t n, int32_t s) const {
        const SeriesBounds& b = series_[At(s)];
        return Holds(b.Cells, n) ? trace_[TraceIndex(n, b)] : Cell{0};
    }

    int64_t* CostsOf(int32_t s) { return costs_.data() + At(s - 1) * At(costStride_); }

    void ComputeCosts(int32_t n0, int32_t n1) {
        LocalCostColumns(task_, y_, plan_.Cells.data() + 1, n0, n1, costs_.data(), At(costStride_), largest_,
                         progress_);
    }

    // The ring's slots of virtual position u (position u - history_), series 1..S.
    RingSlot* Row(int64_t u) { return ring_.data() + (static_cast<std::size_t>(u) & mask_) * At(S_); }

    // The key of series k + 1 at a position m, and its head from the slot before, unless a block
    // starts here. A missing key keeps a missing head, whose position is never read.
    void Push(RingSlot* row, const RingSlot* before, int32_t k, int64_t key, int32_t m) const {
        RingSlot& slot = row[k];
        slot.Key = key;
        const int64_t prior = phase_ == 0 ? kNoValue : before[k].HeadValue;
        const bool take = key < prior;
        slot.HeadValue = take ? key : prior;
        slot.HeadAt = take ? m : before[k].HeadAt;
    }

    // After virtual position u (position m): at the end of a block, the tails of all its slots.
    void NextPhase(int64_t u, int32_t m) {
        if (phase_ == width_ - 1) {
            for (int32_t k = 0; k < S_; ++k) {
                int64_t best = kNoValue;
                int32_t at = m;
                for (int64_t back = 0; back < width_; ++back) {
                    RingSlot& x = Row(u - back)[k];
                    const bool take = x.Key <= best;  // leftward, so an equal key further left wins
                    best = take ? x.Key : best;
                    at = take ? m - static_cast<int32_t>(back) : at;
                    x.TailValue = best;
                    x.TailAt = at;
                }
            }
        }
        phase_ = phase_ + 1 == width_ ? 0 : phase_ + 1;
    }

    // The least key over a window: the tail of its first block, or the head of the next one when
    // strictly less, so the leftmost position holds it.
    static Best Least(const RingSlot& tail, const RingSlot& head) {
        const bool take = tail.TailValue <= head.HeadValue;
        return {take ? tail.TailValue : head.HeadValue, take ? tail.TailAt : head.HeadAt};
    }

    // Series 1 at an admissible n: a chain's first fragment, or one following the best of series 1.
    int64_t SeriesOne(int32_t n, int64_t g, Best stay, Cell& cell) const {
        if (Holds(first_, n)) {
            return g;
        }
        const bool mayStart = Holds(firstOrNext_, n);
        if (!mayStart && !Holds(next_, n)) {
            return kNoValue;
        }
        assert(std::max<int64_t>(series_[1].Keys.From, int64_t{n} - task_.TMax) <=
               std::min<int64_t>(task_.BMax, int64_t{n} - task_.TMin));
        // A chain that costs exactly 0 so far is kept as a predecessor.
        if ((mayStart && stay.Value > 0) || stay.Value == kNoValue) {
            return mayStart ? g : kNoValue;
        }
        cell = TraceCode<Cell>::Make(n, stay.Position, task_.TMin, Step::Continues);
        return g + stay.Value;
    }

    // Series s >= 2 at an admissible n: opening after series s - 1 or continuing series s,
    // strictly better only, so a tie opens the series.
    int64_t LaterSeries(int32_t n, int64_t g, Best open, Best stay, Cell& cell) const {
        const bool continues = stay.Value < open.Value;
        const Best from = continues ? stay : open;
        if (from.Value == kNoValue) {
            return kNoValue;
        }
        cell = TraceCode<Cell>::Make(n, from.Position, task_.TMin, continues ? Step::Continues : Step::Opens);
        return from.Value + g;
    }

    // Every series at position n (row i of the local costs): the totals, the traceback cells, the
    // ring, and the running least total of the last window. Without windows no position has a
    // predecessor and the ring is empty. For s >= 2 the positions a series visits are exactly
    // those where its totals count as predecessors (both OmegaFree(s) within the rows), so a
    // total goes to the ring as it is.
    template <bool Windows>
    void Position(int32_t n, int32_t i) {
        const bool admissible = IsAdmissible(task_, n);
        const int64_t u = int64_t{n} + history_;
        RingSlot* row = Windows ? Row(u) : nullptr;
        const RingSlot* before = Windows ? Row(u - 1) : nullptr;
        const RingSlot* tails = Windows ? Row(n) : nullptr;
        const RingSlot* heads = Windows ? Row(n + width_ - 1) : nullptr;
        constexpr Best kNone{kNoValue, kNoPosition};
        Best open = Windows ? Least(tails[0], heads[0]) : kNone;
        int64_t value = kNoValue;
        {
            const SeriesBounds& b = series_[1];
            Cell cell{0};
            if (admissible) {
                value = SeriesOne(n, costs_[At(i)], open, cell);
            }
            trace_[TraceIndex(n, b)] = cell;
            if (Windows) {
                Push(row, before, 0, Holds(b.Keys, n) ? value : kNoValue, n);
            }
        }
        for (int32_t s = 2; s <= S_; ++s) {
            const SeriesBounds& b = series_[At(s)];
            const Best stay = Windows ? Least(tails[s - 1], heads[s - 1]) : kNone;
            value = kNoValue;
            if (Holds(b.Cells, n)) {
                Cell cell{0};
                if (admissible) {
                    value = LaterSeries(n, CostsOf(s)[i], open, stay, cell);
                }
                trace_[TraceIndex(n, b)] = cell;
            }
            if (Windows) {
                Push(row, before, s - 1, value, n);
            }
            open = stay;
        }
        if (Windows) {
            NextPhase(u, n);
        }
        if (n == lastWindow_.From || (Holds(lastWindow_, n) && value < last_.Value)) {
            last_ = {value, n};
        }
    }

    const SeriesTask& task_;
    const UnknownPlan& plan_;
    DivisionProgress* progress_;
    int32_t S_;
    std::vector<SeriesBounds> series_;
    std::span<const int32_t> y_;  // the Observable's samples, not copied
    int64_t largest_;             // of |y|, for the packing's bound and the local costs' lanes
    int64_t costStride_;
    std::vector<int64_t> costs_;  // [s - 1][n - n0] for the positions being filled, a stride apart
    std::vector<RingSlot> ring_;  // [virtual position & mask][s - 1], unless the keys are packed
    std::vector<int64_t> words_;  // the packed keys' ring, scratch and bounds
    unknown_lanes::View view_;
    bool packed_ = false;
    int kernel_ = 0;          // UnknownFillOptions::Kernel
    LargeArray<Cell> trace_;  // every cell of the plan is written before it is read
    bool hasWindows_ = false;
    int64_t history_ = 0;  // positions kept before n: TMax cut to the rows
    int64_t width_ = 1;    // of a block: the widest window
    std::size_t mask_ = 0;
    int64_t phase_ = 0;  // the next virtual position's place in its block
    PositionRange first_{0, -1};
    PositionRange firstOrNext_{0, -1};
    PositionRange next_{0, -1};
    PositionRange lastWindow_{0, -1};
    Best last_{kNoValue, kNoPosition};
};

// Fills est.Pos[1..M] and est.SeriesEnd[1..S] from the chain that ends at lastPos in series S.
template <class Fill>
void TraceBack(const SeriesTask& task, const Fill& fill, int32_t lastRow, int32_t lastPos, int32_t S,
               SeriesSignal& est) {
    const int32_t kMax = std::max(task.KMax, 1);
    // One spare entry each: a chain is never longer than KMax, but a task whose KMax is too small
    // for its geometry must still not write past the arrays.
    std::vector<int32_t> position(At(kMax) + 2, 0);
    std::vector<int32_t> series(At(kMax) + 2, 0);
    std::vector<int32_t> count(At(std::max(kMax, S)) + 1, 0);
    position[1] = lastPos;
    series[1] = S;
    int32_t m = kMax;
    for (int32_t p = 1; p <= kMax; ++p) {
        const std::size_t at = At(p);
        series[at + 1] = fill.Perehod(position[at], series[at]);
        const int32_t prev = series[at + 1] == 0 ? kNoPosition : fill.Predecessor(position[at], series[at]);
        if (prev < 0 || prev > lastRow) {
            m = p;
            break;
        }
        position[at + 1] = prev;
    }
    est.FragCount = m;
    for (int32_t p = 1; p <= m; ++p) {
        ++count[At(series[At(p)])];
        est.Pos[At(p)] = position[At(m - p + 1)];
    }
    est.SeriesEnd[At(S)] = m;
    for (int32_t s = S; s >= 2; --s) {
        est.SeriesEnd[At(s - 1)] = est.SeriesEnd[At(s)] - count[At(s)];
    }
}

template <class Cell>
int64_t Divide(SeriesTask& task, const UnknownPlan& plan, DivisionProgress* progress,
               const UnknownFillOptions& options) {
    UnknownFill<Cell> fill(task, plan, progress, options);
    fill.Run();
    SeriesSignal est = division::StartEstimation(plan.Samples, plan.KMax + 2, plan.S);
    int32_t lastPos = kNoPosition;
    const int64_t cost = fill.LastFragment(lastPos);
    if (lastPos != kNoPosition) {
        TraceBack(task, fill, plan.LastRow, lastPos, plan.S, est);
    }
    division::FinishEstimation(task, est, plan.Samples);
    return cost;
}

}  // namespace

long double UnknownPeakBytes(const UnknownSizes& z) {
    const long double plan = (z.S + 1) * (sizeof(PositionRange) + sizeof(std::size_t) + sizeof(int32_t));
    // The series' bounds, the local costs of a run of positions, the rings and the traceback
    // cells, alive throughout the fill (the samples are read where they are).
    const long double fill =
        (z.S + 1) * sizeof(SeriesBounds) +
        z.S * static_cast<long double>(UnknownCostStride(static_cast<int64_t>(z.Rows) - 1)) * sizeof(int64_t) +
        z.RingSlots * (std::ceil(z.S / 8) * 8) * sizeof(RingSlot) +
        LargeArray<uint8_t>::BytesFor(z.TraceCells * z.CellBytes);
    // Then, one after the other: a long letter's copy while a series' costs are computed; the traceback's
    // chain of positions, series and counts; the rendered samples.
    const long double letter = z.Rows > 0 ? LetterCopyBytes(z.FragLen) : 0;
    const long double estimation = division::StartedEstimationBytes(z.Samples, z.KMax + 2, z.S);
    const long double chain = (2 * (z.KMax + 2) + std::max(z.KMax, z.S) + 1) * sizeof(int32_t);
    return plan + fill + std::max(letter, estimation + std::max(chain, division::RenderedSamplesBytes(z.Samples)));
}

bool UnknownKeysPack(const SeriesTask& task) {
    const int64_t lastRow = division::LastRowOf(task.N, task.FragLen);
    return task.TMin >= 1 && lastRow >= 0 &&
           TotalsPack(task, LargestSample(task.Observable.Samples), static_cast<int32_t>(lastRow));
}

int64_t DivideUnknown(SeriesTask& task, DivisionProgress* progress) {
    return DivideUnknownWith(task, progress, UnknownFillOptions{});
}

int64_t DivideUnknownWith(SeriesTask& task, DivisionProgress* progress, const UnknownFillOptions& options) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    // Admissibility divides by TMin.
    if (S < 1 || S > task.KMax || !task.Alphabet || task.TMin < 1) {
        return kNoValue;
    }
    const UnknownPlan plan = MakeUnknownPlan(task, S);
    return division::WithTraceCell(plan.CellBytes,
                                   [&](auto cell) { return Divide<decltype(cell)>(task, plan, progress, options); });
}

}  // namespace quorvane
