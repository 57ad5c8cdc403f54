// The unknown-count division, series by series. Its plan (algorithms/division_plan.h) gives each
// series the positions it may visit and where its traceback cells start. Admissibility is decided
// once per position; the running totals G keep two series (the finished one before and the one
// being filled); each predecessor range moves right with n, so a sliding minimum over the
// admissible positions with a value gives every RangeMinAdmissible result, position and ties
// included, in amortised constant time. The traceback keeps one small cell per position of
// OmegaFree(s). Answers and ties are those of the table-by-table form kept in algorithms/reference.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/division_common.h"
#include "algorithms/division_plan.h"
#include "algorithms/division_progress.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"
#include "algorithms/sliding_min.h"
#include "algorithms/tables.h"
#include "algorithms/trace_cells.h"

namespace quorvane {
namespace {

using division::At;

template <class Cell>
class UnknownFill {
public:
    UnknownFill(const SeriesTask& task, const UnknownPlan& plan, DivisionProgress* progress)
        : task_(task),
          plan_(plan),
          progress_(progress),
          rows_(At(plan.LastRow + 1)),
          admissible_(rows_),
          y_(CostSamples(task)),
          g_(rows_),
          previous_(rows_, kNoValue),
          current_(rows_, kNoValue),
          trace_(plan.TraceCells, Cell{0}),
          open_(plan.Width),
          stay_(plan.Width) {
        for (int32_t n = 0; n <= plan.LastRow; ++n) {
            admissible_[At(n)] = IsAdmissible(task, n) ? 1 : 0;
        }
    }

    void Run() {
        division::BeginSteps(progress_, plan_.S);
        FillSeriesOne();
        division::StepDone(progress_);
        for (int32_t s = 2; s <= plan_.S; ++s) {
            previous_.swap(current_);
            FillSeries(s);
            division::StepDone(progress_);
        }
    }

    /** RangeMin over G[.][S] on the last window: the least total cost and the last position. */
    int64_t LastFragment(int32_t& position) const {
        const PositionRange window = ClampRange(task_.BMid, task_.BMax, 0, plan_.LastRow);
        return division::LeftmostMinimum(
            window, [&](int32_t n) { return current_[At(n)]; }, position);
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
    // Looks at the cancel flag on the first row of every kRowsBetweenChecks.
    void CheckCancelEvery(int32_t row) const {
        if ((row & (division::kRowsBetweenChecks - 1)) == 0) {
            division::CheckCancel(progress_);
        }
    }

    Cell CellAt(int32_t n, int32_t s) const {
        const PositionRange r = plan_.Cells[At(s)];
        return n >= r.From && n <= r.To ? trace_[plan_.TraceBase[At(s)] + At(n - r.From)] : Cell{0};
    }

    Cell& CellAt(int32_t n, int32_t s) { return trace_[plan_.TraceBase[At(s)] + At(n - plan_.Cells[At(s)].From)]; }

    // GammaFree(n, t): lower bound from OmegaFree(t), upper bound BMax. Unclamped, so that its
    // emptiness is the one GammaFree reports.
    int64_t GammaLo(int32_t n, int32_t t) const {
        return std::max<int64_t>(plan_.FreeLeft[At(t)], int64_t{n} - task_.TMax);
    }
    int64_t GammaHi(int32_t n) const { return std::min<int64_t>(task_.BMax, int64_t{n} - task_.TMin); }

    // RangeMinAdmissible over `column` on lo..hi: false (kNoValue, AMin - 1) when nothing qualifies.
    bool Best(SlidingMin& minimum, const std::vector<int64_t>& column, int64_t lo, int64_t hi) const {
        const int64_t last = plan_.LastRow;
        minimum.MoveTo(static_cast<int32_t>(std::clamp<int64_t>(lo, 0, last + 1)),
                       static_cast<int32_t>(std::clamp<int64_t>(hi, -1, last)), [&](int32_t i, int64_t& value) {
                           value = column[At(i)];
                           return admissible_[At(i)] != 0 && value != kNoValue;
                       });
        return !minimum.Empty();
    }

    void ComputeCosts(int32_t s) {
        const PositionRange r = plan_.Cells[At(s)];
        if (!r.Empty()) {
            LocalCostColumn(task_, y_, s, r.From, r.To, g_.data() + r.From, progress_);
        }
    }

    template <class Visit>
    void ForAdmissible(int found, int32_t left, int32_t right, Visit visit) {
        if (found == 0) {
            return;
        }
        const PositionRange r = ClampRange(left, right, 0, plan_.LastRow);
        for (int32_t n = r.From; n <= r.To; ++n) {
            CheckCancelEvery(n - r.From);
            if (admissible_[At(n)] != 0) {
                visit(n);
            }
        }
    }

    // One chain position after another: a fragment at n follows the best one of series 1 before it.
    void Follow(int32_t n, bool mayStart) {
        const int64_t lo = GammaLo(n, 1);
        const int64_t hi = GammaHi(n);
        assert(lo <= hi);
        const bool found = Best(stay_, current_, lo, hi);
        const int64_t v = found ? stay_.Value() : kNoValue;
        // A chain that costs exactly 0 so far is kept as a predecessor.
        if ((mayStart && v > 0) || (!mayStart && v == kNoValue)) {
            current_[At(n)] = mayStart ? g_[At(n)] : kNoValue;
            return;
        }
        current_[At(n)] = g_[At(n)] + v;
        CellAt(n, 1) = TraceCode<Cell>::Make(n, stay_.Position(), task_.TMin, Step::Continues);
    }

    void FillSeriesOne() {
        ComputeCosts(1);
        stay_.Restart();
        int32_t left = 0;
        int32_t right = -1;
        int found = OmegaFirst(task_, left, right);
        ForAdmissible(found, left, right, [&](int32_t n) { current_[At(n)] = g_[At(n)]; });
        found = OmegaFirstOrNext(task_, left, right);
        ForAdmissible(found, left, right, [&](int32_t n) { Follow(n, true); });
        found = OmegaNext(task_, left, right);
        ForAdmissible(found, left, right, [&](int32_t n) { Follow(n, false); });
    }

    void FillSeries(int32_t s) {
        ComputeCosts(s);
        std::fill(current_.begin(), current_.end(), kNoValue);
        open_.Restart();
        stay_.Restart();
        const PositionRange r = plan_.Cells[At(s)];
        for (int32_t n = r.From; n <= r.To; ++n) {
            CheckCancelEvery(n - r.From);
            if (admissible_[At(n)] == 0) {
                continue;
            }
            const int64_t g = g_[At(n)];
            int64_t value = kNoValue;
            if (Best(open_, previous_, GammaLo(n, s - 1), GammaHi(n))) {
                value = open_.Value() + g;
                CellAt(n, s) = TraceCode<Cell>::Make(n, open_.Position(), task_.TMin, Step::Opens);
            }
            const int64_t lo = GammaLo(n, s);
            const int64_t hi = GammaHi(n);
            // Strictly better only: a tie opens the series.
            if (lo <= hi && Best(stay_, current_, lo, hi) && stay_.Value() + g < value) {
                value = stay_.Value() + g;
                CellAt(n, s) = TraceCode<Cell>::Make(n, stay_.Position(), task_.TMin, Step::Continues);
            }
            current_[At(n)] = value;
        }
    }

    const SeriesTask& task_;
    const UnknownPlan& plan_;
    DivisionProgress* progress_;
    std::size_t rows_;
    std::vector<uint8_t> admissible_;
    std::vector<int64_t> y_;
    std::vector<int64_t> g_;         // local costs of the series being filled
    std::vector<int64_t> previous_;  // G of series s-1
    std::vector<int64_t> current_;   // G of series s
    std::vector<Cell> trace_;
    SlidingMin open_;
    SlidingMin stay_;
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
int64_t Divide(SeriesTask& task, const UnknownPlan& plan, DivisionProgress* progress) {
    UnknownFill<Cell> fill(task, plan, progress);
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
    // Admissibility, the samples as 64-bit integers, one series of local costs, two of totals,
    // the traceback cells and two sliding minima, alive throughout the fill.
    const long double fill = z.Rows * sizeof(uint8_t) + z.Samples * sizeof(int64_t) + 3 * z.Rows * sizeof(int64_t) +
                             z.TraceCells * z.CellBytes + 2 * SlidingMin::BytesFor(static_cast<int64_t>(z.Width));
    // Then, one after the other: a letter while a series' costs are computed; the traceback's
    // chain of positions, series and counts; the rendered samples.
    const long double letter = z.Rows > 0 ? z.FragLen * sizeof(int64_t) : 0;
    const long double estimation = division::StartedEstimationBytes(z.Samples, z.KMax + 2, z.S);
    const long double chain = (2 * (z.KMax + 2) + std::max(z.KMax, z.S) + 1) * sizeof(int32_t);
    return plan + fill + std::max(letter, estimation + std::max(chain, division::RenderedSamplesBytes(z.Samples)));
}

int64_t DivideUnknown(SeriesTask& task, DivisionProgress* progress) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    // Admissibility divides by TMin.
    if (S < 1 || S > task.KMax || !task.Alphabet || task.TMin < 1) {
        return kNoValue;
    }
    const UnknownPlan plan = MakeUnknownPlan(task, S);
    return division::WithTraceCell(plan.CellBytes,
                                   [&](auto cell) { return Divide<decltype(cell)>(task, plan, progress); });
}

}  // namespace quorvane
