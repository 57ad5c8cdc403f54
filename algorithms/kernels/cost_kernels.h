#pragma once

// The SIMD leaves of the local costs (algorithms/local_costs.h), each compiled for one instruction
// set and called only once the CPU has been seen to run it. A leaf does one tile: a few hundred
// positions against one piece of a letter, in integer lanes the caller has checked the values fit.

#include <cstdint>

namespace quorvane::cost_kernels {

/** Positions one leaf call covers at most: a multiple of every leaf's group of positions. */
inline constexpr int32_t kTile = 512;
/** Letter samples one leaf call reads at most; even, so a piece of 16-bit pairs never splits a pair. */
inline constexpr int32_t kPieceMax = 256;

/**
 * out[i] -= 2 * sum over j < length of w[j] * y[i + j], for i = 0..count-1 (count <= kTile,
 * length <= kPieceMax). y[0..available-1] are the samples; any sample at or past `available` counts
 * as 0. The caller guarantees the lanes' conditions (CostLanes in algorithms/local_costs.h): for a
 * pairs leaf every |w[j]| and |y| at most 32767, for a lanes leaf every |w[j]| * |y| at most
 * INT32_MAX; for both, sum |w[j]| * max |y| at most INT32_MAX, so no 32-bit partial sum overflows.
 */
using Tile = void (*)(const int32_t* y, int64_t available, const int32_t* w, int32_t length, int32_t count,
                      int64_t* out);

/**
 * Pairs for several letters over one tile of `count` positions (count <= kTile): for letter l,
 * outs[l][i] = energies[l] - 2 * sum over j of w_l[j] * y[i + j] for i = offsets[l]..offsets[l] +
 * counts[l] - 1, a part of the tile (none when counts[l] <= 0); with no energies (null),
 * outs[l][i] -= the same sum twice instead. Each letter is given as `pairs` 16-bit pairs
 * (w[2p] low, w[2p + 1] high, the last padded with 0), pairs <= kPieceMax / 2. The samples are
 * narrowed once for all the letters. The Pairs leaf's conditions hold for every letter, with its
 * whole length as one piece.
 */
using ManyTile = void (*)(const int32_t* y, int64_t available, const uint32_t* const* letters, int32_t pairs,
                          int32_t letterCount, const int32_t* offsets, const int32_t* counts, int32_t count,
                          const int64_t* energies, int64_t* const* outs);

/**
 * ManyTile for the variants of letters: for waveform l, outs[l][i] = min(outs[l][i],
 * energies[l] - 2 * sum over j of w_l[j] * y[i + j]) over the same part of the tile, under the same
 * conditions. Several waveforms may share one out: the least of a position's variants is kept as
 * the tile is computed, before any fill reads it.
 */
using LeastTile = void (*)(const int32_t* y, int64_t available, const uint32_t* const* letters, int32_t pairs,
                           int32_t letterCount, const int32_t* offsets, const int32_t* counts, int32_t count,
                           const int64_t* energies, int64_t* const* outs);

/**
 * A letter as ManyTile takes it: (w[2p], w[2p + 1]) as 16-bit halves of pairs[p], the last padded
 * with 0 for an odd length; gives the number of pairs. The caller has checked every |w| <= 32767.
 */
template <class T>
int32_t LetterPairs(const T* w, int32_t length, uint32_t* pairs) {
    const int32_t count = (length + 1) / 2;
    for (int32_t p = 0; p < count; ++p) {
        const T high = 2 * p + 1 < length ? w[2 * p + 1] : T{0};
        pairs[p] = static_cast<uint16_t>(w[2 * p]) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
    }
    return count;
}

/** Least and largest of some samples. */
struct SampleRange {
    int64_t Lo;
    int64_t Hi;
};
/** The range of y[0..count-1] (count >= 1). */
using Range = SampleRange (*)(const int32_t* y, int64_t count);

/** The leaves of one instruction set. */
struct Leaves {
    Tile Pairs;
    Tile Lanes;
    Range Samples;
    ManyTile PairsMany;
    LeastTile PairsLeast;
};

/**
 * The leaves of each set; only to be run where KernelSetAvailable (algorithms/kernels/kernel_set.h)
 * says the processor has the set. Null where never compiled.
 */
const Leaves* Avx2Leaves();
const Leaves* Avx512Leaves();

}  // namespace quorvane::cost_kernels
