// The recognizing divisions. The count unknown: position by position, every state of a position
// (a letter, and a series in the length form) side by side, the least total over each state's
// window n - TMax..n - TMin kept in a ring cut into blocks of TMax - TMin + 1 positions (a window
// is one block's tail and the next block's head). The count known: layer by layer, the layer
// before cut into the same blocks. Opening a series, or switching letter, reads the least and the
// second-least letter of the group before, so "another letter" is one comparison.

#include "algorithms/recognize.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/certainty_common.h"
#include "algorithms/division_common.h"
#include "algorithms/internal/recognize_lattice.h"
#include "algorithms/internal/recognize_passes.h"
#include "algorithms/sets.h"
#include "core/kernel_set.h"

namespace quorvane {
namespace {

using recognize::At;
using recognize::Chain;
using recognize::LetterCosts;
using recognize::Shape;
using recognize::TwoBest;

constexpr int32_t kCostRows = 1024;

/** Totals stay below this, so a total plus a local cost or a switch price never overflows. */
constexpr long double kLargestTotal = 4611686018427387904.0L;  // 2^62

/** Progress steps of the unknown count: equal runs of positions. */
constexpr int64_t kUnknownSteps = 64;

int32_t LastRow(const SeriesTask& task) {
    return static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
}

/** The predecessor window's width cut to the rows, 0 when no position has a predecessor. */
int64_t WindowWidth(int64_t tMin, int64_t tMax, int64_t lastRow) {
    const int64_t longest = std::min(tMax, lastRow + 1);
    return longest >= tMin ? longest - tMin + 1 : 0;
}

int64_t RingSlots(int64_t tMin, int64_t tMax, int64_t lastRow) {
    return WindowWidth(tMin, tMax, lastRow) > 0
               ? static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(std::min(tMax, lastRow + 1) + 1)))
               : 0;
}

// The rows of a lattice, compiled once more for each wider instruction set the kernel switch
// offers, with everything they call inlined, so the loops over the states run in its lanes. The
// arithmetic is integer only: every set gives the same totals and cells.
template <class Lattice>
[[gnu::always_inline]] inline void RowsBody(Lattice& lattice, int32_t from, int32_t to, int32_t n0) {
    for (int32_t n = from; n <= to; ++n) {
        lattice.Position(n, n - n0);
    }
}
template <class Lattice>
[[gnu::target("avx2")]] void RowsAvx2(Lattice& lattice, int32_t from, int32_t to, int32_t n0) {
    RowsBody(lattice, from, to, n0);
}
template <class Lattice>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void RowsAvx512(Lattice& lattice, int32_t from, int32_t to,
                                                                      int32_t n0) {
    RowsBody(lattice, from, to, n0);
}
template <class Lattice>
void RowsPortable(Lattice& lattice, int32_t from, int32_t to, int32_t n0) {
    RowsBody(lattice, from, to, n0);
}

/**
 * The chain ending in state `lastState` at the position of `last` (none when lastState < 0),
 * walked back through `cellAt(step, position, state)`, step 0 at the last fragment; first fragment
 * first. `cost` receives the chain's total, kNoValue without one.
 */
template <class Ops, class CellAt>
Chain TraceBack(const Ops& ops, const Shape& shape, const typename Ops::Key& last, int32_t lastState, int64_t& cost,
                CellAt&& cellAt) {
    Chain chain;
    cost = kNoValue;
    if (lastState < 0) {
        return chain;
    }
    cost = ops.Value(last);
    int32_t n = ops.Position(last);
    int32_t state = lastState;
    for (int32_t step = 0;; ++step) {
        chain.Positions.push_back(n);
        chain.States.push_back(state);
        const recognize::Back back = recognize::Decode(cellAt(step, n, state), n, state, shape);
        if (!back.Has) {
            break;
        }
        n = back.Position;
        state = back.State;
    }
    std::reverse(chain.Positions.begin(), chain.Positions.end());
    std::reverse(chain.States.begin(), chain.States.end());
    return chain;
}

template <class Ops, class Cell>
class UnknownLattice {
public:
    using Key = typename Ops::Key;

    UnknownLattice(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const Ops& ops,
                   DivisionProgress* progress, std::vector<int64_t>* totals = nullptr)
        : task_(task),
          shape_(shape),
          costs_(costs),
          ops_(ops),
          progress_(progress),
          J_(shape.States()),
          totals_(totals) {
        lastRow_ = LastRow(task);
        width_ = WindowWidth(task.TMin, task.TMax, lastRow_);
        history_ = width_ > 0 ? std::min<int64_t>(task.TMax, int64_t{lastRow_} + 1) : 0;
        const int64_t slots = RingSlots(task.TMin, task.TMax, lastRow_);
        mask_ = slots > 0 ? At(slots) - 1 : 0;
        keys_.assign(At(slots) * At(J_), Ops::kNone);
        heads_.assign(keys_.size(), Ops::kNone);
        tails_.assign(keys_.size(), Ops::kNone);
        cells_.assign(At(int64_t{lastRow_} + 1) * At(J_), Cell{0});
        w_.assign(At(J_), Ops::kNone);
        f_.assign(At(J_), Ops::kNone);
        best_.resize(At(shape.Groups));
        costs_.Reserve(kCostRows);
    }

    void Run() {
        division::BeginSteps(progress_, kUnknownSteps);
        for (int64_t u = 0; u < history_; ++u) {
            std::fill(f_.begin(), f_.end(), Ops::kNone);
            Push(u);
        }
        const int64_t rows = int64_t{lastRow_} + 1;
        int64_t step = 0;
        for (int32_t n0 = 0; n0 <= lastRow_; n0 += kCostRows) {
            division::CheckCancel(progress_);
            const int32_t n1 = static_cast<int32_t>(std::min<int64_t>(int64_t{n0} + kCostRows - 1, lastRow_));
            costs_.Compute(n0, n1, progress_);
            const KernelSet set = ActiveKernelSet();
            for (int32_t a = n0; a <= n1;) {
                // Up to the next progress step's last position, or the end of these rows.
                const int64_t stepLast = step < kUnknownSteps ? rows * (step + 1) / kUnknownSteps - 1 : n1;
                const int32_t b = static_cast<int32_t>(std::clamp<int64_t>(stepLast, a, n1));
                if (set == KernelSet::Avx512) {
                    RowsAvx512(*this, a, b, n0);
                } else if (set == KernelSet::Avx2) {
                    RowsAvx2(*this, a, b, n0);
                } else {
                    RowsPortable(*this, a, b, n0);
                }
                while (step < kUnknownSteps && rows * (step + 1) / kUnknownSteps - 1 <= b) {
                    division::StepDone(progress_);
                    ++step;
                }
                a = b + 1;
            }
        }
        for (; step < kUnknownSteps; ++step) {
            division::StepDone(progress_);
        }
    }

    /** The chain of the least final total, or an empty one. */
    Chain Trace(int64_t& cost) const {
        return TraceBack(ops_, shape_, last_, lastState_, cost,
                         [this](int32_t, int32_t n, int32_t state) { return cells_[At(n) * At(J_) + At(state)]; });
    }

    template <class Lattice>
    friend void RowsBody(Lattice&, int32_t, int32_t, int32_t);

private:
    Key* Slot(std::vector<Key>& v, int64_t u) { return v.data() + (At(u) & mask_) * At(J_); }
    const Key* Slot(const std::vector<Key>& v, int64_t u) const { return v.data() + (At(u) & mask_) * At(J_); }

    // Virtual position u takes f_: its keys, the heads of its block, and at the block's end the tails.
    [[gnu::always_inline]] inline void Push(int64_t u) {
        if (width_ == 0) {
            return;
        }
        Key* key = Slot(keys_, u);
        Key* head = Slot(heads_, u);
        const Key* before = Slot(heads_, u - 1);
        const bool opensBlock = phase_ == 0;
        for (int32_t j = 0; j < J_; ++j) {
            key[j] = f_[At(j)];
            head[j] = opensBlock ? f_[At(j)] : recognize::Least<Ops>(before[j], f_[At(j)]);
        }
        if (phase_ == width_ - 1) {
            Key* tail = Slot(tails_, u);
            std::copy(key, key + J_, tail);
            for (int64_t back = 1; back < width_; ++back) {
                Key* t = Slot(tails_, u - back);
                const Key* k = Slot(keys_, u - back);
                const Key* later = Slot(tails_, u - back + 1);
                for (int32_t j = 0; j < J_; ++j) {
                    t[j] = recognize::Least<Ops>(k[j], later[j]);
                }
            }
        }
        phase_ = phase_ + 1 == width_ ? 0 : phase_ + 1;
    }

    [[gnu::always_inline]] inline void Position(int32_t n, int32_t row) {
        const int64_t u = int64_t{n} + history_;
        if (width_ > 0) {
            const Key* tail = Slot(tails_, u - history_);
            const Key* head = Slot(heads_, u - task_.TMin);
            for (int32_t j = 0; j < J_; ++j) {
                w_[At(j)] = recognize::Least<Ops>(tail[j], head[j]);
            }
        }
        Cell* cells = cells_.data() + At(n) * At(J_);
        if (IsAdmissible(task_, n)) {
            const bool mayStart = n >= task_.AMin && n <= task_.AMid;
            recognize::Step<Ops, Cell>(
                ops_, shape_, w_.data(), best_.data(), [&](int32_t a) { return costs_.Row(a)[row]; }, n, mayStart, true,
                f_.data(), cells);
        } else {
            std::fill(f_.begin(), f_.end(), Ops::kNone);
        }
        if (totals_ != nullptr) {
            int64_t* t = totals_->data() + At(n) * At(J_);
            for (int32_t j = 0; j < J_; ++j) {
                t[j] = recognize::IsNone<Ops>(f_[At(j)]) ? kNoValue : ops_.Value(f_[At(j)]);
            }
        }
        if (n >= task_.BMid && n <= task_.BMax) {
            for (int32_t j = recognize::FirstFinalState(shape_); j < J_; ++j) {
                if (Ops::Less(f_[At(j)], last_)) {
                    last_ = f_[At(j)];
                    lastState_ = j;
                }
            }
        }
        Push(u);
        if ((n & (division::kRowsBetweenChecks - 1)) == 0) {
            division::CheckCancel(progress_);
        }
    }

    const SeriesTask& task_;
    const Shape& shape_;
    LetterCosts& costs_;
    Ops ops_;
    DivisionProgress* progress_;
    int32_t J_;
    std::vector<int64_t>* totals_;  // every position's totals, when the margins ask for them
    int32_t lastRow_ = -1;
    int64_t width_ = 0;
    int64_t history_ = 0;
    std::size_t mask_ = 0;
    int64_t phase_ = 0;
    std::vector<Key> keys_;   // [slot][state]
    std::vector<Key> heads_;  // least key from the block's start up to the slot
    std::vector<Key> tails_;  // least key from the slot to the block's end, once the block is complete
    std::vector<Cell> cells_;
    std::vector<Key> w_;
    std::vector<Key> f_;
    std::vector<TwoBest<Ops>> best_;
    Key last_ = Ops::kNone;
    int32_t lastState_ = -1;
};

/** One layer of the known count: keys of the positions of its Omega set and their block minima. */
template <class Ops>
struct Layer {
    using Key = typename Ops::Key;
    PositionRange Range{0, -1};
    std::vector<Key> Keys;
    std::vector<Key> Heads;
    std::vector<Key> Tails;

    // Heads and tails over blocks of `width` positions from Range.From.
    void Blocks(int32_t J, int64_t width) {
        const int64_t count = Range.Empty() ? 0 : int64_t{Range.To} - Range.From + 1;
        Heads.resize(Keys.size());
        Tails.resize(Keys.size());
        for (int64_t i = 0; i < count; ++i) {
            const bool opens = i % width == 0;
            for (int32_t j = 0; j < J; ++j) {
                const std::size_t c = At(i) * At(J) + At(j);
                Heads[c] = opens ? Keys[c] : recognize::Least<Ops>(Heads[c - At(J)], Keys[c]);
            }
        }
        for (int64_t i = count - 1; i >= 0; --i) {
            const bool closes = i % width == width - 1 || i == count - 1;
            for (int32_t j = 0; j < J; ++j) {
                const std::size_t c = At(i) * At(J) + At(j);
                Tails[c] = closes ? Keys[c] : recognize::Least<Ops>(Keys[c], Tails[c + At(J)]);
            }
        }
    }

    // The least key of state j over positions lo..hi, a window no wider than a block.
    Key Window(int32_t lo, int32_t hi, int32_t J, int32_t j, int64_t width) const {
        const int64_t a = int64_t{lo} - Range.From;
        const int64_t b = int64_t{hi} - Range.From;
        const Key& head = Heads[At(b) * At(J) + At(j)];
        const Key& tail = Tails[At(a) * At(J) + At(j)];
        if (a / width == b / width) {
            return a % width == 0 ? head : tail;
        }
        return recognize::Least<Ops>(tail, head);
    }
};

template <class Ops, class Cell>
class KnownLattice {
public:
    using Key = typename Ops::Key;

    KnownLattice(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const Ops& ops,
                 DivisionProgress* progress, const recognize::LayerPlan* plan = nullptr)
        : task_(task), shape_(shape), costs_(costs), ops_(ops), progress_(progress), J_(shape.States()), plan_(plan) {
        lastRow_ = LastRow(task);
        K_ = plan != nullptr ? static_cast<int32_t>(plan->Ranges.size()) - 1 : task.FragNum;
        width_ = std::max<int64_t>(WindowWidth(task.TMin, task.TMax, lastRow_), 1);
        w_.assign(At(J_), Ops::kNone);
        best_.resize(At(shape.Groups));
    }

    void Run() {
        division::BeginSteps(progress_, K_);
        // Every local cost once: the layers' positions overlap.
        costs_.Reserve(lastRow_ + 1);
        if (lastRow_ >= 0) {
            costs_.Compute(0, lastRow_, progress_);
        }
        base_.assign(At(K_) + 1, 0);
        ranges_ = plan_ != nullptr ? plan_->Ranges : recognize::OmegaLayers(task_);
        std::size_t cells = 0;
        for (int32_t k = 1; k <= K_ && plan_ == nullptr; ++k) {
            base_[At(k)] = cells;
            const PositionRange r = ranges_[At(k)];
            cells += r.Empty() ? 0 : At(int64_t{r.To} - r.From + 1) * At(J_);
        }
        // A plan's layers hand on their totals and keep no traceback: one row of cells is scratch.
        cells_.assign(plan_ != nullptr ? At(J_) : cells, Cell{0});
        Layer<Ops> before;
        Layer<Ops> now;
        std::vector<int64_t> totals;
        for (int32_t k = 1; k <= K_; ++k) {
            FillLayer(k, before, now);
            if (plan_ != nullptr) {
                totals.resize(now.Keys.size());
                for (std::size_t c = 0; c < totals.size(); ++c) {
                    totals[c] = recognize::IsNone<Ops>(now.Keys[c]) ? kNoValue : ops_.Value(now.Keys[c]);
                }
                plan_->Sink(k, now.Range, totals);
            }
            std::swap(before, now);
            if (k < K_) {
                before.Blocks(J_, width_);
            }
            division::StepDone(progress_);
        }
        // The last layer's least final key: leftmost position, then the earlier letter.
        const PositionRange r = ranges_[At(K_)];
        for (int32_t n = std::max(r.From, task_.BMid); n <= std::min(r.To, task_.BMax); ++n) {
            for (int32_t j = recognize::FirstFinalState(shape_); j < J_; ++j) {
                const Key& k = before.Keys[At(n - r.From) * At(J_) + At(j)];
                if (Ops::Less(k, last_)) {
                    last_ = k;
                    lastState_ = j;
                }
            }
        }
    }

    Chain Trace(int64_t& cost) const {
        if (plan_ != nullptr) {
            cost = kNoValue;
            return {};
        }
        // The walk meets layer K first, and one layer lower at each step.
        return TraceBack(ops_, shape_, last_, lastState_, cost, [this](int32_t step, int32_t n, int32_t state) {
            const int32_t k = K_ - step;
            return k < 1 ? Cell{0} : cells_[base_[At(k)] + At(n - ranges_[At(k)].From) * At(J_) + At(state)];
        });
    }

private:
    void FillLayer(int32_t k, const Layer<Ops>& before, Layer<Ops>& now) {
        const PositionRange r = ranges_[At(k)];
        now.Range = r;
        const int64_t count = r.Empty() ? 0 : int64_t{r.To} - r.From + 1;
        now.Keys.assign(At(count) * At(J_), Ops::kNone);
        certainty::RowTicker ticker(progress_);
        for (int32_t n = r.From; n <= r.To; ++n) {
            std::fill(w_.begin(), w_.end(), Ops::kNone);
            if (k > 1 && !before.Range.Empty()) {
                const int32_t lo = static_cast<int32_t>(std::max<int64_t>(int64_t{n} - task_.TMax, before.Range.From));
                const int32_t hi = static_cast<int32_t>(std::min<int64_t>(int64_t{n} - task_.TMin, before.Range.To));
                if (lo <= hi) {
                    for (int32_t j = 0; j < J_; ++j) {
                        w_[At(j)] = before.Window(lo, hi, J_, j, width_);
                    }
                }
            }
            Cell* cells = cells_.data() + (plan_ != nullptr ? 0 : base_[At(k)] + At(n - r.From) * At(J_));
            recognize::Step<Ops, Cell>(
                ops_, shape_, w_.data(), best_.data(), [&](int32_t a) { return costs_.Row(a)[n]; }, n, k == 1, false,
                now.Keys.data() + At(n - r.From) * At(J_), cells);
            ticker.Row();
        }
    }

    const SeriesTask& task_;
    const Shape& shape_;
    LetterCosts& costs_;
    Ops ops_;
    DivisionProgress* progress_;
    int32_t J_;
    const recognize::LayerPlan* plan_;
    int32_t lastRow_ = -1;
    int32_t K_ = 0;
    int64_t width_ = 1;
    std::vector<PositionRange> ranges_;
    std::vector<std::size_t> base_;
    std::vector<Cell> cells_;
    std::vector<Key> w_;
    std::vector<TwoBest<Ops>> best_;
    Key last_ = Ops::kNone;
    int32_t lastState_ = -1;
};

/** Largest total a chain can reach: every fragment at the largest local cost and a switch price. */
long double LargestTotal(const SeriesTask& task, const LetterCosts& costs, const Shape& shape) {
    const long double fragments = LastRow(task) / std::max(task.TMin, 1) + 1;
    const long double local = LargestLocalCost(costs.View(), static_cast<long double>(costs.LargestSample()));
    return fragments * (local + static_cast<long double>(shape.Switch));
}

// fill(ops, cell) with the keys and traceback cells this task needs.
template <class Fill>
void WithKeysAndCells(const SeriesTask& task, const Shape& shape, const LetterCosts& costs, Fill&& fill) {
    const int32_t lastRow = LastRow(task);
    const int cellBytes = recognize::CellBytesFor(task.TMin, task.TMax, lastRow, shape.Letters);
    const int shift = std::max(1, static_cast<int>(std::bit_width(static_cast<uint32_t>(std::max(lastRow, 1)))));
    const bool packs = LargestTotal(task, costs, shape) < std::ldexp(1.0L, 61 - shift);
    if (cellBytes == 0) {
        throw std::bad_alloc();
    }
    if (packs) {
        recognize::PackedKeys ops{shift};
        cellBytes == 2 ? fill(ops, uint16_t{}) : fill(ops, uint32_t{});
    } else {
        cellBytes == 2 ? fill(recognize::WideKeys{}, uint16_t{}) : fill(recognize::WideKeys{}, uint32_t{});
    }
}

template <template <class, class> class Lattice, class... Extra>
Chain Fill(const SeriesTask& task, const Shape& shape, LetterCosts& costs, DivisionProgress* progress, int64_t& cost,
           Extra... extra) {
    Chain chain;
    WithKeysAndCells(task, shape, costs, [&](auto ops, auto cell) {
        Lattice<decltype(ops), decltype(cell)> lattice(task, shape, costs, ops, progress, extra...);
        lattice.Run();
        chain = lattice.Trace(cost);
    });
    return chain;
}

}  // namespace

namespace recognize {

Shape ShapeOf(const SeriesTask& task, const OpenWord& open, const std::vector<int32_t>& letters) {
    Shape shape;
    shape.Free = open.Kind == OpenWord::Form::Free;
    shape.Letters = static_cast<int32_t>(letters.size());
    shape.Groups = shape.Free ? 1 : open.Length;
    shape.Switch = shape.Free ? open.SwitchCost : 0;
    shape.TMin = task.TMin;
    return shape;
}

std::vector<PositionRange> OmegaLayers(const SeriesTask& task) {
    const int32_t lastRow = LastRow(task);
    std::vector<PositionRange> ranges(At(std::max(task.FragNum, 0)) + 1, PositionRange{0, -1});
    for (int32_t k = 1; k <= task.FragNum; ++k) {
        int32_t left = 0;
        int32_t right = -1;
        if (Omega(task, k, left, right) == 1) {
            ranges[At(k)] = ClampRange(left, right, 0, lastRow);
        }
    }
    return ranges;
}

std::vector<int64_t> UnknownTotals(const SeriesTask& task, const Shape& shape, LetterCosts& costs,
                                   DivisionProgress* progress) {
    std::vector<int64_t> totals(At(int64_t{LastRow(task)} + 1) * At(shape.States()), kNoValue);
    int64_t cost = kNoValue;
    Fill<UnknownLattice>(task, shape, costs, progress, cost, &totals);
    return totals;
}

void KnownTotals(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const LayerPlan& plan,
                 DivisionProgress* progress) {
    int64_t cost = kNoValue;
    Fill<KnownLattice>(task, shape, costs, progress, cost, &plan);
}

}  // namespace recognize

namespace {}  // namespace

std::string CheckOpenWord(const OpenWord& open, int32_t letterCount, std::vector<int32_t>& letters) {
    letters.clear();
    if (open.Letters.empty()) {
        for (int32_t a = 1; a <= letterCount; ++a) {
            letters.push_back(a);
        }
    } else {
        for (const int32_t a : open.Letters) {
            if (a < 1 || a > letterCount) {
                return "letter " + std::to_string(a) + " is not one of the " + std::to_string(letterCount) + " letters";
            }
            letters.push_back(a);
        }
        std::sort(letters.begin(), letters.end());
        letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    }
    if (letters.empty()) {
        return "there is no letter to choose from";
    }
    if (open.Kind == OpenWord::Form::Length) {
        if (open.Length < 1) {
            return "the word must have at least 1 letter";
        }
        if (open.Length > 1 && letters.size() < 2) {
            return "a word of more than 1 letter needs at least 2 letters, as neighbouring series differ";
        }
    } else if (open.SwitchCost < 0) {
        return "the switch cost must be at least 0";
    }
    return {};
}

Recognition Recognize(SeriesTask& task, bool knownCount, const OpenWord& open, const std::vector<int32_t>& letters,
                      DivisionProgress* progress) {
    const Shape shape = recognize::ShapeOf(task, open, letters);
    const int32_t series = shape.Free ? 1 : open.Length;
    const bool countFits = knownCount ? task.FragNum >= series && task.FragNum <= task.KMax : series <= task.KMax;
    Recognition out;
    if (!task.Alphabet || letters.empty() || shape.Groups < 1 || task.TMin < 1 || !countFits) {
        out.Cost = kNoValue;
        recognize::Finish(task, shape, letters, Chain{}, out.Word, out.FragmentLetters);
        return out;
    }
    LetterCosts costs(task, letters);
    if (LargestTotal(task, costs, shape) >= kLargestTotal) {
        throw std::overflow_error("the totals of this recognition do not fit in 64 bits");
    }
    const Chain chain = knownCount ? Fill<KnownLattice>(task, shape, costs, progress, out.Cost)
                                   : Fill<UnknownLattice>(task, shape, costs, progress, out.Cost);
    recognize::Finish(task, shape, letters, chain, out.Word, out.FragmentLetters);
    return out;
}

bool RecognizeTotalsFit(const SeriesTask& task, const OpenWord& open, const std::vector<int32_t>& letters) {
    if (!task.Alphabet || letters.empty()) {
        return true;
    }
    const LetterCosts costs(task, letters);
    return LargestTotal(task, costs, recognize::ShapeOf(task, open, letters)) < kLargestTotal;
}

long double RecognizeBytes(const DivisionGeometry& g, const OpenWord& open, int64_t letterCount, bool knownCount) {
    const long double lastRow = static_cast<long double>(g.BMax());
    if (lastRow < 0 || g.TMin < 1) {
        return 0;
    }
    const long double letters = static_cast<long double>(letterCount);
    const long double groups = open.Kind == OpenWord::Form::Free ? 1 : std::max(open.Length, 1);
    const long double states = letters * groups;
    const int cellBytes = recognize::CellBytesFor(g.TMin, g.TMax, g.BMax(), letterCount);
    if (cellBytes == 0) {
        return HUGE_VALL;
    }
    constexpr long double kKey = 16;  // the wider of the two keys
    const long double rows = lastRow + 1;
    const long double alphabet = letters * static_cast<long double>(g.FragLen) * 2;
    long double fill = 0;
    if (knownCount) {
        // Local costs of every row; two layers of keys, heads and tails as wide as the widest Omega set.
        fill = recognize::LetterCostsBytes(letters, g.FragLen, alphabet, rows) + 6 * rows * states * kKey +
               KnownTraceCells(g, 1) * states * cellBytes;
    } else {
        const long double slots = static_cast<long double>(RingSlots(g.TMin, g.TMax, g.BMax()));
        fill = recognize::LetterCostsBytes(letters, g.FragLen, alphabet, kCostRows) + 3 * slots * states * kKey +
               rows * states * cellBytes;
    }
    const long double small = states * (2 * kKey) + groups * 64;
    const long double kMax = static_cast<long double>(std::max<int64_t>(g.KMax, 1));
    const long double chain = kMax * 4 * sizeof(int32_t);
    const long double estimation = division::StartedEstimationBytes(static_cast<long double>(g.N), kMax + 1, kMax) +
                                   division::RenderedSamplesBytes(static_cast<long double>(g.N));
    return fill + small + chain + estimation;
}

}  // namespace quorvane
