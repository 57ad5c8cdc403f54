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
using recognize::Back;
using recognize::Chain;
using recognize::LetterCosts;
using recognize::Shape;
using recognize::TwoBest;

// Rows of local costs the byte estimate counts for the unknown count; the known count is charged
// for every row.
constexpr int32_t kCostRows = 1024;

/** Totals stay below this, so a total plus a local cost or a switch price never overflows. */
constexpr long double kLargestTotal = 4611686018427387904.0L;  // 2^62

int32_t LastRow(const SeriesTask& task) {
    return static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
}

/** The predecessor window's width cut to the rows, 0 when no position has a predecessor. */
int64_t WindowWidth(int64_t tMin, int64_t tMax, int64_t lastRow) {
    // Two rows are at most lastRow apart, so a larger TMax need not widen the blocks. With TMin =
    // 21 and lastRow = 100, TMax = 29 gives 9 positions, while TMax = 1000 is cut to 101 and gives
    // 81.
    const int64_t longest = std::min(tMax, lastRow + 1);
    return longest >= tMin ? longest - tMin + 1 : 0;
}

/** One layer of the known count: keys of the positions of its Omega set and their block minima. */
template <class Ops>
struct Layer {
    using Key = typename Ops::Key;
    // From above To means an empty layer, which Blocks counts as 0 positions.
    PositionRange Range{0, -1};
    // Stored position by position: state j at position n is at (n - Range.From) * J + j. Heads and
    // Tails share this layout.
    std::vector<Key> Keys;
    // The least key from the start of the block up to this position.
    std::vector<Key> Heads;
    // The least key from this position to the end of its block.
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
                // Index c - J is the same state one position earlier. A block's first position
                // starts afresh, so no minimum crosses a block's border.
                Heads[c] = opens ? Keys[c] : recognize::Least<Ops>(Heads[c - At(J)], Keys[c]);
            }
        }
        for (int64_t i = count - 1; i >= 0; --i) {
            // The last block may be shorter than `width`, so the last position closes it as well;
            // otherwise the line below would read past the end of Tails.
            const bool closes = i % width == width - 1 || i == count - 1;
            for (int32_t j = 0; j < J; ++j) {
                const std::size_t c = At(i) * At(J) + At(j);
                Tails[c] = closes ? Keys[c] : recognize::Least<Ops>(Keys[c], Tails[c + At(J)]);
            }
        }
    }

    // The least key of state j over positions lo..hi, a window no wider than a block.
    Key Window(int32_t lo, int32_t hi, int32_t J, int32_t j, int64_t width) const {
        // Both ends must lie within Range with lo <= hi; FillLayer cuts and tests them before
        // calling.
        const int64_t a = int64_t{lo} - Range.From;
        const int64_t b = int64_t{hi} - Range.From;
        const Key& head = Heads[At(b) * At(J) + At(j)];
        const Key& tail = Tails[At(a) * At(J) + At(j)];
        // A window inside one block either begins where the block does, so the head at b covers
        // it, or was cut at the range's end, where the tail also stops. Any other narrow window
        // would get a minimum over too many positions.
        if (a / width == b / width) {
            return a % width == 0 ? head : tail;
        }
        // With width 9 and offsets 5..12, the tail at 5 covers 5..8 and the head at 12 covers
        // 9..12.
        return recognize::Least<Ops>(tail, head);
    }
};

// Fills the layers k = 1..K in order, each from the one before, then follows the traceback cells
// from the best final key. Run must finish before Trace is called. With a plan, each layer's
// totals go to its Sink instead and no chain can be traced. The task, shape and costs are held by
// reference and must outlive the object.
template <class Ops, class Cell>
class KnownLattice {
public:
    using Key = typename Ops::Key;

    KnownLattice(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const Ops& ops,
                 DivisionProgress* progress, const recognize::LayerPlan* plan = nullptr)
        : task_(task), shape_(shape), costs_(costs), ops_(ops), progress_(progress), J_(shape.States()), plan_(plan) {
        lastRow_ = LastRow(task);
        // A plan's Ranges are indexed by layer number with slot 0 unused, hence the minus one.
        K_ = plan != nullptr ? static_cast<int32_t>(plan->Ranges.size()) - 1 : task.FragNum;
        // At least 1, since Blocks and Window divide by it even when no position has a
        // predecessor.
        width_ = std::max<int64_t>(WindowWidth(task.TMin, task.TMax, lastRow_), 1);
        w_.assign(At(J_), Ops::kNone);
        best_.resize(At(shape.Groups));
    }

    // Only two layers of keys are alive at a time; what Trace needs from earlier layers is in
    // cells_.
    void Run() {
        division::BeginSteps(progress_, K_);
        // Every local cost once: the layers' positions overlap.
        if (plan_ == nullptr || !plan_->CostsReady) {
            costs_.Reserve(lastRow_ + 1);
            if (lastRow_ >= 0) {
                costs_.Compute(0, lastRow_, progress_);
            }
        }
        // base_[k] is the offset of layer k's first cell in cells_, as layers differ in width and
        // are packed one after another.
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
        // A plan may start at a later layer, in which case the totals of layer First - 1 are read
        // from its Before.
        const int32_t first = plan_ != nullptr ? std::max(plan_->First, 1) : 1;
        if (first > 1) {
            // Only the totals of the layer before are read on: a key's position only names a
            // traceback cell, which a plan does not keep.
            before.Range = ranges_[At(first - 1)];
            before.Keys.resize(plan_->Before.size());
            for (std::size_t c = 0; c < before.Keys.size(); ++c) {
                const int64_t v = plan_->Before[c];
                // Before holds J_ totals per position, so c / J_ is the row within the range.
                const int32_t n = before.Range.From + static_cast<int32_t>(c / At(J_));
                before.Keys[c] = v == kNoValue ? Ops::kNone : ops_.Make(v, n);
            }
            // FillLayer reads this layer through Window, which needs Heads and Tails.
            before.Blocks(J_, width_);
        }
        for (int32_t k = first; k <= K_; ++k) {
            FillLayer(k, before, now);
            if (plan_ != nullptr) {
                totals.resize(now.Keys.size());
                for (std::size_t c = 0; c < totals.size(); ++c) {
                    // Totals leave in the form plan_->Before is read in, with kNoValue for an
                    // unreachable state, so a later plan can resume from them.
                    totals[c] = recognize::IsNone<Ops>(now.Keys[c]) ? kNoValue : ops_.Value(now.Keys[c]);
                }
                plan_->Sink(k, now.Range, totals);
            }
            // The layer just filled becomes `before`, and the old buffers are reused for the next
            // one. After the loop the last layer is therefore in `before`, not in `now`.
            std::swap(before, now);
            // The last layer has no successor to query its windows, and the scan below reads plain
            // keys, so its blocks are not built.
            if (k < K_) {
                before.Blocks(J_, width_);
            }
            division::StepDone(progress_);
        }
        // The last layer's least final key: leftmost position, then the earlier letter.
        const PositionRange r = ranges_[At(K_)];
        // The last fragment must start within BMid..BMax as well as within its layer's range.
        for (int32_t n = std::max(r.From, task_.BMid); n <= std::min(r.To, task_.BMax); ++n) {
            for (int32_t j = recognize::FirstFinalState(shape_); j < J_; ++j) {
                const Key& k = before.Keys[At(n - r.From) * At(J_) + At(j)];
                // The strict comparison keeps the first state met among equals, which gives the
                // tie order stated above.
                if (Ops::Less(k, last_)) {
                    last_ = k;
                    lastState_ = j;
                }
            }
        }
    }

    // Walks from the last fragment to the first, reading one cell per layer. Without a final
    // state, or with a plan, the chain is empty and `cost` is kNoValue.
    Chain Trace(int64_t& cost) const {
        Chain chain;
        cost = kNoValue;
        if (lastState_ < 0 || plan_ != nullptr) {
            return chain;
        }
        cost = ops_.Value(last_);
        int32_t n = ops_.Position(last_);
        int32_t state = lastState_;
        for (int32_t k = K_; k >= 1; --k) {
            chain.Positions.push_back(n);
            chain.States.push_back(state);
            const PositionRange r = ranges_[At(k)];
            // The same index FillLayer wrote the cell at; the two must change together.
            const Cell cell = cells_[base_[At(k)] + At(n - r.From) * At(J_) + At(state)];
            const Back back = recognize::Decode(cell, n, state, shape_);
            if (!back.Has) {
                break;
            }
            // Set only after the cell of the current n and state was read, since it moves the walk
            // to the layer before.
            n = back.Position;
            state = back.State;
        }
        // The chain was gathered last fragment first; callers get it in order of position.
        std::reverse(chain.Positions.begin(), chain.Positions.end());
        std::reverse(chain.States.begin(), chain.States.end());
        return chain;
    }

private:
    // Computes the keys of layer k from the finished blocks of layer k - 1. An empty range leaves
    // no keys, and the layer after it then finds no predecessors.
    void FillLayer(int32_t k, const Layer<Ops>& before, Layer<Ops>& now) {
        const PositionRange r = ranges_[At(k)];
        now.Range = r;
        const int64_t count = r.Empty() ? 0 : int64_t{r.To} - r.From + 1;
        now.Keys.assign(At(count) * At(J_), Ops::kNone);
        certainty::RowTicker ticker(progress_);
        for (int32_t n = r.From; n <= r.To; ++n) {
            // States without a predecessor window must read as kNone, so the values of the
            // position before are cleared first. In layer 1 they all stay so, and Step is told by
            // k == 1 that a chain starts here.
            std::fill(w_.begin(), w_.end(), Ops::kNone);
            if (k > 1 && !before.Range.Empty()) {
                // The predecessors of n = 100 with TMin = 21 and TMax = 29 are 71..79, cut to the
                // layer's range. The subtraction is in 64 bits because TMax may be far larger than
                // n.
                const int32_t lo = static_cast<int32_t>(std::max<int64_t>(int64_t{n} - task_.TMax, before.Range.From));
                const int32_t hi = static_cast<int32_t>(std::min<int64_t>(int64_t{n} - task_.TMin, before.Range.To));
                if (lo <= hi) {
                    for (int32_t j = 0; j < J_; ++j) {
                        w_[At(j)] = before.Window(lo, hi, J_, j, width_);
                    }
                }
            }
            // With a plan every position overwrites the same scratch row; otherwise each position
            // has its own J_ cells.
            Cell* cells = cells_.data() + (plan_ != nullptr ? 0 : base_[At(k)] + At(n - r.From) * At(J_));
            // Cost rows are indexed by the position itself, which works because Run computes them
            // from row 0.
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
    // The integer division counts the steps of TMin that fit: lastRow = 180 and TMin = 21 give 8 +
    // 1 = 9 fragments. RecognizeTotalsFit does not check TMin beforehand, so the divisor is held
    // at 1 or more.
    const long double fragments = LastRow(task) / std::max(task.TMin, 1) + 1;
    const long double local = LargestLocalCost(costs.View(), static_cast<long double>(costs.LargestSample()));
    return fragments * (local + static_cast<long double>(shape.Switch));
}

// fill(ops, cell) with the keys and traceback cells this task needs.
template <class Fill>
void WithKeysAndCells(const SeriesTask& task, const Shape& shape, const LetterCosts& costs, Fill&& fill) {
    const int32_t lastRow = LastRow(task);
    const int cellBytes = recognize::CellBytesFor(task.TMin, task.TMax, lastRow, shape.Letters);
    // Bits needed for a position: lastRow = 180 takes 8.
    const int shift = std::max(1, static_cast<int>(std::bit_width(static_cast<uint32_t>(std::max(lastRow, 1)))));
    // A packed key holds total and position in one integer, so the total must leave room for
    // `shift` bits: with 8 of them it has to stay below 2^53. Larger totals use the wide keys.
    const bool packs = LargestTotal(task, costs, shape) < std::ldexp(1.0L, 61 - shift);
    // No cell width can hold this traceback, so the request is refused before `fill` runs.
    // RecognizeBytes reports the same case of a known count as infinite.
    if (cellBytes == 0) {
        throw std::bad_alloc();
    }
    if (packs) {
        recognize::PackedKeys ops{shift};
        // The second argument carries only a type: FillKnown takes its decltype as the lattice's
        // Cell.
        cellBytes == 2 ? fill(ops, uint16_t{}) : fill(ops, uint32_t{});
    } else {
        cellBytes == 2 ? fill(recognize::WideKeys{}, uint16_t{}) : fill(recognize::WideKeys{}, uint32_t{});
    }
}

// The known count's fill, its keys and cells chosen for this task, and the chain of its answer.
Chain FillKnown(const SeriesTask& task, const Shape& shape, LetterCosts& costs, DivisionProgress* progress,
                int64_t& cost, const recognize::LayerPlan* plan = nullptr) {
    Chain chain;
    // The lambda is instantiated for each pair of key and cell types; `cost` and `chain` carry the
    // result out, as the lattice's type differs between them.
    WithKeysAndCells(task, shape, costs, [&](auto ops, auto cell) {
        KnownLattice<decltype(ops), decltype(cell)> lattice(task, shape, costs, ops, progress, plan);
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
    // The length form keeps one group of letters per series, so 5 letters and Length 4 make 20
    // states. The free form needs a single group, because it does not count the series, and
    // charges Switch instead.
    shape.Groups = shape.Free ? 1 : open.Length;
    shape.Switch = shape.Free ? open.SwitchCost : 0;
    shape.TMin = task.TMin;
    return shape;
}

// Slot 0 stays empty so that layer k is ranges[k]. A layer for which Omega does not return 1 keeps
// the empty range, and a negative FragNum leaves slot 0 alone.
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
    // One total per position and state, position by position; entries that get no total keep
    // kNoValue.
    std::vector<int64_t> totals(At(int64_t{LastRow(task)} + 1) * At(shape.States()), kNoValue);
    int64_t cost = kNoValue;
    FillUnknown(task, shape, costs, LargestTotal(task, costs, shape), progress, cost, totals.data());
    return totals;
}

// The results go out through plan.Sink, layer by layer. The returned chain and cost are dropped,
// as Trace yields neither for a plan.
void KnownTotals(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const LayerPlan& plan,
                 DivisionProgress* progress) {
    int64_t cost = kNoValue;
    FillKnown(task, shape, costs, progress, cost, &plan);
}

}  // namespace recognize

// Writes the usable letters into `letters` and returns an empty text when the word can be
// recognized. After a refusal `letters` may be partly filled and must not be used.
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
        // Sorting comes first because std::unique drops only neighbouring repeats: 3, 1, 3 becomes
        // 1, 3. The order also matters later, as ties go to the earlier letter.
        std::sort(letters.begin(), letters.end());
        letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    }
    // Reached when no letters were listed and the alphabet itself has none.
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
    // Each series needs at least one fragment. A known count must lie from the number of series to
    // KMax; for an unknown one it is enough that the series fit within KMax.
    const bool countFits = knownCount ? task.FragNum >= series && task.FragNum <= task.KMax : series <= task.KMax;
    Recognition out;
    // An impossible task is answered, not thrown: Cost is kNoValue and Finish runs on an empty
    // chain. The test precedes LetterCosts, so costs are prepared only for a task with an alphabet
    // and letters.
    if (!task.Alphabet || letters.empty() || shape.Groups < 1 || task.TMin < 1 || !countFits) {
        out.Cost = kNoValue;
        recognize::Finish(task, shape, letters, Chain{}, out.Word, out.FragmentLetters);
        return out;
    }
    LetterCosts costs(task, letters);
    // Checked before either fill, as the fills add in 64 bits without testing each sum.
    if (LargestTotal(task, costs, shape) >= kLargestTotal) {
        throw std::overflow_error("the totals of this recognition do not fit in 64 bits");
    }
    const Chain chain =
        knownCount ? FillKnown(task, shape, costs, progress, out.Cost)
                   : recognize::FillUnknown(task, shape, costs, LargestTotal(task, costs, shape), progress, out.Cost);
    recognize::Finish(task, shape, letters, chain, out.Word, out.FragmentLetters);
    return out;
}

// Applies the bound Recognize throws on, so a caller can ask first. A missing alphabet or letter
// list counts as fitting, because Recognize returns before its own bound check then. It builds
// LetterCosts for the answer, so it is not a free query.
bool RecognizeTotalsFit(const SeriesTask& task, const OpenWord& open, const std::vector<int32_t>& letters) {
    if (!task.Alphabet || letters.empty()) {
        return true;
    }
    const LetterCosts costs(task, letters);
    return LargestTotal(task, costs, recognize::ShapeOf(task, open, letters)) < kLargestTotal;
}

// Estimates the memory of a recognition from its geometry alone. Long double keeps the products
// from wrapping for huge inputs, and a geometry without rows, or with TMin below 1, costs 0.
long double RecognizeBytes(const DivisionGeometry& g, const OpenWord& open, int64_t letterCount, bool knownCount) {
    const long double lastRow = static_cast<long double>(g.BMax());
    if (lastRow < 0 || g.TMin < 1) {
        return 0;
    }
    const long double letters = static_cast<long double>(letterCount);
    const long double groups = open.Kind == OpenWord::Form::Free ? 1 : std::max(open.Length, 1);
    const long double states = letters * groups;
    const int cellBytes = recognize::CellBytesFor(g.TMin, g.TMax, g.BMax(), letterCount);
    if (knownCount && cellBytes == 0) {
        return HUGE_VALL;
    }
    constexpr long double kKey = 16;  // the wider of the two keys
    const long double rows = lastRow + 1;
    const long double alphabet = letters * static_cast<long double>(g.FragLen) * 2;
    long double fill = 0;
    // The factor 6 is two layers times Keys, Heads and Tails. With 181 rows, 20 states and 16-byte
    // keys that part is 347520 bytes. The traceback adds one cell per state for each position
    // counted by KnownTraceCells.
    if (knownCount) {
        // Local costs of every row; two layers of keys, heads and tails as wide as the widest Omega set.
        fill = recognize::LetterCostsBytes(letters, g.FragLen, alphabet, rows) + 6 * rows * states * kKey +
               KnownTraceCells(g, 1) * states * cellBytes;
    } else {
        fill = recognize::LetterCostsBytes(letters, g.FragLen, alphabet, kCostRows) +
               recognize::UnknownFillBytes(g.TMin, g.TMax, g.BMax(), letterCount, static_cast<int64_t>(groups),
                                           open.Kind == OpenWord::Form::Free, kKey);
    }
    const long double small = states * (2 * kKey) + groups * 64;
    const long double kMax = static_cast<long double>(std::max<int64_t>(g.KMax, 1));
    const long double chain = kMax * 4 * sizeof(int32_t);
    const long double estimation = division::StartedEstimationBytes(static_cast<long double>(g.N), kMax + 1, kMax) +
                                   division::RenderedSamplesBytes(static_cast<long double>(g.N));
    return fill + small + chain + estimation;
}

}  // namespace quorvane
