#pragma once

// What the recognizing fills share: the states of a position (a letter, and in the length form a
// series), keys that order totals with their positions, the local costs of the allowed letters,
// one position's step from the least predecessors to the new totals, and the traceback cells.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "algorithms/division_progress.h"
#include "algorithms/local_costs.h"
#include "algorithms/tables.h"
#include "core/series_task.h"

namespace quorvane::recognize {

inline std::size_t At(int64_t i) {
    return static_cast<std::size_t>(i);
}

/** The states of one position: Groups series (1 in the free form) of Letters letters each. */
struct Shape {
    bool Free = false;
    int32_t Letters = 0;
    int32_t Groups = 0;
    int64_t Switch = 0;  // the free form's price of a new series
    int32_t TMin = 0;

    int32_t States() const { return Letters * Groups; }
};

/**
 * A total with its position in one 64-bit word, value * 2^shift + position, so that the least key
 * is the least total at its leftmost position. Used when every total a chain can reach leaves room
 * for the position bits.
 */
struct PackedKeys {
    using Key = int64_t;
    int Shift = 0;
    static constexpr Key kNone = std::numeric_limits<int64_t>::max();
    Key Make(int64_t value, int32_t position) const { return value * (int64_t{1} << Shift) + position; }
    int64_t Value(Key k) const { return k >> Shift; }
    int32_t Position(Key k) const { return static_cast<int32_t>(k & ((int64_t{1} << Shift) - 1)); }
    static bool Less(Key a, Key b) { return a < b; }
};

/** The same order on a total and a position kept apart, for totals too large to pack. */
struct WideKeys {
    struct Key {
        int64_t V;
        int64_t P;
    };
    static constexpr Key kNone{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
    Key Make(int64_t value, int32_t position) const { return {value, position}; }
    static int64_t Value(Key k) { return k.V; }
    static int32_t Position(Key k) { return static_cast<int32_t>(k.P); }
    static bool Less(Key a, Key b) { return a.V < b.V || (a.V == b.V && a.P < b.P); }
};

template <class Ops>
bool IsNone(const typename Ops::Key& k) {
    return !Ops::Less(k, Ops::kNone);
}

/** The least of two keys; the first on a tie. */
template <class Ops>
typename Ops::Key Least(const typename Ops::Key& a, const typename Ops::Key& b) {
    return Ops::Less(b, a) ? b : a;
}

/**
 * Traceback cell of a state: 0 for a chain's first fragment (or no chain), else
 * 1 + (distance - TMin) * (Letters + 1) + source, source 0 for the same state's predecessor and
 * 1 + a for a predecessor of letter a in the group before (length form) or of another letter
 * (free form).
 */
template <class Cell>
Cell MakeCell(int32_t n, int32_t predecessor, int32_t source, const Shape& shape) {
    return static_cast<Cell>(1 + (int64_t{n} - predecessor - shape.TMin) * (shape.Letters + 1) + source);
}

/** The largest cell value on these distances; the cell type must hold it. */
inline long double LargestCell(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters) {
    const int64_t longest = std::min(tMax, std::max<int64_t>(lastRow, 0));
    return 1 + static_cast<long double>(std::max<int64_t>(longest - tMin, 0)) * (letters + 1) + letters;
}

/** Bytes of a traceback cell for these distances: 2 or 4, 0 when neither holds them. */
inline int CellBytesFor(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters) {
    const long double largest = LargestCell(tMin, tMax, lastRow, letters);
    return largest <= 65535 ? 2 : largest <= 4294967295.0L ? 4 : 0;
}

/** A decoded cell: the predecessor's position and state, or none. */
struct Back {
    bool Has = false;
    int32_t Position = 0;
    int32_t State = 0;
};

template <class Cell>
Back Decode(Cell cell, int32_t n, int32_t state, const Shape& shape) {
    if (cell == 0) {
        return {};
    }
    const int64_t code = static_cast<int64_t>(cell) - 1;
    const int64_t per = shape.Letters + 1;
    const int32_t source = static_cast<int32_t>(code % per);
    const int32_t position = static_cast<int32_t>(n - shape.TMin - code / per);
    if (source == 0) {
        return {true, position, state};
    }
    const int32_t group = state / shape.Letters;
    const int32_t before = shape.Free ? 0 : group - 1;
    return {true, position, before * shape.Letters + source - 1};
}

/**
 * The local costs of the allowed letters through the one local-cost door: a task of the same
 * geometry and letters whose pattern spells the allowed letters in order, so that its column a + 1
 * is allowed letter a.
 */
class LetterCosts {
public:
    LetterCosts(const SeriesTask& task, const std::vector<int32_t>& letters);

    /** Costs of rows from..to (within 0..LastRow) of every letter: Row(a)[n - from]. */
    void Compute(int32_t from, int32_t to, const DivisionProgress* progress);
    const int64_t* Row(int32_t a) const { return costs_.data() + At(a) * stride_; }
    /** Room for `rows` rows at a time. */
    void Reserve(int32_t rows);

    const SeriesTask& View() const { return view_; }
    int64_t LargestSample() const { return largest_; }

private:
    SeriesTask view_;
    std::span<const int32_t> y_;
    int64_t largest_;
    std::vector<PositionRange> ranges_;
    std::size_t stride_ = 0;
    std::vector<int64_t> costs_;
};

/** Bytes LetterCosts holds for `letters` letters of `fragLen` samples and `rows` rows at a time. */
inline long double LetterCostsBytes(long double letters, long double fragLen, long double alphabetSamples,
                                    long double rows) {
    return alphabetSamples * sizeof(int32_t) + letters * (rows + 8) * sizeof(int64_t) +
           letters * sizeof(PositionRange) + LetterCopyBytes(fragLen) + 4096;
}

/** Least and second-least key over the letters of one group, with their letters. */
template <class Ops>
struct TwoBest {
    typename Ops::Key First = Ops::kNone;
    typename Ops::Key Second = Ops::kNone;
    int32_t FirstLetter = -1;
    int32_t SecondLetter = -1;

    [[gnu::always_inline]] inline void Take(const typename Ops::Key* w, int32_t letters) {
        First = Second = Ops::kNone;
        FirstLetter = SecondLetter = -1;
        for (int32_t a = 0; a < letters; ++a) {
            const typename Ops::Key k = w[a];
            if (Ops::Less(k, First)) {
                Second = First;
                SecondLetter = FirstLetter;
                First = k;
                FirstLetter = a;
            } else if (Ops::Less(k, Second)) {
                Second = k;
                SecondLetter = a;
            }
        }
    }
    /** The least over the letters other than `a`, and its letter (-1 with none). */
    typename Ops::Key Other(int32_t a, int32_t& letter) const {
        letter = FirstLetter == a ? SecondLetter : FirstLetter;
        return FirstLetter == a ? Second : First;
    }
};

/**
 * One position n: from the least predecessor key of every state W (over its window, in the layer
 * before when the count is known), the new keys F and cells. `costs(a)` is letter a's local cost
 * at n. `mayStart`: a chain may begin here; `tieOpens`: equal totals open a series.
 */
template <class Ops, class Cell, class Costs>
void GenericStep(const Ops& ops, const Shape& shape, const typename Ops::Key* w, TwoBest<Ops>* best, Costs&& costs,
                 int32_t n, bool mayStart, bool tieOpens, typename Ops::Key* f, Cell* cells) {
    using Key = typename Ops::Key;
    const int32_t letters = shape.Letters;
    const int32_t groups = shape.Free ? 1 : shape.Groups;
    for (int32_t g = 0; g < groups; ++g) {
        best[g].Take(w + At(g) * At(letters), letters);
    }
    for (int32_t j = 0; j < shape.States(); ++j) {
        const int32_t g = j / letters;
        const int32_t a = j - g * letters;
        const Key cont = w[j];
        bool has = !IsNone<Ops>(cont);
        int64_t value = has ? ops.Value(cont) : 0;
        int32_t from = has ? ops.Position(cont) : 0;
        int32_t source = 0;
        if (shape.Free || g > 0) {
            int32_t other = -1;
            const Key o = best[shape.Free ? 0 : g - 1].Other(a, other);
            if (!IsNone<Ops>(o)) {
                const int64_t ov = ops.Value(o) + (shape.Free ? shape.Switch : 0);
                const bool take = !has || (shape.Free ? ov < value : (tieOpens ? ov <= value : ov < value));
                if (take) {
                    has = true;
                    value = ov;
                    from = ops.Position(o);
                    source = 1 + other;
                }
            }
        }
        // A chain that costs exactly 0 so far is kept as a predecessor.
        const bool fresh = mayStart && (shape.Free || g == 0) && (!has || value > 0);
        if (fresh) {
            f[j] = ops.Make(costs(a), n);
            cells[j] = 0;
        } else if (has) {
            f[j] = ops.Make(costs(a) + value, n);
            cells[j] = MakeCell<Cell>(n, from, source, shape);
        } else {
            f[j] = Ops::kNone;
            cells[j] = 0;
        }
    }
}

template <class Cell, class Costs>
[[gnu::always_inline]] inline void PackedStep(const PackedKeys& ops, const Shape& shape, const int64_t* w,
                                              TwoBest<PackedKeys>* best, Costs&& costs, int32_t n, bool mayStart,
                                              bool tieOpens, int64_t* f, Cell* cells) {
    constexpr int64_t kNone = PackedKeys::kNone;
    const int shift = ops.Shift;
    const int64_t mask = (int64_t{1} << shift) - 1;
    const int32_t letters = shape.Letters;
    const int32_t groups = shape.Free ? 1 : shape.Groups;
    const int64_t per = letters + 1;
    const int64_t base = int64_t{n} - shape.TMin;  // n - p - TMin = base - p
    const int64_t add = shape.Free ? shape.Switch : 0;
    for (int32_t g = 0; g < groups; ++g) {
        best[g].Take(w + At(g) * At(letters), letters);
    }
    for (int32_t g = 0; g < shape.Groups; ++g) {
        const bool hasBefore = shape.Free || g > 0;
        const TwoBest<PackedKeys>& b = best[shape.Free || g == 0 ? 0 : g - 1];
        const bool starts = mayStart && (shape.Free || g == 0);
        const int64_t* wg = w + At(g) * At(letters);
        int64_t* fg = f + At(g) * At(letters);
        Cell* cg = cells + At(g) * At(letters);
        for (int32_t a = 0; a < letters; ++a) {
            const int64_t cont = wg[a];
            const bool firstIsMine = b.FirstLetter == a;
            const int64_t other = hasBefore ? (firstIsMine ? b.Second : b.First) : kNone;
            const int64_t otherLetter = firstIsMine ? b.SecondLetter : b.FirstLetter;
            const int64_t cv = cont >> shift;
            const int64_t ov = (other >> shift) + (other == kNone ? 0 : add);
            const bool open = other != kNone && (cont == kNone || (tieOpens ? ov <= cv : ov < cv));
            const int64_t value = open ? ov : cv;
            const int64_t from = (open ? other : cont) & mask;
            const bool has = open || cont != kNone;
            const bool fresh = starts && (!has || value > 0);
            const int64_t total = costs(a) + (fresh ? 0 : value);
            fg[a] = (has || fresh) ? total * (int64_t{1} << shift) + n : kNone;
            const int64_t code = 1 + (base - from) * per + (open ? 1 + otherLetter : 0);
            cg[a] = static_cast<Cell>(has && !fresh ? code : 0);
        }
    }
}

template <class Ops, class Cell, class Costs>
[[gnu::always_inline]] inline void Step(const Ops& ops, const Shape& shape, const typename Ops::Key* w,
                                        TwoBest<Ops>* best, Costs&& costs, int32_t n, bool mayStart, bool tieOpens,
                                        typename Ops::Key* f, Cell* cells) {
    if constexpr (std::is_same_v<Ops, PackedKeys>) {
        PackedStep<Cell>(ops, shape, w, best, costs, n, mayStart, tieOpens, f, cells);
    } else {
        GenericStep<Ops, Cell>(ops, shape, w, best, costs, n, mayStart, tieOpens, f, cells);
    }
}

/** The states an answer may end in: the last series' letters, or every letter in the free form. */
inline int32_t FirstFinalState(const Shape& shape) {
    return shape.Free ? 0 : (shape.Groups - 1) * shape.Letters;
}

/** A chain found by a traceback, first fragment first. */
struct Chain {
    std::vector<int32_t> Positions;
    std::vector<int32_t> States;
};

/**
 * The count unknown: every position in order, each state's least predecessor over its window,
 * then the chain of the least total ending in the last window (its cost in `cost`, kNoValue and
 * an empty chain when there is none). Keys pack a total with its position when `largestTotal`
 * leaves room for the position bits, else they are kept apart. `totals`, when given, receives
 * every position's totals [n * States() + state] (kNoValue where none). Ties as Recognize states
 * them. Throws std::bad_alloc when its cells cannot hold the distances, DivisionCancelled on a
 * cancel.
 */
Chain FillUnknown(const SeriesTask& task, const Shape& shape, LetterCosts& costs, long double largestTotal,
                  DivisionProgress* progress, int64_t& cost, int64_t* totals = nullptr);

/** Bytes of FillUnknown's traceback cell on these distances and letters: 1, 2 or 4; 0 when none holds them. */
int UnknownCellBytes(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters);

/**
 * Bytes FillUnknown allocates beside the local costs, with keys of `keyBytes` bytes: its cells,
 * its ring and its rows of lanes. HUGE_VALL when no cell holds the distances.
 */
long double UnknownFillBytes(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters, int64_t groups, bool free,
                             long double keyBytes);

/** Fills the estimation, the word (a letter a series) and the fragments' letters from a chain. */
void Finish(SeriesTask& task, const Shape& shape, const std::vector<int32_t>& letters, const Chain& chain,
            std::vector<int32_t>& word, std::vector<int32_t>& fragmentLetters);

}  // namespace quorvane::recognize
