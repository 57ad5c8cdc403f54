#pragma once

// The unknown-count division's positions with every series side by side, for totals small enough
// to share a 64-bit word with their position. A key is total * 2^Shift + position, so the least key
// is the least total at its leftmost position (the range minimum's tie rule) and every step of a
// position (the window minima, the choice between opening and continuing, the new totals, the
// ring's running minima) is the same branch-free operation over all series, which the compiler
// turns into vector instructions. Totals are compared alone by setting the position bits in both.
// kNoValue is the key of a missing total: it is above every real key and never chosen.
//
// The ring keeps, per slot and series, a key (replaced by the least key from it to its block's
// end once the block is complete) and the least key from its block's start up to it, as the
// 64-bit ring of algorithms/divide_unknown.cpp keeps values and positions.

#include <cstddef>
#include <cstdint>

#include "algorithms/tables.h"

namespace quorvane::unknown_lanes {

/** Lanes of a ring row for S series: S rounded up to a whole number of AVX-512 registers. */
inline int32_t PaddedSeries(int32_t S) {
    return (S + 7) / 8 * 8;
}

/** Bits of a key that hold the position, for positions 0..lastRow: at least 1. */
int KeyShift(int32_t lastRow);

/**
 * True when every total of magnitude at most `largestTotal` leaves room for its position: the key
 * neither overflows nor reaches kNoValue with the position bits set.
 */
bool TotalsFit(long double largestTotal, int shift);

/** One position range; empty when To < From. */
struct Span {
    int32_t From = 0;
    int32_t To = -1;
    bool Holds(int32_t n) const { return n >= From && n <= To; }
};

/**
 * The division as the position loop sees it. Arrays are indexed by series - 1 and are Stride
 * long; the padding's lanes hold kNoValue in the ring and visit no position.
 */
struct View {
    int32_t S = 0;
    int32_t Stride = 8;  // of a ring row and of the scratch: PaddedSeries(S)
    int Shift = 1;
    // Admissibility.
    int32_t AMin = 0, AMid = 0, BMid = 0, BMax = 0, TMin = 1, TMax = 1;
    // Series 1's starting sets and where its totals count as predecessors; the last window.
    Span First, FirstOrNext, Next, KeysOfFirst, LastWindow;
    // Series 2..S: the positions each visits (its totals count as predecessors exactly there). The
    // traceback cell of series k + 1 at n is trace[n * S + k].
    const int64_t* CellFrom = nullptr;
    const int64_t* CellTo = nullptr;
    // Local costs of series k + 1 at position n0 + i: Costs[k * CostStride + i].
    const int64_t* Costs = nullptr;
    int64_t CostStride = 0;
    // The ring: slot of virtual position u (position u - History) is (u & RingMask) * S.
    int64_t* Keys = nullptr;
    int64_t* Heads = nullptr;
    std::size_t RingMask = 0;
    int64_t History = 0;
    int64_t Width = 1;
    int64_t Phase = 0;  // the next virtual position's place in its block
    // Scratch of S words each.
    int64_t* Value = nullptr;
    int64_t* Code = nullptr;
    int64_t* Best = nullptr;
    // The least key of series S over the last window so far.
    int64_t LastKey = kNoValue;
};

/** The positions before 0, which hold no total: virtual positions 0..History-1. */
void OpenRing(View& v);

/**
 * Positions n0..n1 (their local costs at v.Costs), every series, writing the traceback cells of
 * `cellBytes` bytes (1, 2 or 4) into `trace`. `kernel`: 0 for the active set's instructions
 * (ActiveKernelSet), 1 for AVX2 at most, 2 for the build's own.
 */
void FillRows(View& v, void* trace, int cellBytes, int32_t n0, int32_t n1, int kernel);

}  // namespace quorvane::unknown_lanes
