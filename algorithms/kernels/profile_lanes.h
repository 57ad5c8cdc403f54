#pragma once

// The certainty's rows with every series side by side: the unknown-count profile's and the cost
// by count's layers. The profile's forward rows give F, the least cost of a chain ending with a
// fragment at n in series s, its cost included; its backward rows meet them, giving at each
// position the least cost of a whole chain through it. Each step of a row (window minima, the
// choice of predecessor or successor, the sums, the windows' running minima) is the same
// branch-free operation over all lanes, in vector instructions of the active kernel set.
//
// A window of predecessors (n - TMax..n - TMin) or of successors (n + TMin..n + TMax) is the last
// TMax - TMin + 1 values of a stream pushed one row at a time, TMin rows back. The stream is kept
// in a ring of rows cut into blocks of that width, as the unknown-count division keeps its totals:
// each slot holds the least value from its block's start up to it (head) and, once its block is
// complete, from it to the block's end (tail), so a window is one block's tail and the next
// block's head. kNoValue stands for no chain and is never chosen; sums beside it stay kNoValue.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "algorithms/tables.h"

namespace quorvane::profile_lanes {

/** Lanes of a row for S series: one lane more than S (a neighbour that is always kNoValue), in whole AVX-512 registers.
 */
inline int32_t LanesFor(int32_t S) {
    return (S + 8) / 8 * 8;
}

/** Words before each ring row's first lane, kNoValue for ever, so lane k - 1 of lane 0 is read as none. */
inline constexpr int32_t kRowLead = 8;

/** Rows back to a window's first row: TMax (TMin when TMax < TMin, whose windows are one row). */
inline int32_t WindowReach(int32_t tMin, int32_t tMax) {
    return tMax >= tMin ? tMax : tMin;
}

/** Slots of a ring whose windows reach `reach` rows back: a power of two above it. */
int64_t RingSlots(int32_t reach);

/** One position range; empty when To < From. */
struct Span {
    int32_t From = 0;
    int32_t To = -1;
};

/** A ring of Slots rows of Lanes + kRowLead words, keys (then tails) and heads. */
struct Ring {
    int64_t* Keys = nullptr;
    int64_t* Heads = nullptr;
    std::size_t Mask = 0;  // Slots - 1
    int64_t Phase = 0;     // the next push's place in its block
};

/**
 * The chains as the rows see them. Lane arrays are Lanes long; lane k is series k + 1, the lanes
 * from S on are padding that never holds a value.
 */
struct View {
    int32_t S = 0;
    int32_t Lanes = 8;
    // Admissibility.
    int32_t AMin = 0, AMid = 0, BMid = 0, BMax = 0, TMin = 1, TMax = 1;
    // Series 1's starting sets: a chain's first fragment only, first or following, following only.
    Span First, Either, Next;
    // Lane k's value counts as a predecessor (and has successors) from Lo[k] on, kNoValue in the
    // padding; Lo never falls from lane to lane. Lanes 1..S-1 hold a fragment at an admissible
    // n from their Lo to BMax; lane 0 where series 1's sets allow it.
    const int64_t* Lo = nullptr;
};

/** Bytes of a ring whose windows reach `reach` rows back, for `lanes` lanes. */
long double RingBytes(int32_t reach, int32_t lanes);

/** Fills every slot of `ring` with kNoValue and starts a block at the next push. */
void Restart(const View& v, Ring& ring);

/** A ring for the windows of `v` and its words, every slot and lead kNoValue. */
class RingOf {
public:
    explicit RingOf(const View& v)
        : words_(static_cast<std::size_t>(RingBytes(WindowReach(v.TMin, v.TMax), v.Lanes) / sizeof(int64_t))) {
        ring_.Keys = words_.data();
        ring_.Heads = words_.data() + words_.size() / 2;
        ring_.Mask = static_cast<std::size_t>(RingSlots(WindowReach(v.TMin, v.TMax)) - 1);
        Restart(v, ring_);
    }
    RingOf(const RingOf&) = delete;
    RingOf& operator=(const RingOf&) = delete;
    Ring& Get() { return ring_; }

private:
    std::vector<int64_t> words_;
    Ring ring_;
};

/**
 * Pushes F of positions from..to (rows of `f`, Lanes apart; ring index of `from` is `index`), each
 * lane cut to the positions where it counts as a predecessor: the rows before a block.
 */
void PushPredecessors(const View& v, Ring& ring, const int64_t* f, int32_t from, int32_t to, int64_t index);

/**
 * F of positions from..to into the rows of `f` (row n - from), from the local costs `g` (row
 * n - from, Lanes apart) and the predecessors already pushed into `ring`, position m at ring index
 * m - from + index. Pushes each new row.
 */
void Forward(const View& v, Ring& ring, const int64_t* g, int64_t* f, int32_t from, int32_t to, int64_t index);

/**
 * From `to` down to `from`: B, the least cost of what follows a fragment at n in series s up to
 * the end of a chain, from the successors pushed into `ring` (position m at ring index
 * top - m); profile[n - from] = min over s of F[n][s] + B[n][s], F and g as for Forward. Pushes
 * g + B of every position whose fragment takes a predecessor.
 */
void Backward(const View& v, Ring& ring, const int64_t* g, const int64_t* f, int64_t* profile, int32_t from, int32_t to,
              int64_t top);

/**
 * A layer of the known-count fill, fragment c, over the positions `rows`: cur[(n - rows.From) * S + s - 1]
 * = g(n, s) + the least of series s and s - 1 in the layer before (`prev`, S words a row, over
 * `prevRows`) within n - TMax..n - TMin, kNoValue without one. g(n, s) is g[n * gStride + s - 1].
 * The layer before holds kNoValue in every series fragment c - 1 cannot reach, so series c + 1
 * on stay without a value. Only S, Lanes, TMin and TMax of `v` are read.
 */
void Layer(const View& v, Ring& ring, const int64_t* g, int64_t gStride, const int64_t* prev, Span prevRows,
           int64_t* cur, Span rows);

/**
 * columns[s * stride + n] (series s + 1 at position n, n < count) into rows[n * lanes + s]; the
 * padding lanes of each row may be overwritten with zeros.
 */
void Transpose(const int64_t* columns, std::size_t stride, int32_t S, int32_t count, int64_t* rows, int32_t lanes);

}  // namespace quorvane::profile_lanes
