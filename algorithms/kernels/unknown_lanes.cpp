// The unknown-count division's position loop over packed keys (see algorithms/kernels/unknown_lanes.h).
// The body is written once over plain arrays of the S series; it is compiled for the build's own
// instructions and, on x86-64, for AVX2 and AVX-512, chosen when the processor has them.

#include "algorithms/kernels/unknown_lanes.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <type_traits>

#include "algorithms/sets.h"
#include "core/kernel_set.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quorvane::unknown_lanes {
namespace {

#define QUORVANE_KERNEL [[gnu::always_inline]] inline

constexpr int64_t kMissing = kNoValue;

// The ring's row of virtual position u.
QUORVANE_KERNEL int64_t* RowOf(int64_t* ring, const View& v, int64_t u) {
    return ring + (static_cast<std::size_t>(u) & v.RingMask) * static_cast<std::size_t>(v.Stride);
}

// Series 1 at an admissible n, from the key `stay` of its own window: a chain's first fragment,
// or one following the best of series 1. A chain that costs exactly 0 so far is kept as a
// predecessor. Writes the traceback code (0 for none) and gives the new key.
QUORVANE_KERNEL int64_t SeriesOne(const View& v, int32_t n, int64_t g, int64_t stay, int64_t posMask, int64_t& code) {
    code = 0;
    const int64_t mark = n;
    const int64_t gKey = static_cast<int64_t>(static_cast<uint64_t>(g) << v.Shift);
    if (v.First.Holds(n)) {
        return gKey + mark;
    }
    const bool mayStart = v.FirstOrNext.Holds(n);
    if (!mayStart && !v.Next.Holds(n)) {
        return kMissing;
    }
    const int64_t total = stay == kMissing ? 0 : (stay >> v.Shift);
    if ((mayStart && total > 0) || stay == kMissing) {
        return mayStart ? gKey + mark : kMissing;
    }
    code = 1 + 2 * (int64_t{n} - v.TMin - (stay & posMask));
    return (stay & ~posMask) + gKey + mark;
}

// One position as both kinds of lanes see it.
struct PositionRow {
    const int64_t* Tails;  // the ring's least keys of the window's first block, per series
    const int64_t* Heads;  // and of its second
    const int64_t* Costs;  // series k + 1's local cost at Costs[k * CostStride]
    int64_t PosMask;
    int64_t Mark;    // the position
    int64_t Offset;  // the position - TMin
    bool Admissible;
    int64_t FirstKey;  // series 1's new key where its totals count as predecessors, else kNoValue
    int64_t U;         // the position's virtual position in the ring
};

// The series in plain loops the compiler may vectorize: masks of all ones or zeros instead of
// branches. Series s >= 2 open after series s - 1's best or continue their own, strictly
// better only, so a tie opens the series. Gives series S's new key.
struct PlainLanes {
    template <class Cell>
    QUORVANE_KERNEL static int64_t Series(View& v, const PositionRow& r, Cell* trace) {
        const int32_t S = v.S;
        const int64_t* __restrict tails = r.Tails;
        const int64_t* __restrict heads = r.Heads;
        const int64_t* __restrict costs = r.Costs;
        const int64_t* __restrict cellFrom = v.CellFrom;
        const int64_t* __restrict cellTo = v.CellTo;
        int64_t* __restrict value = v.Value;
        int64_t* __restrict code = v.Code;
        const int64_t posMask = r.PosMask;
        const std::size_t costStride = static_cast<std::size_t>(v.CostStride);
        const int64_t admit = r.Admissible ? -1 : 0;
        const int shift = v.Shift;
        value[0] = r.FirstKey;
        for (int32_t k = 1; k < S; ++k) {
            const int64_t open = std::min(tails[k - 1], heads[k - 1]);
            const int64_t own = std::min(tails[k], heads[k]);
            const int64_t continues = -static_cast<int64_t>((own | posMask) < (open | posMask));
            const int64_t from = (own & continues) | (open & ~continues);
            const int64_t g = costs[static_cast<std::size_t>(k) * costStride];
            const int64_t active = admit & -static_cast<int64_t>(r.Mark >= cellFrom[k]) &
                                   -static_cast<int64_t>(r.Mark <= cellTo[k]) & -static_cast<int64_t>(from != kMissing);
            // In unsigned arithmetic: beside a missing key the sum wraps, and the mask drops it.
            const uint64_t key = static_cast<uint64_t>(from & ~posMask) + (static_cast<uint64_t>(g) << shift) +
                                 static_cast<uint64_t>(r.Mark);
            value[k] = (static_cast<int64_t>(key) & active) | (kMissing & ~active);
            // Opens is 1 and Continues 0: 1 + continues.
            code[k] = (1 + 2 * (r.Offset - (from & posMask)) + 1 + continues) & active;
        }
        for (int32_t k = 1; k < S; ++k) {
            if (r.Mark >= cellFrom[k] && r.Mark <= cellTo[k]) {
                trace[r.Mark * S + k] = static_cast<Cell>(code[k]);
            }
        }
        Push(v, r.U, value);
        return value[S - 1];
    }

    // Pushes the new keys of a position: each slot's key, and its head from the slot before
    // unless a block starts here. At a block's end, every slot of the block gets its tail,
    // leftward.
    QUORVANE_KERNEL static void Push(View& v, int64_t u, const int64_t* value) {
        const int32_t S = v.S;
        int64_t* keys = RowOf(v.Keys, v, u);
        int64_t* heads = RowOf(v.Heads, v, u);
        if (v.Phase == 0) {
            for (int32_t k = 0; k < S; ++k) {
                keys[k] = value[k];
                heads[k] = value[k];
            }
        } else {
            const int64_t* before = RowOf(v.Heads, v, u - 1);
            for (int32_t k = 0; k < S; ++k) {
                keys[k] = value[k];
                heads[k] = std::min(before[k], value[k]);
            }
        }
        if (v.Phase == v.Width - 1) {
            int64_t* best = v.Best;
            for (int32_t k = 0; k < S; ++k) {
                best[k] = kMissing;
            }
            for (int64_t back = 0; back < v.Width; ++back) {
                int64_t* slot = RowOf(v.Keys, v, u - back);
                for (int32_t k = 0; k < S; ++k) {
                    best[k] = std::min(best[k], slot[k]);
                    slot[k] = best[k];
                }
            }
        }
        v.Phase = v.Phase + 1 == v.Width ? 0 : v.Phase + 1;
    }
};

// The positions before 0 hold no total in any lane, the padding's included.
// Pushing kNoValue in every lane for each of them leaves every key, head and tail kNoValue: the
// rows are filled so at once, and the block's phase moves on as the pushes would move it.
QUORVANE_KERNEL void OpenBody(View& v) {
    const std::size_t stride = static_cast<std::size_t>(v.Stride);
    for (int64_t u = 0; u < v.History; ++u) {
        std::fill_n(RowOf(v.Keys, v, u), stride, kMissing);
        std::fill_n(RowOf(v.Heads, v, u), stride, kMissing);
    }
    v.Phase = v.History % v.Width;
}

template <class Cell, class Lanes>
QUORVANE_KERNEL void RowsBody(View& v, Cell* trace, int32_t n0, int32_t n1) {
    const int64_t posMask = (int64_t{1} << v.Shift) - 1;
    // Admissibility of a run of positions at once, in a loop of its own that vectorizes.
    constexpr int32_t kRun = 256;
    bool admitted[kRun];
    for (int32_t n = n0; n <= n1; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - n0);
        if ((n - n0) % kRun == 0) {
            const int32_t end = std::min(n1, n + kRun - 1);
            for (int32_t m = n; m <= end; ++m) {
                admitted[m - n] = IsAdmissiblePosition(m, v.AMin, v.AMid, v.BMid, v.BMax, v.TMin, v.TMax);
            }
        }
        PositionRow r;
        r.Admissible = admitted[(n - n0) % kRun];
        r.U = int64_t{n} + v.History;
        // The window n - TMax..n - TMin is virtual positions n..n + Width - 1: one block's tail
        // and the next block's head. Each series' least key is read from the ring where it is
        // needed, not from an array just written, which the processor could not forward.
        r.Tails = RowOf(v.Keys, v, n);
        r.Heads = RowOf(v.Heads, v, int64_t{n} + v.Width - 1);
        r.Costs = v.Costs + i;
        r.PosMask = posMask;
        r.Mark = n;
        r.Offset = int64_t{n} - v.TMin;
        int64_t c = 0;
        const int64_t first =
            r.Admissible ? SeriesOne(v, n, v.Costs[i], std::min(r.Tails[0], r.Heads[0]), posMask, c) : kMissing;
        trace[static_cast<std::size_t>(n) * static_cast<std::size_t>(v.S)] = static_cast<Cell>(c);
        r.FirstKey = v.KeysOfFirst.Holds(n) ? first : kMissing;
        const int64_t series = Lanes::template Series<Cell>(v, r, trace);
        // Series 1's own total, not only where it counts as a predecessor.
        const int64_t lastKey = v.S == 1 ? first : series;
        if (v.LastWindow.Holds(n)) {
            // The window's first position starts it, even without a total; then the least key,
            // which on equal totals keeps the earlier position.
            v.LastKey = n == v.LastWindow.From ? lastKey : std::min(v.LastKey, lastKey);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUORVANE_WIDER_KERNEL 1

// The positions far enough from both ends that every one is admissible, found without dividing:
// with a = n - AMin and b = n - AMid <= a (AMid >= AMin), q(a, TMin) >= q(b + TMax - 1, TMax) holds once
// a (TMax - TMin) >= 2 TMin TMax - TMin - TMax (then a / TMin - 1 + 1 / TMin, at most the left
// side, is at least b / TMax + 1 - 1 / TMax, at least the right one; a negative right side is
// below the left anyway), and the same from the end with BMax - n and BMid - n <= BMax - n. Empty when
// TMin = TMax, where the sides can stay level.
Span SurelyAdmissible(const View& v) {
    const int64_t tMin = v.TMin;
    const int64_t tMax = v.TMax;
    if (tMax <= tMin || tMin < 1 || v.AMid < v.AMin || v.BMid > v.BMax) {
        return {0, -1};
    }
    const int64_t need = 2 * tMin * tMax - tMin - tMax;
    const int64_t reach = (need + (tMax - tMin) - 1) / (tMax - tMin);  // the least a that satisfies it
    const int64_t from = int64_t{v.AMin} + std::max<int64_t>(reach, 0);
    const int64_t to = int64_t{v.BMax} - std::max<int64_t>(reach, 0);
    if (from > to) {
        return {0, -1};
    }
    return {static_cast<int32_t>(from), static_cast<int32_t>(to)};
}

// admitted[i] = IsAdmissible(c0 + i) for i < count, without the divisions where every position is.
QUORVANE_KERNEL void Admit(const View& v, int32_t c0, int32_t count, bool* admitted) {
    const Span sure = SurelyAdmissible(v);
    if (sure.Holds(c0) && sure.Holds(c0 + count - 1)) {
        std::fill_n(admitted, count, true);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        admitted[i] = IsAdmissiblePosition(c0 + i, v.AMin, v.AMid, v.BMid, v.BMax, v.TMin, v.TMax);
    }
}

// The positions where series 1 needs a predecessor and its totals count as predecessors (of its
// starting sets only OmegaNext holds them), and every other series visits them: there series 1 is
// the same step as a series continuing with nothing to open from, and every cell is written.
Span SteadySpan(const View& v) {
    Span steady{std::max(v.Next.From, v.KeysOfFirst.From), std::min(v.Next.To, v.KeysOfFirst.To)};
    for (int32_t k = 1; k < v.S; ++k) {
        steady.From = static_cast<int32_t>(std::max<int64_t>(steady.From, v.CellFrom[k]));
        steady.To = static_cast<int32_t>(std::min<int64_t>(steady.To, v.CellTo[k]));
    }
    for (const Span& start : {v.First, v.FirstOrNext}) {
        if (start.From <= start.To && start.From <= steady.To && steady.From <= start.To) {
            if (start.From > steady.From) {
                return {0, -1};  // a starting set inside the span: no steady part
            }
            steady.From = start.To + 1;
        }
    }
    return steady;
}

#define QUORVANE_AVX512 [[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] inline

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined here.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The series eight at a time in AVX-512 registers over whole rows (the padding's lanes visit no
// position and keep kNoValue). New keys go from the registers to the ring, so nothing just stored
// is loaded again; the local costs of a position lie a stride apart and are gathered.
struct Avx512Lanes {
    // The codes of the lanes in `cells`, narrowed to traceback cells, to row[0..7].
    QUORVANE_AVX512 static void StoreCells(uint8_t* row, __mmask8 cells, __m512i code) {
        _mm512_mask_cvtepi64_storeu_epi8(row, cells, code);
    }
    QUORVANE_AVX512 static void StoreCells(uint16_t* row, __mmask8 cells, __m512i code) {
        _mm512_mask_cvtepi64_storeu_epi16(row, cells, code);
    }
    QUORVANE_AVX512 static void StoreCells(uint32_t* row, __mmask8 cells, __m512i code) {
        _mm512_mask_cvtepi64_storeu_epi32(row, cells, code);
    }

    template <class Cell>
    QUORVANE_AVX512 static int64_t Series(View& v, const PositionRow& r, Cell* trace) {
        const int32_t S = v.S;
        const __m512i posMask = _mm512_set1_epi64(r.PosMask);
        const __m512i missing = _mm512_set1_epi64(kMissing);
        const __m512i mark = _mm512_set1_epi64(r.Mark);
        const __m512i offsetPlus2 = _mm512_set1_epi64(r.Offset * 2 + 2);
        const __m512i one = _mm512_set1_epi64(1);
        const __m512i stride = _mm512_set1_epi64(v.CostStride);
        const __m512i lane = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
        const __m128i shift = _mm_cvtsi32_si128(v.Shift);
        const __mmask8 admit = r.Admissible ? __mmask8{0xFF} : __mmask8{0};
        const bool starts = v.Phase == 0;
        int64_t* keys = RowOf(v.Keys, v, r.U);
        int64_t* heads = RowOf(v.Heads, v, r.U);
        const int64_t* before = RowOf(v.Heads, v, r.U - 1);
        Cell* row = trace + static_cast<std::size_t>(r.Mark) * static_cast<std::size_t>(S);
        alignas(64) int64_t values[8];
        __m512i previous = missing;  // the least keys of the group before, for the series opening after it
        int64_t last = kMissing;
        for (int32_t k = 0; k < v.Stride; k += 8) {
            const __mmask8 real = S - k >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << (S - k)) - 1);
            const __m512i own = _mm512_min_epi64(_mm512_loadu_si512(r.Tails + k), _mm512_loadu_si512(r.Heads + k));
            const __m512i open = _mm512_alignr_epi64(own, previous, 7);
            previous = own;
            const __mmask8 continues =
                _mm512_cmplt_epi64_mask(_mm512_or_si512(own, posMask), _mm512_or_si512(open, posMask));
            const __m512i from = _mm512_mask_blend_epi64(continues, open, own);
            const __m512i index = _mm512_mullo_epi64(_mm512_add_epi64(_mm512_set1_epi64(k), lane), stride);
            const __m512i g = _mm512_mask_i64gather_epi64(_mm512_setzero_si512(), real, index, r.Costs, 8);
            const __mmask8 cells = _mm512_cmpge_epi64_mask(mark, _mm512_loadu_si512(v.CellFrom + k)) &
                                   _mm512_cmple_epi64_mask(mark, _mm512_loadu_si512(v.CellTo + k)) &
                                   static_cast<__mmask8>(k == 0 ? 0xFE : 0xFF);  // series 1 is done
            const __mmask8 active = cells & admit & _mm512_cmpneq_epi64_mask(from, missing);
            __m512i key = _mm512_add_epi64(
                _mm512_add_epi64(_mm512_andnot_si512(posMask, from), _mm512_sll_epi64(g, shift)), mark);
            key = _mm512_mask_blend_epi64(active, missing, key);
            if (k == 0) {
                key = _mm512_mask_blend_epi64(__mmask8{1}, key, _mm512_set1_epi64(r.FirstKey));
            }
            _mm512_storeu_si512(keys + k, key);
            _mm512_storeu_si512(heads + k, starts ? key : _mm512_min_epi64(_mm512_loadu_si512(before + k), key));
            // 1 + 2 (offset - predecessor) + (1 for Opens, 0 for Continues).
            const __m512i base = _mm512_sub_epi64(offsetPlus2, _mm512_slli_epi64(_mm512_and_si512(from, posMask), 1));
            StoreCells(row + k, cells,
                       _mm512_maskz_mov_epi64(active, _mm512_mask_sub_epi64(base, continues, base, one)));
            if (S - 1 - k < 8) {
                _mm512_store_si512(values, key);
                last = values[S - 1 - k];
            }
        }
        if (v.Phase == v.Width - 1) {
            for (int32_t k = 0; k < v.Stride; k += 8) {
                __m512i best = missing;
                for (int64_t back = 0; back < v.Width; ++back) {
                    int64_t* slot = RowOf(v.Keys, v, r.U - back) + k;
                    best = _mm512_min_epi64(best, _mm512_loadu_si512(slot));
                    _mm512_storeu_si512(slot, best);
                }
            }
        }
        v.Phase = v.Phase + 1 == v.Width ? 0 : v.Phase + 1;
        return last;
    }
};

// The same position loop for rows of at most four registers, with everything it reads kept where
// the processor finds it fastest. The view is copied to a local whose address no store can reach,
// so its bounds stay in registers through the stores of keys and cells (a one-byte cell may alias
// anything reachable). The local costs of a run of positions are transposed eight by eight into a
// buffer a row of the ring wide, so a position reads its series' costs with plain loads. Each
// group's head (the least key from its block's start) stays in a register from one position to the
// next instead of being stored and loaded back, and the block's tail pass keeps its running
// minima in registers.
struct Avx512Rows {
    static constexpr int32_t kChunk = 64;  // positions whose costs are transposed at once

    // Costs of positions 0..count-1 of series 8g..8g+7 from `costs` (a series every `stride`
    // entries) to out[i * Stride + 8g], eight positions at a time; series past S read as 0.
    template <int G>
    QUORVANE_AVX512 static void Transpose(const int64_t* costs, std::size_t stride, int32_t S, int32_t count,
                                          int64_t* out) {
        constexpr int32_t kStride = 8 * G;
        for (int32_t g = 0; g < G; ++g) {
            for (int32_t i0 = 0; i0 < count; i0 += 8) {
                const __mmask8 take =
                    count - i0 >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << (count - i0)) - 1);
                __m512i r[8];
                for (int32_t j = 0; j < 8; ++j) {
                    const int32_t k = 8 * g + j;
                    r[j] = k < S ? _mm512_maskz_loadu_epi64(take, costs + static_cast<std::size_t>(k) * stride + i0)
                                 : _mm512_setzero_si512();
                }
                // Pairs of rows, then quarters, then halves: column p holds position i0 + p of the eight series.
                const __m512i t0 = _mm512_unpacklo_epi64(r[0], r[1]);
                const __m512i t1 = _mm512_unpackhi_epi64(r[0], r[1]);
                const __m512i t2 = _mm512_unpacklo_epi64(r[2], r[3]);
                const __m512i t3 = _mm512_unpackhi_epi64(r[2], r[3]);
                const __m512i t4 = _mm512_unpacklo_epi64(r[4], r[5]);
                const __m512i t5 = _mm512_unpackhi_epi64(r[4], r[5]);
                const __m512i t6 = _mm512_unpacklo_epi64(r[6], r[7]);
                const __m512i t7 = _mm512_unpackhi_epi64(r[6], r[7]);
                const __m512i u0 = _mm512_shuffle_i64x2(t0, t2, 0x88);
                const __m512i u1 = _mm512_shuffle_i64x2(t0, t2, 0xDD);
                const __m512i u2 = _mm512_shuffle_i64x2(t1, t3, 0x88);
                const __m512i u3 = _mm512_shuffle_i64x2(t1, t3, 0xDD);
                const __m512i u4 = _mm512_shuffle_i64x2(t4, t6, 0x88);
                const __m512i u5 = _mm512_shuffle_i64x2(t4, t6, 0xDD);
                const __m512i u6 = _mm512_shuffle_i64x2(t5, t7, 0x88);
                const __m512i u7 = _mm512_shuffle_i64x2(t5, t7, 0xDD);
                int64_t* o = out + static_cast<std::size_t>(i0) * kStride + 8 * g;
                _mm512_store_si512(o + 0 * kStride, _mm512_shuffle_i64x2(u0, u4, 0x88));
                _mm512_store_si512(o + 1 * kStride, _mm512_shuffle_i64x2(u2, u6, 0x88));
                _mm512_store_si512(o + 2 * kStride, _mm512_shuffle_i64x2(u1, u5, 0x88));
                _mm512_store_si512(o + 3 * kStride, _mm512_shuffle_i64x2(u3, u7, 0x88));
                _mm512_store_si512(o + 4 * kStride, _mm512_shuffle_i64x2(u0, u4, 0xDD));
                _mm512_store_si512(o + 5 * kStride, _mm512_shuffle_i64x2(u2, u6, 0xDD));
                _mm512_store_si512(o + 6 * kStride, _mm512_shuffle_i64x2(u1, u5, 0xDD));
                _mm512_store_si512(o + 7 * kStride, _mm512_shuffle_i64x2(u3, u7, 0xDD));
            }
        }
    }

    // The codes of the lanes in `cells`, narrowed in the register, to row[0..7].
    QUORVANE_AVX512 static void StoreCells(uint8_t* row, __mmask8 cells, __m512i code) {
        _mm_mask_storeu_epi8(row, static_cast<__mmask16>(cells), _mm512_cvtepi64_epi8(code));
    }
    QUORVANE_AVX512 static void StoreCells(uint16_t* row, __mmask8 cells, __m512i code) {
        _mm_mask_storeu_epi16(row, cells, _mm512_cvtepi64_epi16(code));
    }
    QUORVANE_AVX512 static void StoreCells(uint32_t* row, __mmask8 cells, __m512i code) {
        _mm256_mask_storeu_epi32(row, cells, _mm512_cvtepi64_epi32(code));
    }

    // With Steady, every position n0..n1 lies inside the steady span (SteadySpan): series 1 is one
    // more lane, and every lane's cell is written.
    template <class Cell, int G, bool Steady>
    QUORVANE_AVX512 static void Rows(View& view, Cell* trace, int32_t n0, int32_t n1) {
        constexpr int32_t kStride = 8 * G;
        const View v = view;
        const int32_t S = v.S;
        const int64_t posMaskScalar = (int64_t{1} << v.Shift) - 1;
        const __m512i posMask = _mm512_set1_epi64(posMaskScalar);
        const __m512i missing = _mm512_set1_epi64(kMissing);
        const __m512i one = _mm512_set1_epi64(1);
        const __m128i shift = _mm_cvtsi32_si128(v.Shift);
        const auto row = [&v](int64_t* ring, int64_t u) {
            return ring + (static_cast<std::size_t>(u) & v.RingMask) * static_cast<std::size_t>(kStride);
        };
        __m512i cellFrom[G];
        __m512i cellTo[G];
        __mmask8 firstLane[G];
        __m512i head[G];
        __mmask8 realLanes[G];
        for (int32_t g = 0; g < G; ++g) {
            cellFrom[g] = _mm512_loadu_si512(v.CellFrom + 8 * g);
            cellTo[g] = _mm512_loadu_si512(v.CellTo + 8 * g);
            firstLane[g] = static_cast<__mmask8>(g == 0 ? 0xFE : 0xFF);  // series 1 is done alone
            const int32_t real = std::clamp(S - 8 * g, 0, 8);
            realLanes[g] = static_cast<__mmask8>((1u << real) - 1);
            // Within a block, the head of the position before n0.
            head[g] = _mm512_loadu_si512(row(v.Heads, int64_t{n0} + v.History - 1) + 8 * g);
        }
        const int32_t lastGroup = (S - 1) / 8;
        const __m512i lastLane = _mm512_set1_epi64((S - 1) % 8);
        int64_t phase = v.Phase;
        int64_t lastKey = v.LastKey;
        alignas(64) int64_t costs[kChunk * kStride];
        bool admitted[kChunk];
        for (int32_t c0 = n0; c0 <= n1; c0 += kChunk) {
            const int32_t count = std::min(n1 - c0 + 1, kChunk);
            Admit(v, c0, count, admitted);
            Transpose<G>(v.Costs + (c0 - n0), static_cast<std::size_t>(v.CostStride), S, count, costs);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t n = c0 + i;
                const int64_t u = int64_t{n} + v.History;
                const int64_t* tails = row(v.Keys, n);
                const int64_t* heads = row(v.Heads, int64_t{n} + v.Width - 1);
                const int64_t* g8 = costs + static_cast<std::size_t>(i) * kStride;
                int64_t* keysOut = row(v.Keys, u);
                int64_t* headsOut = row(v.Heads, u);
                const bool admissible = admitted[i];
                int64_t code1 = 0;
                int64_t first = kMissing;
                int64_t firstKey = kMissing;
                if constexpr (!Steady) {
                    first = admissible ? SeriesOne(v, n, g8[0], std::min(tails[0], heads[0]), posMaskScalar, code1)
                                       : kMissing;
                    firstKey = v.KeysOfFirst.Holds(n) ? first : kMissing;
                }
                const __mmask8 admit = admissible ? __mmask8{0xFF} : __mmask8{0};
                const __m512i mark = _mm512_set1_epi64(n);
                const __m512i offsetPlus2 = _mm512_set1_epi64((int64_t{n} - v.TMin) * 2 + 2);
                const bool starts = phase == 0;
                Cell* cellRow = trace + static_cast<std::size_t>(n) * static_cast<std::size_t>(S);
                __m512i previous = missing;
                __m512i lastKeys = missing;
                for (int32_t g = 0; g < G; ++g) {
                    const __m512i own =
                        _mm512_min_epi64(_mm512_loadu_si512(tails + 8 * g), _mm512_loadu_si512(heads + 8 * g));
                    const __m512i open = _mm512_alignr_epi64(own, previous, 7);
                    previous = own;
                    const __mmask8 continues =
                        _mm512_cmplt_epi64_mask(_mm512_or_si512(own, posMask), _mm512_or_si512(open, posMask));
                    const __m512i from = _mm512_mask_blend_epi64(continues, open, own);
                    // Steady, series 1 follows its own best like any series continuing: the lane before
                    // it holds no value, so it opens nothing, and where it has no best it has no total.
                    const __mmask8 cells =
                        Steady ? realLanes[g]
                               : static_cast<__mmask8>(_mm512_cmpge_epi64_mask(mark, cellFrom[g]) &
                                                       _mm512_cmple_epi64_mask(mark, cellTo[g]) & firstLane[g]);
                    const __mmask8 active = cells & admit & _mm512_cmpneq_epi64_mask(from, missing);
                    __m512i key =
                        _mm512_add_epi64(_mm512_add_epi64(_mm512_andnot_si512(posMask, from),
                                                          _mm512_sll_epi64(_mm512_load_si512(g8 + 8 * g), shift)),
                                         mark);
                    key = _mm512_mask_blend_epi64(active, missing, key);
                    // 1 + 2 (offset - predecessor) + (1 for Opens, 0 for Continues).
                    const __m512i base =
                        _mm512_sub_epi64(offsetPlus2, _mm512_slli_epi64(_mm512_and_si512(from, posMask), 1));
                    __m512i code = _mm512_maskz_mov_epi64(active, _mm512_mask_sub_epi64(base, continues, base, one));
                    __mmask8 store = cells;
                    if (!Steady && g == 0) {
                        key = _mm512_mask_blend_epi64(__mmask8{1}, key, _mm512_set1_epi64(firstKey));
                        code = _mm512_mask_blend_epi64(__mmask8{1}, code, _mm512_set1_epi64(code1));
                        store = static_cast<__mmask8>(store | 1);
                    }
                    _mm512_storeu_si512(keysOut + 8 * g, key);
                    head[g] = starts ? key : _mm512_min_epi64(head[g], key);
                    _mm512_storeu_si512(headsOut + 8 * g, head[g]);
                    StoreCells(cellRow + 8 * g, store, code);
                    if (g == lastGroup) {
                        lastKeys = key;
                    }
                }
                if (v.LastWindow.Holds(n)) {
                    // Series 1's own total, not only where it counts as a predecessor.
                    const int64_t key =
                        S == 1 && !Steady
                            ? first
                            : _mm_cvtsi128_si64(_mm512_castsi512_si128(_mm512_permutexvar_epi64(lastLane, lastKeys)));
                    lastKey = n == v.LastWindow.From ? key : std::min(lastKey, key);
                }
                if (phase == v.Width - 1) {
                    __m512i best[G];
                    for (int32_t g = 0; g < G; ++g) {
                        best[g] = missing;
                    }
                    for (int64_t back = 0; back < v.Width; ++back) {
                        int64_t* slot = row(v.Keys, u - back);
                        for (int32_t g = 0; g < G; ++g) {
                            best[g] = _mm512_min_epi64(best[g], _mm512_loadu_si512(slot + 8 * g));
                            _mm512_storeu_si512(slot + 8 * g, best[g]);
                        }
                    }
                }
                phase = phase + 1 == v.Width ? 0 : phase + 1;
            }
        }
        view.Phase = phase;
        view.LastKey = lastKey;
    }
};

#define QUORVANE_AVX2 [[gnu::target("avx2")]] inline

// The same loop in AVX2's 256-bit registers, four series to a register: AVX2 has no 64-bit
// minimum, no masks and no narrowing stores, so minima are a comparison and a blend, masks are
// lanes of all ones, and a group's cells are packed down in the register and stored whole (the
// traceback holds every series of a row, and cells outside a series' positions are never read;
// the row's last group, cut short by S, is stored cell by cell).
struct Avx2Rows {
    static constexpr int32_t kChunk = 64;

    QUORVANE_AVX2 static __m256i Load(const int64_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    QUORVANE_AVX2 static void Store(int64_t* p, __m256i x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }
    QUORVANE_AVX2 static __m256i Min(__m256i a, __m256i b) {
        return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(a, b));
    }

    // Costs of positions 0..count-1 of series 4g..4g+3 to out[i * Stride + 4g], four by four.
    template <int G>
    QUORVANE_AVX2 static void Transpose(const int64_t* costs, std::size_t stride, int32_t S, int32_t count,
                                        int64_t* out) {
        constexpr int32_t kStride = 4 * G;
        for (int32_t g = 0; g < G; ++g) {
            for (int32_t i0 = 0; i0 < count; i0 += 4) {
                const int32_t left = count - i0;
                const __m256i take = _mm256_cmpgt_epi64(_mm256_set1_epi64x(left), _mm256_set_epi64x(3, 2, 1, 0));
                __m256i r[4];
                for (int32_t j = 0; j < 4; ++j) {
                    const int32_t k = 4 * g + j;
                    const long long* from =
                        reinterpret_cast<const long long*>(costs + static_cast<std::size_t>(k) * stride + i0);
                    r[j] = k >= S      ? _mm256_setzero_si256()
                           : left >= 4 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))
                                       : _mm256_maskload_epi64(from, take);
                }
                const __m256i t0 = _mm256_unpacklo_epi64(r[0], r[1]);
                const __m256i t1 = _mm256_unpackhi_epi64(r[0], r[1]);
                const __m256i t2 = _mm256_unpacklo_epi64(r[2], r[3]);
                const __m256i t3 = _mm256_unpackhi_epi64(r[2], r[3]);
                int64_t* o = out + static_cast<std::size_t>(i0) * kStride + 4 * g;
                _mm256_store_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(t0, t2, 0x20));
                _mm256_store_si256(reinterpret_cast<__m256i*>(o + kStride), _mm256_permute2x128_si256(t1, t3, 0x20));
                _mm256_store_si256(reinterpret_cast<__m256i*>(o + 2 * kStride),
                                   _mm256_permute2x128_si256(t0, t2, 0x31));
                _mm256_store_si256(reinterpret_cast<__m256i*>(o + 3 * kStride),
                                   _mm256_permute2x128_si256(t1, t3, 0x31));
            }
        }
    }

    // Four codes narrowed to cells: the low halves of the lanes, then packed (codes fit their cells).
    template <class Cell>
    QUORVANE_AVX2 static void StoreCells(Cell* row, int32_t lanes, __m256i code) {
        const __m128i d =
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(code, _mm256_set_epi32(7, 5, 3, 1, 6, 4, 2, 0)));
        alignas(16) Cell cells[16 / sizeof(Cell)];
        if constexpr (sizeof(Cell) == 4) {
            _mm_store_si128(reinterpret_cast<__m128i*>(cells), d);
        } else if constexpr (sizeof(Cell) == 2) {
            _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_packus_epi32(d, d));
        } else {
            const __m128i w = _mm_packus_epi32(d, d);
            _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_packus_epi16(w, w));
        }
        if (lanes == 4) {
            std::memcpy(row, cells, 4 * sizeof(Cell));
        } else {
            for (int32_t l = 0; l < lanes; ++l) {
                row[l] = cells[l];
            }
        }
    }

    template <class Cell, int G, bool Steady>
    QUORVANE_AVX2 static void Rows(View& view, Cell* trace, int32_t n0, int32_t n1) {
        constexpr int32_t kStride = 4 * G;
        const View v = view;
        const int32_t S = v.S;
        const int64_t posMaskScalar = (int64_t{1} << v.Shift) - 1;
        const __m256i posMask = _mm256_set1_epi64x(posMaskScalar);
        const __m256i missing = _mm256_set1_epi64x(kMissing);
        const __m128i shift = _mm_cvtsi32_si128(v.Shift);
        const auto row = [&v](int64_t* ring, int64_t u) {
            return ring + (static_cast<std::size_t>(u) & v.RingMask) * static_cast<std::size_t>(kStride);
        };
        __m256i head[G];
        for (int32_t g = 0; g < G; ++g) {
            head[g] = Load(row(v.Heads, int64_t{n0} + v.History - 1) + 4 * g);
        }
        const __m256i notFirst = _mm256_set_epi64x(-1, -1, -1, 0);  // series 1 is done alone
        int64_t phase = v.Phase;
        int64_t lastKey = v.LastKey;
        alignas(32) int64_t costs[kChunk * kStride];
        alignas(32) int64_t keys[kStride];
        bool admitted[kChunk];
        for (int32_t c0 = n0; c0 <= n1; c0 += kChunk) {
            const int32_t count = std::min(n1 - c0 + 1, kChunk);
            Admit(v, c0, count, admitted);
            Transpose<G>(v.Costs + (c0 - n0), static_cast<std::size_t>(v.CostStride), S, count, costs);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t n = c0 + i;
                const int64_t u = int64_t{n} + v.History;
                const int64_t* tails = row(v.Keys, n);
                const int64_t* heads = row(v.Heads, int64_t{n} + v.Width - 1);
                const int64_t* g4 = costs + static_cast<std::size_t>(i) * kStride;
                int64_t* keysOut = row(v.Keys, u);
                int64_t* headsOut = row(v.Heads, u);
                const bool admissible = admitted[i];
                int64_t code1 = 0;
                int64_t first = kMissing;
                int64_t firstKey = kMissing;
                if constexpr (!Steady) {
                    first = admissible ? SeriesOne(v, n, g4[0], std::min(tails[0], heads[0]), posMaskScalar, code1)
                                       : kMissing;
                    firstKey = v.KeysOfFirst.Holds(n) ? first : kMissing;
                }
                const __m256i admit = _mm256_set1_epi64x(admissible ? -1 : 0);
                const __m256i mark = _mm256_set1_epi64x(n);
                const __m256i offsetPlus2 = _mm256_set1_epi64x((int64_t{n} - v.TMin) * 2 + 2);
                const bool starts = phase == 0;
                Cell* cellRow = trace + static_cast<std::size_t>(n) * static_cast<std::size_t>(S);
                __m256i previous = missing;
                for (int32_t g = 0; g < G; ++g) {
                    const __m256i own = Min(Load(tails + 4 * g), Load(heads + 4 * g));
                    // The series before each: the last of the group before, then this group's first three.
                    const __m256i open = _mm256_blend_epi32(_mm256_permute4x64_epi64(own, 0x90),
                                                            _mm256_permute4x64_epi64(previous, 0xFF), 0x03);
                    previous = own;
                    const __m256i continues =
                        _mm256_cmpgt_epi64(_mm256_or_si256(open, posMask), _mm256_or_si256(own, posMask));
                    const __m256i from = _mm256_blendv_epi8(open, own, continues);
                    // Steady, series 1 is one more lane (see the AVX-512 rows) and every cell is written.
                    __m256i active = _mm256_andnot_si256(_mm256_cmpeq_epi64(from, missing), admit);
                    if constexpr (!Steady) {
                        const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi64(Load(v.CellFrom + 4 * g), mark),
                                                                _mm256_cmpgt_epi64(mark, Load(v.CellTo + 4 * g)));
                        active = _mm256_andnot_si256(outside, active);
                        if (g == 0) {
                            active = _mm256_and_si256(active, notFirst);
                        }
                    }
                    __m256i key = _mm256_add_epi64(
                        _mm256_add_epi64(_mm256_andnot_si256(posMask, from), _mm256_sll_epi64(Load(g4 + 4 * g), shift)),
                        mark);
                    key = _mm256_blendv_epi8(missing, key, active);
                    // 1 + 2 (offset - predecessor) + (1 for Opens, 0 for Continues).
                    const __m256i base =
                        _mm256_sub_epi64(offsetPlus2, _mm256_slli_epi64(_mm256_and_si256(from, posMask), 1));
                    __m256i code = _mm256_and_si256(_mm256_add_epi64(base, continues), active);
                    if (!Steady && g == 0) {
                        key = _mm256_blend_epi32(key, _mm256_set1_epi64x(firstKey), 0x03);
                        code = _mm256_blend_epi32(code, _mm256_set1_epi64x(code1), 0x03);
                    }
                    Store(keysOut + 4 * g, key);
                    head[g] = starts ? key : Min(head[g], key);
                    Store(headsOut + 4 * g, head[g]);
                    if (4 * g < S) {
                        StoreCells(cellRow + 4 * g, std::min<int32_t>(4, S - 4 * g), code);
                    }
                    _mm256_store_si256(reinterpret_cast<__m256i*>(keys + 4 * g), key);
                }
                if (v.LastWindow.Holds(n)) {
                    // Series 1's own total, not only where it counts as a predecessor.
                    const int64_t key = S == 1 && !Steady ? first : keys[S - 1];
                    lastKey = n == v.LastWindow.From ? key : std::min(lastKey, key);
                }
                if (phase == v.Width - 1) {
                    __m256i best[G];
                    for (int32_t g = 0; g < G; ++g) {
                        best[g] = missing;
                    }
                    for (int64_t back = 0; back < v.Width; ++back) {
                        int64_t* slot = row(v.Keys, u - back);
                        for (int32_t g = 0; g < G; ++g) {
                            best[g] = Min(best[g], Load(slot + 4 * g));
                            Store(slot + 4 * g, best[g]);
                        }
                    }
                }
                phase = phase + 1 == v.Width ? 0 : phase + 1;
            }
        }
        view.Phase = phase;
        view.LastKey = lastKey;
    }
};

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

template <class Cell>
void RowsPortable(View& v, void* trace, int32_t n0, int32_t n1) {
    RowsBody<Cell, PlainLanes>(v, static_cast<Cell*>(trace), n0, n1);
}

#if defined(QUORVANE_WIDER_KERNEL)

// Rows n0..n1 in up to three parts: before the steady span, inside it, after it. Each part reads
// its own positions' local costs.
template <class Each>
void InParts(View& v, int32_t n0, int32_t n1, Each&& each) {
    const Span steady = SteadySpan(v);
    const int64_t* costs = v.Costs;
    const auto part = [&](int32_t a, int32_t b, auto isSteady) {
        v.Costs = costs + (a - n0);
        each(a, b, isSteady);
        v.Costs = costs;
    };
    const int32_t from = std::clamp(steady.From, n0, n1 + 1);
    const int32_t to = std::clamp(steady.To, from - 1, n1);
    if (to < from) {
        part(n0, n1, std::false_type{});
        return;
    }
    if (n0 < from) {
        part(n0, from - 1, std::false_type{});
    }
    part(from, to, std::true_type{});
    if (to < n1) {
        part(to + 1, n1, std::false_type{});
    }
}

template <class Cell, int G, bool Steady>
[[gnu::target("avx2")]] void Avx2Part(View& v, Cell* cells, int32_t n0, int32_t n1) {
    Avx2Rows::Rows<Cell, G, Steady>(v, cells, n0, n1);
}

template <class Cell, int G>
void Avx2Parts(View& v, Cell* cells, int32_t n0, int32_t n1) {
    InParts(v, n0, n1,
            [&](int32_t a, int32_t b, auto steady) { Avx2Part<Cell, G, decltype(steady)::value>(v, cells, a, b); });
}

template <class Cell, int G, bool Steady>
[[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] void Avx512Part(View& v, Cell* cells, int32_t n0, int32_t n1) {
    Avx512Rows::Rows<Cell, G, Steady>(v, cells, n0, n1);
}

template <class Cell, int G>
void Avx512Parts(View& v, Cell* cells, int32_t n0, int32_t n1) {
    InParts(v, n0, n1,
            [&](int32_t a, int32_t b, auto steady) { Avx512Part<Cell, G, decltype(steady)::value>(v, cells, a, b); });
}

template <class Cell>
[[gnu::target("avx2")]] void RowsAvx2(View& v, void* trace, int32_t n0, int32_t n1) {
    Cell* cells = static_cast<Cell*>(trace);
    switch (v.Stride) {
        case 8:
            return Avx2Parts<Cell, 2>(v, cells, n0, n1);
        case 16:
            return Avx2Parts<Cell, 4>(v, cells, n0, n1);
        default:
            return RowsBody<Cell, PlainLanes>(v, cells, n0, n1);
    }
}

template <class Cell>
[[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] void RowsAvx512(View& v, void* trace, int32_t n0, int32_t n1) {
    Cell* cells = static_cast<Cell*>(trace);
    switch (v.Stride) {
        case 8:
            return Avx512Parts<Cell, 1>(v, cells, n0, n1);
        case 16:
            return Avx512Parts<Cell, 2>(v, cells, n0, n1);
        case 24:
            return Avx512Parts<Cell, 3>(v, cells, n0, n1);
        case 32:
            return Avx512Parts<Cell, 4>(v, cells, n0, n1);
        default:
            return RowsBody<Cell, Avx512Lanes>(v, cells, n0, n1);
    }
}

#endif

template <class Cell>
void Rows(View& v, void* trace, int32_t n0, int32_t n1, int kernel) {
#if defined(QUORVANE_WIDER_KERNEL)
    const KernelSet set = ActiveKernelSet();
    if (kernel == 0 && set == KernelSet::Avx512) {
        RowsAvx512<Cell>(v, trace, n0, n1);
        return;
    }
    if (kernel <= 1 && set >= KernelSet::Avx2) {
        RowsAvx2<Cell>(v, trace, n0, n1);
        return;
    }
#endif
    (void)kernel;
    RowsPortable<Cell>(v, trace, n0, n1);
}

}  // namespace

int KeyShift(int32_t lastRow) {
    int shift = 1;
    while (shift < 31 && (int64_t{1} << shift) <= lastRow) {
        ++shift;
    }
    return shift;
}

bool TotalsFit(long double largestTotal, int shift) {
    // A key with every position bit set must stay below kNoValue: |total| < 2^(63 - shift) - 1,
    // with a margin for the long double's rounding of the bound.
    const long double room = static_cast<long double>(int64_t{1} << (62 - shift)) * 2 - 2;
    return largestTotal >= 0 && largestTotal * 1.0001L < room;
}

void OpenRing(View& v) {
    OpenBody(v);
}

void FillRows(View& v, void* trace, int cellBytes, int32_t n0, int32_t n1, int kernel) {
    switch (cellBytes) {
        case 1:
            return Rows<uint8_t>(v, trace, n0, n1, kernel);
        case 2:
            return Rows<uint16_t>(v, trace, n0, n1, kernel);
        default:
            assert(cellBytes == 4);
            return Rows<uint32_t>(v, trace, n0, n1, kernel);
    }
}

}  // namespace quorvane::unknown_lanes
