// The recognizing division with the count unknown, position by position with every state side by
// side. The states of a position are laid out group by group (a series of the length form, the
// one group of the free form), each group's letters padded to whole vector registers, so that
// every step over the states is the same branch-free operation on all lanes, which the compiler
// turns into vector instructions for each set the kernel switch offers.
//
// A state's least predecessor over its window n - TMax..n - TMin comes from a ring of the last
// positions' keys cut into blocks of TMax - TMin + 1 positions: each slot keeps the least key from
// its block's start up to it (head) and, once its block is complete, its own key is replaced by
// the least key from it to the block's end (tail). A window is one block's tail and the next
// block's head. Opening a series (or switching letter) reads the least and the second-least key
// of the group before with their letters, so "another letter" is one comparison.
//
// A traceback cell holds only the distance to the predecessor and whether it opened; a position
// also keeps the least and second-least letters of each group read as "the group before", from
// which an opening's letter follows. So a cell is one byte on the usual distances.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVANE_RECOGNIZE_AVX512 1
#endif

#include "algorithms/division_common.h"
#include "algorithms/internal/recognize_lattice.h"
#include "algorithms/large_array.h"
#include "algorithms/sets.h"
#include "core/kernel_set.h"

namespace quorvane::recognize {
namespace {

/** Lanes a group of letters is padded to: one AVX-512 register of 64-bit keys. */
constexpr int32_t kLanes = 8;
/** Positions whose local costs are computed together. */
constexpr int32_t kCostRows = 1024;
/** Positions whose local costs are turned letter by letter into a position's row at once. */
constexpr int32_t kChunk = 64;
/** Progress steps: equal runs of positions. */
constexpr int64_t kSteps = 64;

/** Keys a value of the portable lanes holds: one AVX2 register, two of SSE2. */
constexpr int32_t kVector = 4;

/**
 * Four packed keys as one value of GCC's vector extension: each set's build of the rows turns its
 * operations into that set's instructions (AVX-512 has lanes of its own, below). Comparisons give
 * all ones or zeros a lane, so choices are masks, not branches.
 */
using Lanes = int64_t __attribute__((vector_size(8 * kVector), aligned(8)));

[[gnu::always_inline]] inline Lanes Load(const int64_t* p) {
    return *reinterpret_cast<const Lanes*>(p);
}
[[gnu::always_inline]] inline void Store(int64_t* p, Lanes v) {
    *reinterpret_cast<Lanes*>(p) = v;
}
[[gnu::always_inline]] inline Lanes Splat(int64_t x) {
    return Lanes{} + x;
}
[[gnu::always_inline]] inline Lanes MinOf(Lanes a, Lanes b) {
    return b < a ? b : a;
}
[[gnu::always_inline]] inline int64_t Smallest(Lanes v) {
    // Halves, then pairs, in registers.
    v = MinOf(v, __builtin_shufflevector(v, v, 2, 3, 0, 1));
    v = MinOf(v, __builtin_shufflevector(v, v, 1, 0, 3, 2));
    return v[0];
}
[[gnu::always_inline]] inline Lanes MaxOf(Lanes a, Lanes b) {
    return b > a ? b : a;
}
/**
 * Lane 0 of `low` becomes the least of the eight lanes of low and high, lane 0 of `high` the
 * second least (a value met twice counted twice), when every lane of high is at least its lane
 * of low.
 */
[[gnu::always_inline]] inline void Fold(Lanes& low, Lanes& high, Lanes otherLow, Lanes otherHigh) {
    high = MinOf(MaxOf(low, otherLow), MinOf(high, otherHigh));
    low = MinOf(low, otherLow);
}
[[gnu::always_inline]] inline void TwoSmallest(Lanes& low, Lanes& high) {
    Fold(low, high, __builtin_shufflevector(low, low, 2, 3, 0, 1), __builtin_shufflevector(high, high, 2, 3, 0, 1));
    Fold(low, high, __builtin_shufflevector(low, low, 1, 0, 3, 2), __builtin_shufflevector(high, high, 1, 0, 3, 2));
}
[[gnu::always_inline]] inline Lanes LaneNumbers(int64_t first) {
    return Lanes{0, 1, 2, 3} + first;
}

/** Four traceback cells of each width, as the lanes narrow to them. */
using Cells8 = uint8_t __attribute__((vector_size(kVector), aligned(1)));
using Cells16 = uint16_t __attribute__((vector_size(2 * kVector), aligned(1)));
using Cells32 = uint32_t __attribute__((vector_size(4 * kVector), aligned(1)));

template <class Cell>
[[gnu::always_inline]] inline void StoreCells(Cell* out, Lanes code) {
    if constexpr (sizeof(Cell) == 1 && std::endian::native == std::endian::little) {
        // Each lane's low byte picked by one byte shuffle: converting lane by lane goes through
        // the general registers on AVX2.
        // (GCC's __builtin_shuffle would do too, but the fuzzers' clang has only this one.)
        using Bytes = uint8_t __attribute__((vector_size(8 * kVector)));
        const Bytes bytes = reinterpret_cast<Bytes>(code);
        const Bytes picked = __builtin_shufflevector(bytes, bytes, 0, 8, 16, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        std::memcpy(out, &picked, kVector);
    } else if constexpr (sizeof(Cell) == 1) {
        const Cells8 narrow = __builtin_convertvector(code, Cells8);
        std::memcpy(out, &narrow, sizeof(narrow));
    } else if constexpr (sizeof(Cell) == 2) {
        const Cells16 narrow = __builtin_convertvector(code, Cells16);
        std::memcpy(out, &narrow, sizeof(narrow));
    } else {
        const Cells32 narrow = __builtin_convertvector(code, Cells32);
        std::memcpy(out, &narrow, sizeof(narrow));
    }
}

/** The least and second-least key of a group and their letters, as TwoBest gives them. */
struct GroupBest {
    int64_t First;
    int64_t Second;
    int64_t FirstLetter;
    int64_t SecondLetter;
};

/** What a group's step reads beside its lanes, on packed keys. */
struct GroupStep {
    int64_t First;        // the best key of the group before (none without one)
    int64_t Second;       // its second
    int64_t FirstLetter;  // the best key's letter
    int64_t Add;          // the switch price shifted to the totals' bits
    int64_t Base;         // 1 + n - TMin
    int64_t Span;         // where an opening's codes start
    int64_t PositionBits;
    int32_t Letters;  // the group's real lanes
    int32_t Lanes;    // padded, a multiple of eight
};

#if defined(QUORVANE_RECOGNIZE_AVX512)
#define QUORVANE_AVX512_RECOGNIZE [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]]

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined here.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

// The same choices in AVX-512's mask registers, for the set that has them: the group's letters
// come from the lanes' masks directly. Inlined only into functions of that set.
// Lane 0 of `low` becomes the least of the sixteen lanes of low and high, lane 0 of `high` the
// second least (a value met twice counted twice), when every lane of high is at least its lane of
// low; the other lanes of both become the same.
QUORVANE_AVX512_RECOGNIZE inline void FoldAvx512(__m512i& low, __m512i& high, __m512i order) {
    const __m512i otherLow = _mm512_permutexvar_epi64(order, low);
    const __m512i otherHigh = _mm512_permutexvar_epi64(order, high);
    high = _mm512_min_epi64(_mm512_max_epi64(low, otherLow), _mm512_min_epi64(high, otherHigh));
    low = _mm512_min_epi64(low, otherLow);
}

// The two least keys from one reduction, then both letters from the lanes' masks at once: the
// earliest lane holding the least, and the earliest other lane holding the second (the second
// lane holding the least when both are equal). Groups of more than 64 lanes go register by
// register.
QUORVANE_AVX512_RECOGNIZE [[gnu::always_inline]] inline GroupBest TwoBestAvx512(const int64_t* w, int32_t lanes) {
    const __m512i none = _mm512_set1_epi64(PackedKeys::kNone);
    __m512i low = _mm512_loadu_si512(w);
    __m512i high = none;
    for (int32_t a = kLanes; a < lanes; a += kLanes) {
        const __m512i x = _mm512_loadu_si512(w + a);
        high = _mm512_min_epi64(high, _mm512_max_epi64(low, x));
        low = _mm512_min_epi64(low, x);
    }
    FoldAvx512(low, high, _mm512_set_epi64(3, 2, 1, 0, 7, 6, 5, 4));
    FoldAvx512(low, high, _mm512_set_epi64(5, 4, 7, 6, 1, 0, 3, 2));
    FoldAvx512(low, high, _mm512_set_epi64(6, 7, 4, 5, 2, 3, 0, 1));
    GroupBest best{_mm_cvtsi128_si64(_mm512_castsi512_si128(low)), _mm_cvtsi128_si64(_mm512_castsi512_si128(high)), 0,
                   0};
    const __m512i first = _mm512_set1_epi64(best.First);
    const __m512i second = _mm512_set1_epi64(best.Second);
    if (lanes <= 64) {
        uint64_t atFirst = 0;
        uint64_t atSecond = 0;
        for (int32_t a = 0; a < lanes; a += kLanes) {
            const __m512i x = _mm512_loadu_si512(w + a);
            atFirst |= uint64_t{_mm512_cmpeq_epi64_mask(x, first)} << a;
            atSecond |= uint64_t{_mm512_cmpeq_epi64_mask(x, second)} << a;
        }
        // The least is in some lane; the second too, in another lane when both are equal.
        best.FirstLetter = __builtin_ctzll(atFirst);
        best.SecondLetter =
            best.First == best.Second ? __builtin_ctzll(atFirst & (atFirst - 1)) : __builtin_ctzll(atSecond);
        return best;
    }
    int64_t firstAt = -1;
    int64_t secondAt = -1;
    for (int32_t a = 0; a < lanes && secondAt < 0; a += kLanes) {
        const __m512i x = _mm512_loadu_si512(w + a);
        uint32_t same = _mm512_cmpeq_epi64_mask(x, first);
        if (firstAt < 0 && same != 0) {
            firstAt = a + __builtin_ctz(same);
            same &= same - 1;
        }
        const uint32_t seconds = best.First == best.Second ? same : uint32_t{_mm512_cmpeq_epi64_mask(x, second)};
        if (firstAt >= 0 && seconds != 0) {
            secondAt = a + __builtin_ctz(seconds);
        }
    }
    best.FirstLetter = firstAt;
    best.SecondLetter = secondAt < 0 ? 0 : secondAt;
    return best;
}

template <class Cell>
QUORVANE_AVX512_RECOGNIZE inline void StoreCellsAvx512(Cell* out, __m512i code) {
    if constexpr (sizeof(Cell) == 1) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm512_cvtepi64_epi8(code));
    } else if constexpr (sizeof(Cell) == 2) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi64_epi16(code));
    } else {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi64_epi32(code));
    }
}

// StepGroupPacked in mask registers, on the eight lanes from letter `a`, whose least predecessors
// are `cont`.
template <bool kBefore, bool kStarts, bool kTieOpens, class Cell>
QUORVANE_AVX512_RECOGNIZE [[gnu::always_inline]] inline void StepLanesAvx512(const __m512i& cont, int32_t a,
                                                                             const int64_t* cost, int64_t* f, Cell* out,
                                                                             const GroupStep& s) {
    const __m512i none = _mm512_set1_epi64(PackedKeys::kNone);
    const __m512i positionBits = _mm512_set1_epi64(s.PositionBits);
    const __m512i first = _mm512_set1_epi64(s.First);
    const __m512i second = _mm512_set1_epi64(s.Second);
    const __m512i firstLetter = _mm512_set1_epi64(s.FirstLetter);
    const __m512i add = _mm512_set1_epi64(s.Add);
    const __m512i base = _mm512_set1_epi64(s.Base);
    const __m512i span = _mm512_set1_epi64(s.Span);
    const __m512i lane = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
    const int32_t left = s.Letters - a;
    const __mmask8 real = left >= kLanes ? __mmask8{0xFF}
                          : left > 0     ? static_cast<__mmask8>((1u << left) - 1)
                                         : __mmask8{0};
    const __mmask8 contHas = _mm512_cmpneq_epi64_mask(cont, none);
    __mmask8 open = 0;
    __m512i pred = cont;
    if constexpr (kBefore) {
        const __mmask8 isFirst = _mm512_cmpeq_epi64_mask(_mm512_add_epi64(lane, _mm512_set1_epi64(a)), firstLetter);
        const __m512i other = _mm512_mask_blend_epi64(isFirst, first, second);
        // Wraps beside a missing key, which is then not taken.
        const __m512i raised = _mm512_add_epi64(other, add);
        const __m512i o = _mm512_or_si512(raised, positionBits);
        const __m512i c = _mm512_or_si512(cont, positionBits);
        const __mmask8 better = kTieOpens ? _mm512_cmple_epi64_mask(o, c) : _mm512_cmplt_epi64_mask(o, c);
        open = _mm512_cmpneq_epi64_mask(other, none) & better;
        pred = _mm512_mask_blend_epi64(open, cont, raised);
    }
    const __mmask8 has = open | contHas;
    const __m512i costs = _mm512_loadu_si512(cost + a);
    __mmask8 fresh = 0;
    if constexpr (kStarts) {
        fresh = static_cast<__mmask8>(~has) | _mm512_cmpgt_epi64_mask(pred, positionBits);
    }
    __m512i key = _mm512_add_epi64(_mm512_andnot_si512(positionBits, pred), costs);
    key = _mm512_mask_mov_epi64(key, fresh, costs);
    _mm512_storeu_si512(f + a, _mm512_mask_blend_epi64(real & (has | fresh), none, key));
    __m512i code = _mm512_sub_epi64(base, _mm512_and_si512(pred, positionBits));
    code = _mm512_mask_add_epi64(code, open, code, span);
    StoreCellsAvx512(out + a, _mm512_maskz_mov_epi64(real & has & static_cast<__mmask8>(~fresh), code));
}

// One group's step, register by register.
template <bool kBefore, bool kStarts, bool kTieOpens, class Cell>
QUORVANE_AVX512_RECOGNIZE [[gnu::always_inline]] inline void StepGroupAvx512(const int64_t* w, const int64_t* cost,
                                                                             int64_t* f, Cell* out,
                                                                             const GroupStep& s) {
    for (int32_t a = 0; a < s.Lanes; a += kLanes) {
        StepLanesAvx512<kBefore, kStarts, kTieOpens>(_mm512_loadu_si512(w + a), a, cost, f, out, s);
    }
}

// The free form's position with its R registers of least predecessors kept in registers from the
// window through the two best to the step: the same choices as PositionAvx512.
template <int R, class Cell>
QUORVANE_AVX512_RECOGNIZE [[gnu::always_inline]] inline void FreePositionAvx512(const int64_t* tail,
                                                                                const int64_t* head, const int64_t* w0,
                                                                                const int64_t* cost, int64_t* f,
                                                                                Cell* out, GroupStep step, bool starts,
                                                                                GroupBest& best) {
    __m512i w[R];
    for (int r = 0; r < R; ++r) {
        w[r] = tail != nullptr
                   ? _mm512_min_epi64(_mm512_loadu_si512(tail + kLanes * r), _mm512_loadu_si512(head + kLanes * r))
                   : _mm512_loadu_si512(w0 + kLanes * r);
    }
    __m512i low = w[0];
    __m512i high = _mm512_set1_epi64(PackedKeys::kNone);
    for (int r = 1; r < R; ++r) {
        high = _mm512_min_epi64(high, _mm512_max_epi64(low, w[r]));
        low = _mm512_min_epi64(low, w[r]);
    }
    FoldAvx512(low, high, _mm512_set_epi64(3, 2, 1, 0, 7, 6, 5, 4));
    FoldAvx512(low, high, _mm512_set_epi64(5, 4, 7, 6, 1, 0, 3, 2));
    FoldAvx512(low, high, _mm512_set_epi64(6, 7, 4, 5, 2, 3, 0, 1));
    best.First = _mm_cvtsi128_si64(_mm512_castsi512_si128(low));
    best.Second = _mm_cvtsi128_si64(_mm512_castsi512_si128(high));
    const __m512i first = _mm512_set1_epi64(best.First);
    const __m512i second = _mm512_set1_epi64(best.Second);
    uint64_t atFirst = 0;
    uint64_t atSecond = 0;
    for (int r = 0; r < R; ++r) {
        atFirst |= uint64_t{_mm512_cmpeq_epi64_mask(w[r], first)} << (kLanes * r);
        atSecond |= uint64_t{_mm512_cmpeq_epi64_mask(w[r], second)} << (kLanes * r);
    }
    // As TwoBestAvx512: the least is in some lane; the second too, in another lane when both are equal.
    best.FirstLetter = __builtin_ctzll(atFirst);
    best.SecondLetter =
        best.First == best.Second ? __builtin_ctzll(atFirst & (atFirst - 1)) : __builtin_ctzll(atSecond);
    step.First = best.First;
    step.Second = best.Second;
    step.FirstLetter = best.FirstLetter;
    for (int r = 0; r < R; ++r) {
        starts ? StepLanesAvx512<true, true, false>(w[r], kLanes * r, cost, f, out, step)
               : StepLanesAvx512<true, false, false>(w[r], kLanes * r, cost, f, out, step);
    }
}
// out[j] = the least of a[j] and b[j] for `lanes` lanes, a multiple of eight.
QUORVANE_AVX512_RECOGNIZE void LeastOfAvx512(int64_t* out, const int64_t* a, const int64_t* b, std::size_t lanes) {
    for (std::size_t j = 0; j < lanes; j += kLanes) {
        _mm512_storeu_si512(out + j, _mm512_min_epi64(_mm512_loadu_si512(a + j), _mm512_loadu_si512(b + j)));
    }
}
// The local costs of `count` positions from `row` (position `first`) of every letter, position by
// position as packed keys of a chain's first fragment: out[i * lanes + a] = cost * 2^shift +
// first + i, the padding lanes 0. Eight letters of eight positions are turned round in registers.
QUORVANE_AVX512_RECOGNIZE void TransposeCostsAvx512(const LetterCosts& costs, int32_t row, int32_t first, int32_t count,
                                                    int shift, int32_t letters, int32_t lanes, int64_t* out) {
    const std::size_t stride = static_cast<std::size_t>(lanes);
    int32_t i0 = 0;
    for (; i0 + kLanes <= count; i0 += kLanes) {
        const __m512i positions =
            _mm512_add_epi64(_mm512_set1_epi64(int64_t{first} + i0), _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0));
        for (int32_t a0 = 0; a0 < lanes; a0 += kLanes) {
            __m512i r[kLanes];
            for (int32_t k = 0; k < kLanes; ++k) {
                const int32_t a = a0 + k;
                r[k] = a < letters
                           ? _mm512_add_epi64(_mm512_slli_epi64(_mm512_loadu_si512(costs.Row(a) + row + i0), shift),
                                              positions)
                           : _mm512_setzero_si512();
            }
            __m512i t[kLanes];
            for (int32_t k = 0; k < kLanes; k += 2) {
                t[k] = _mm512_unpacklo_epi64(r[k], r[k + 1]);
                t[k + 1] = _mm512_unpackhi_epi64(r[k], r[k + 1]);
            }
            // t[2m] holds pairs of letters 2m, 2m + 1 at the even positions, t[2m + 1] at the odd.
            for (int32_t odd = 0; odd < 2; ++odd) {
                const __m512i u0 = _mm512_shuffle_i64x2(t[odd], t[2 + odd], _MM_SHUFFLE(2, 0, 2, 0));
                const __m512i u1 = _mm512_shuffle_i64x2(t[odd], t[2 + odd], _MM_SHUFFLE(3, 1, 3, 1));
                const __m512i u2 = _mm512_shuffle_i64x2(t[4 + odd], t[6 + odd], _MM_SHUFFLE(2, 0, 2, 0));
                const __m512i u3 = _mm512_shuffle_i64x2(t[4 + odd], t[6 + odd], _MM_SHUFFLE(3, 1, 3, 1));
                int64_t* o = out + static_cast<std::size_t>(i0 + odd) * stride + static_cast<std::size_t>(a0);
                _mm512_storeu_si512(o, _mm512_shuffle_i64x2(u0, u2, _MM_SHUFFLE(2, 0, 2, 0)));
                _mm512_storeu_si512(o + 2 * stride, _mm512_shuffle_i64x2(u1, u3, _MM_SHUFFLE(2, 0, 2, 0)));
                _mm512_storeu_si512(o + 4 * stride, _mm512_shuffle_i64x2(u0, u2, _MM_SHUFFLE(3, 1, 3, 1)));
                _mm512_storeu_si512(o + 6 * stride, _mm512_shuffle_i64x2(u1, u3, _MM_SHUFFLE(3, 1, 3, 1)));
            }
        }
    }
    for (int32_t a = 0; a < letters; ++a) {
        const int64_t* column = costs.Row(a) + row;
        for (int32_t i = i0; i < count; ++i) {
            out[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(a)] =
                static_cast<int64_t>(static_cast<uint64_t>(column[i]) << shift) + first + i;
        }
    }
}
// Every slot of a block just completed, `width` slots leftward from `slot` over a ring of `slots`
// slots of `lanes` lanes, takes the least key from it to the block's end.
QUORVANE_AVX512_RECOGNIZE void TailsAvx512(int64_t* keys, int64_t slot, int64_t slots, int64_t width,
                                           std::size_t lanes) {
    for (std::size_t j = 0; j < lanes; j += kLanes) {
        __m512i best = _mm512_set1_epi64(PackedKeys::kNone);
        int64_t s = slot;
        for (int64_t back = 0; back < width; ++back) {
            int64_t* p = keys + static_cast<std::size_t>(s) * lanes + j;
            best = _mm512_min_epi64(best, _mm512_loadu_si512(p));
            _mm512_storeu_si512(p, best);
            s = s == 0 ? slots - 1 : s - 1;
        }
    }
}

/** What one position's AVX-512 step reads and writes, on packed keys. */
template <class Cell>
struct PositionLanes {
    const int64_t* Tail = nullptr;  // the window's keys, none without a window
    const int64_t* Head = nullptr;
    int64_t* W = nullptr;  // the least predecessors, [group][lane]
    const int64_t* Cost = nullptr;
    int64_t* F = nullptr;
    Cell* Cells = nullptr;     // the position's state cells, [group][letter]
    int64_t* First = nullptr;  // the best of each group before, and its second, with their letters
    int64_t* Second = nullptr;
    int64_t* FirstLetter = nullptr;
    int64_t* SecondLetter = nullptr;
    std::size_t LaneCount = 0;  // every group's lanes
    int32_t Groups = 0;
    int32_t GroupsBefore = 0;
    bool Free = false;
    bool Starts = false;  // a chain may begin here
    GroupStep Step{};     // First, Second and FirstLetter are filled group by group
};

// One whole position in AVX-512's registers: the window's least predecessors, the two best of
// each group before, then every group's step, with nothing between them left to another set's code.
template <class Cell>
QUORVANE_AVX512_RECOGNIZE void PositionAvx512(const PositionLanes<Cell>& p) {
    if (p.Free && p.Step.Lanes <= 4 * kLanes) {
        // A group of up to four registers, kept in registers.
        GroupBest best{};
        const int64_t* tail = p.Tail;
        const int64_t* head = p.Head;
        switch (p.Step.Lanes / kLanes) {
            case 1:
                FreePositionAvx512<1>(tail, head, p.W, p.Cost, p.F, p.Cells, p.Step, p.Starts, best);
                break;
            case 2:
                FreePositionAvx512<2>(tail, head, p.W, p.Cost, p.F, p.Cells, p.Step, p.Starts, best);
                break;
            case 3:
                FreePositionAvx512<3>(tail, head, p.W, p.Cost, p.F, p.Cells, p.Step, p.Starts, best);
                break;
            default:
                FreePositionAvx512<4>(tail, head, p.W, p.Cost, p.F, p.Cells, p.Step, p.Starts, best);
                break;
        }
        p.First[0] = best.First;
        p.Second[0] = best.Second;
        p.FirstLetter[0] = best.FirstLetter;
        p.SecondLetter[0] = best.SecondLetter;
        return;
    }
    if (p.Tail != nullptr) {
        for (std::size_t j = 0; j < p.LaneCount; j += kLanes) {
            _mm512_storeu_si512(p.W + j,
                                _mm512_min_epi64(_mm512_loadu_si512(p.Tail + j), _mm512_loadu_si512(p.Head + j)));
        }
    }
    const std::size_t lanes = static_cast<std::size_t>(p.Step.Lanes);
    const std::size_t letters = static_cast<std::size_t>(p.Step.Letters);
    for (int32_t g = 0; g < p.GroupsBefore; ++g) {
        const GroupBest best = TwoBestAvx512(p.W + static_cast<std::size_t>(g) * lanes, p.Step.Lanes);
        p.First[g] = best.First;
        p.Second[g] = best.Second;
        p.FirstLetter[g] = best.FirstLetter;
        p.SecondLetter[g] = best.SecondLetter;
    }
    GroupStep step = p.Step;
    for (int32_t g = 0; g < p.Groups; ++g) {
        const std::size_t o = static_cast<std::size_t>(g) * lanes;
        const int64_t* w = p.W + o;
        int64_t* f = p.F + o;
        Cell* out = p.Cells + static_cast<std::size_t>(g) * letters;
        // The length form opens on equal totals, the free form continues.
        if (p.Free) {
            step.First = p.First[0];
            step.Second = p.Second[0];
            step.FirstLetter = p.FirstLetter[0];
            p.Starts ? StepGroupAvx512<true, true, false>(w, p.Cost, f, out, step)
                     : StepGroupAvx512<true, false, false>(w, p.Cost, f, out, step);
        } else if (g == 0) {
            p.Starts ? StepGroupAvx512<false, true, true>(w, p.Cost, f, out, step)
                     : StepGroupAvx512<false, false, true>(w, p.Cost, f, out, step);
        } else {
            step.First = p.First[g - 1];
            step.Second = p.Second[g - 1];
            step.FirstLetter = p.FirstLetter[g - 1];
            StepGroupAvx512<true, false, true>(w, p.Cost, f, out, step);
        }
    }
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

int32_t PaddedLetters(int32_t letters) {
    return (letters + kLanes - 1) / kLanes * kLanes;
}

/** The predecessor window's width cut to the rows, 0 when no position has a predecessor. */
int64_t WindowWidth(int64_t tMin, int64_t tMax, int64_t lastRow) {
    const int64_t longest = std::min(tMax, lastRow + 1);
    return longest >= tMin ? longest - tMin + 1 : 0;
}

/** Positions of history the ring holds: the window's farthest predecessor, cut to the rows. */
int64_t History(int64_t tMin, int64_t tMax, int64_t lastRow) {
    return WindowWidth(tMin, tMax, lastRow) > 0 ? std::min(tMax, lastRow + 1) : 0;
}

/** Groups read as the group before another: every series but the last, or the free form's one. */
int32_t GroupsBefore(bool free, int32_t groups) {
    return free ? 1 : std::max(groups - 1, 0);
}

template <class Ops, class Cell>
class UnknownFill {
public:
    using Key = typename Ops::Key;

    UnknownFill(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const Ops& ops,
                DivisionProgress* progress, int64_t* totals)
        : task_(task),
          shape_(shape),
          costs_(costs),
          ops_(ops),
          progress_(progress),
          totals_(totals),
          A_(shape.Letters),
          AP_(PaddedLetters(shape.Letters)),
          G_(shape.Groups),
          Gb_(GroupsBefore(shape.Free, shape.Groups)),
          JP_(At(AP_) * At(shape.Groups)),
          rowCells_(At(shape.Letters) * At(shape.Groups) + 2 * At(Gb_)),
          lastRow_(static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen))),
          width_(WindowWidth(task.TMin, task.TMax, lastRow_)),
          history_(History(task.TMin, task.TMax, lastRow_)),
          slots_(width_ > 0 ? history_ + 1 : 0),
          span_(std::max<int64_t>(width_, 1)),
          tieOpens_(!shape.Free),
          add_(shape.Free ? shape.Switch : 0),
          cells_(At(int64_t{lastRow_} + 1) * rowCells_ + kLanes) {
        keys_.assign(At(slots_) * JP_, Ops::kNone);
        heads_.assign(keys_.size(), Ops::kNone);
        w_.assign(JP_, Ops::kNone);
        f_.assign(JP_, Ops::kNone);
        best_.assign(JP_, Ops::kNone);
        code_.assign(JP_, 0);
        rowCosts_.assign(At(kChunk) * At(AP_), 0);
        first_.assign(At(Gb_), Ops::kNone);
        second_.assign(At(Gb_), Ops::kNone);
        firstLetter_.assign(At(Gb_), 0);
        secondLetter_.assign(At(Gb_), 0);
        // The positions before 0 hold no total: pushing none that many times leaves every key and
        // head none and moves the block's phase on.
        phase_ = width_ > 0 ? history_ % width_ : 0;
        slot_ = slots_ > 0 ? history_ % slots_ : 0;
        costs_.Reserve(kCostRows);
    }

    void Run();
    Chain Trace(int64_t& cost) const;

    // Positions from..to, whose local costs start at row0 of the rows computed last; one pass of
    // the kernel switch's chosen set.
    template <bool kAvx512>
    [[gnu::always_inline]] inline void Rows(int32_t from, int32_t to, int32_t row0) {
        for (int32_t c0 = from; c0 <= to; c0 += kChunk) {
            const int32_t count = std::min(to - c0 + 1, kChunk);
            TransposeCosts<kAvx512>(c0 - row0, c0, count);
            // Admissibility of the chunk at once, in a loop of its own that vectorizes.
            bool admitted[kChunk];
            const SeriesTask& t = task_;
            for (int32_t i = 0; i < count; ++i) {
                admitted[i] = IsAdmissiblePosition(c0 + i, t.AMin, t.AMid, t.BMid, t.BMax, t.TMin, t.TMax);
            }
            for (int32_t i = 0; i < count; ++i) {
                Position<kAvx512>(c0 + i, admitted[i], rowCosts_.data() + At(i) * At(AP_));
            }
        }
    }

private:
    std::size_t SlotBack(int64_t back) const {
        const int64_t s = slot_ - back;
        return At(s < 0 ? s + slots_ : s) * JP_;
    }

    // The letters' local costs of `count` positions from `row` (position `first`), position by position.
    // On packed keys each cost comes as the key of a chain's first fragment there.
    template <bool kAvx512>
    void TransposeCosts(int32_t row, int32_t first, int32_t count) {
#if defined(QUORVANE_RECOGNIZE_AVX512)
        if constexpr (kAvx512 && std::is_same_v<Ops, PackedKeys>) {
            TransposeCostsAvx512(costs_, row, first, count, ops_.Shift, A_, AP_, rowCosts_.data());
            return;
        }
#endif
        for (int32_t a = 0; a < A_; ++a) {
            const int64_t* column = costs_.Row(a) + row;
            for (int32_t i = 0; i < count; ++i) {
                int64_t c = column[i];
                if constexpr (std::is_same_v<Ops, PackedKeys>) {
                    c = ops_.Make(c, first + i);
                }
                rowCosts_[At(i) * At(AP_) + At(a)] = c;
            }
        }
    }

    static bool Same(const Key& a, const Key& b) {
        return !Ops::Less(a, b) && !Ops::Less(b, a);
    }

    // The least and second-least key of one group with their letters; the earlier letter on a tie.
    [[gnu::always_inline]] inline void TwoBest(const Key* __restrict w, int32_t g) {
        const int64_t lanes = AP_;
        Key m1 = Ops::kNone;
        for (int64_t a = 0; a < lanes; ++a) {
            m1 = Least<Ops>(m1, w[a]);
        }
        int64_t i1 = lanes;
        for (int64_t a = 0; a < lanes; ++a) {
            i1 = std::min(i1, Same(w[a], m1) ? a : lanes);
        }
        Key m2 = Ops::kNone;
        for (int64_t a = 0; a < lanes; ++a) {
            m2 = Least<Ops>(m2, a == i1 ? Ops::kNone : w[a]);
        }
        int64_t i2 = lanes;
        for (int64_t a = 0; a < lanes; ++a) {
            i2 = std::min(i2, a != i1 && Same(w[a], m2) ? a : lanes);
        }
        first_[At(g)] = m1;
        second_[At(g)] = m2;
        firstLetter_[At(g)] = i1 < lanes ? i1 : 0;
        secondLetter_[At(g)] = i2 < lanes ? i2 : 0;
    }

    // One group's new keys and cell codes at n. A state continues its own chain or, with a group
    // before, opens after that group's best other letter: on equal totals it opens in the length
    // form (as the given-word division does) and continues in the free form. A chain that costs
    // exactly 0 so far is kept as a predecessor of a first fragment.
    template <bool kBefore>
    [[gnu::always_inline]] inline void StepGroup(const Key* __restrict w, const int64_t* __restrict cost,
                                                 Key* __restrict f, int64_t* __restrict code, int32_t bg, bool starts,
                                                 int32_t n) {
        const Key first = kBefore ? first_[At(bg)] : Ops::kNone;
        const Key second = kBefore ? second_[At(bg)] : Ops::kNone;
        const int64_t firstLetter = kBefore ? firstLetter_[At(bg)] : 0;
        const int64_t base = int64_t{n} - task_.TMin;
        const int64_t letters = A_;
        for (int64_t a0 = 0; a0 < AP_; a0 += kLanes) {
            for (int64_t l = 0; l < kLanes; ++l) {
                const int64_t a = a0 + l;
                const Key cont = w[a];
                const bool contHas = !IsNone<Ops>(cont);
                const int64_t cv = contHas ? ops_.Value(cont) : 0;
                bool open = false;
                int64_t ov = 0;
                Key other = Ops::kNone;
                if constexpr (kBefore) {
                    other = firstLetter == a ? second : first;
                    const bool otherHas = !IsNone<Ops>(other);
                    ov = otherHas ? ops_.Value(other) + add_ : 0;
                    open = otherHas && (!contHas || (tieOpens_ ? ov <= cv : ov < cv));
                }
                const int64_t value = open ? ov : cv;
                const int64_t from = ops_.Position(open ? other : cont);
                const bool has = open || contHas;
                const bool fresh = starts && (!has || value > 0);
                const bool real = a < letters;
                const int64_t total = cost[a] + (fresh ? 0 : value);
                f[a] = real && (has || fresh) ? ops_.Make(total, n) : Ops::kNone;
                code[a] = real && has && !fresh ? 1 + (base - from) + (open ? span_ : 0) : 0;
            }
        }
    }

    // TwoBest on packed keys, eight lanes at a time. The two least keys come from one reduction
    // (the second counts a key met twice twice), then their letters from two reductions that do
    // not wait on each other: the earliest lane holding the least, and the earliest two holding
    // the second, whose second is the letter when both keys are equal.
    [[gnu::always_inline]] inline void TwoBestPacked(const int64_t* w, int32_t g) {
        const int64_t lanes = AP_;
        const Lanes none = Splat(PackedKeys::kNone);
        const Lanes past = Splat(lanes);
        Lanes low = Load(w);
        Lanes high = none;
        for (int64_t a = kVector; a < lanes; a += kVector) {
            const Lanes x = Load(w + a);
            high = MinOf(high, MaxOf(low, x));
            low = MinOf(low, x);
        }
        TwoSmallest(low, high);
        const int64_t m1 = low[0];
        const int64_t m2 = high[0];
        Lanes at1 = past;
        Lanes at2 = past;
        Lanes at3 = past;
        for (int64_t a = 0; a < lanes; a += kVector) {
            const Lanes x = Load(w + a);
            const Lanes number = LaneNumbers(a);
            at1 = MinOf(at1, x == m1 ? number : past);
            const Lanes held = x == m2 ? number : past;
            at3 = MinOf(at3, MaxOf(at2, held));
            at2 = MinOf(at2, held);
        }
        const int64_t i1 = Smallest(at1);
        TwoSmallest(at2, at3);
        const int64_t i2 = m1 == m2 ? at3[0] : at2[0];
        first_[At(g)] = m1;
        second_[At(g)] = m2;
        firstLetter_[At(g)] = i1 < lanes ? i1 : 0;
        secondLetter_[At(g)] = i2 < lanes ? i2 : 0;
    }

    // StepGroup on packed keys, eight lanes at a time, on the keys themselves: totals are compared
    // with the position bits set in both, a switch price is added shifted to the totals' bits,
    // and each lane's local cost comes shifted with the position already added. The cells go out
    // four at a time; a group's last register runs into the next group's cells, written after it
    // (the last group's into the letters, the next row or the array's slack).
    template <bool kBefore, bool kStarts>
    [[gnu::always_inline]] inline void StepGroupPacked(const int64_t* w, const int64_t* cost, int64_t* f, Cell* out,
                                                       int32_t bg, int32_t n) {
        using Unsigned = uint64_t __attribute__((vector_size(8 * kVector), aligned(8)));
        const int shift = ops_.Shift;
        const Lanes none = Splat(PackedKeys::kNone);
        const Lanes positionBits = Splat((int64_t{1} << shift) - 1);
        const Lanes first = Splat(kBefore ? first_[At(bg)] : PackedKeys::kNone);
        const Lanes second = Splat(kBefore ? second_[At(bg)] : PackedKeys::kNone);
        const Lanes firstLetter = Splat(kBefore ? firstLetter_[At(bg)] : 0);
        const Unsigned add = Unsigned{} + static_cast<uint64_t>(add_) * (uint64_t{1} << shift);
        const Lanes base = Splat(1 + int64_t{n} - task_.TMin);
        const Lanes span = Splat(span_);
        const Lanes letters = Splat(A_);
        const Lanes tie = Splat(tieOpens_ ? -1 : 0);
        for (int64_t a = 0; a < AP_; a += kVector) {
            const Lanes cont = Load(w + a);
            const Lanes contHas = cont != none;
            Lanes open = Splat(0);
            Lanes pred = cont;
            if constexpr (kBefore) {
                const Lanes other = LaneNumbers(a) == firstLetter ? second : first;
                // Wraps beside a missing key, which otherHas drops.
                const Lanes raised = reinterpret_cast<Lanes>(reinterpret_cast<Unsigned>(other) + add);
                const Lanes o = raised | positionBits;
                const Lanes c = cont | positionBits;
                open = (other != none) & ((o < c) | (tie & (o == c)));
                pred = open ? raised : cont;
            }
            const Lanes has = open | contHas;
            Lanes fresh = Splat(0);
            if constexpr (kStarts) {
                fresh = ~has | (pred > positionBits);
            }
            const Lanes real = LaneNumbers(a) < letters;
            // Wraps beside a missing predecessor, which is then not taken.
            const Lanes key = reinterpret_cast<Lanes>(reinterpret_cast<Unsigned>(~fresh & pred & ~positionBits) +
                                                      reinterpret_cast<Unsigned>(Load(cost + a)));
            Store(f + a, real & (has | fresh) ? key : none);
            const Lanes code = (real & has & ~fresh) & (base - (pred & positionBits) + (open & span));
            StoreCells(out + a, code);
        }
    }

#if defined(QUORVANE_RECOGNIZE_AVX512)
    PositionLanes<Cell> Lanes512(int32_t n, const int64_t* cost, Cell* cells) {
        const int shift = ops_.Shift;
        PositionLanes<Cell> p;
        if (width_ > 0) {
            // Virtual position n is the window's first, n + width - 1 its last.
            p.Tail = keys_.data() + SlotBack(history_);
            p.Head = heads_.data() + SlotBack(history_ - width_ + 1);
        }
        p.W = w_.data();
        p.Cost = cost;
        p.F = f_.data();
        p.Cells = cells;
        p.First = first_.data();
        p.Second = second_.data();
        p.FirstLetter = firstLetter_.data();
        p.SecondLetter = secondLetter_.data();
        p.LaneCount = JP_;
        p.Groups = G_;
        p.GroupsBefore = Gb_;
        p.Free = shape_.Free;
        p.Starts = n >= task_.AMin && n <= task_.AMid;
        p.Step.First = PackedKeys::kNone;
        p.Step.Second = PackedKeys::kNone;
        p.Step.Add = static_cast<int64_t>(static_cast<uint64_t>(add_) << shift);
        p.Step.Base = 1 + int64_t{n} - task_.TMin;
        p.Step.Span = span_;
        p.Step.PositionBits = (int64_t{1} << shift) - 1;
        p.Step.Letters = A_;
        p.Step.Lanes = AP_;
        return p;
    }
#endif

    template <bool kAvx512>
    [[gnu::always_inline]] inline void Position(int32_t n, bool admissible, const int64_t* cost) {
        Key* __restrict f = f_.data();
        Cell* cells = cells_.data() + At(n) * rowCells_;
        constexpr bool kPacked = std::is_same_v<Ops, PackedKeys>;
#if defined(QUORVANE_RECOGNIZE_AVX512)
        if constexpr (kPacked && kAvx512) {
            if (admissible) {
                PositionAvx512(Lanes512(n, cost, cells));
                WriteLetters(cells);
            } else {
                std::fill(f, f + JP_, Ops::kNone);
                std::fill(cells, cells + rowCells_, Cell{0});
            }
            AfterPosition<kAvx512>(n);
            return;
        }
#endif
        if (admissible) {
            Key* __restrict w = w_.data();
            if (width_ > 0) {
                // Virtual position n is the window's first, n + width - 1 its last.
                const Key* tail = keys_.data() + SlotBack(history_);
                const Key* head = heads_.data() + SlotBack(history_ - width_ + 1);
                LeastOfLanes<kAvx512>(w, tail, head, JP_);
            }
            for (int32_t g = 0; g < Gb_; ++g) {
                if constexpr (kPacked) {
                    TwoBestPacked(w + At(g) * At(AP_), g);
                } else {
                    TwoBest(w + At(g) * At(AP_), g);
                }
            }
            const bool mayStart = n >= task_.AMin && n <= task_.AMid;
            int64_t* __restrict code = code_.data();
            for (int32_t g = 0; g < G_; ++g) {
                const std::size_t o = At(g) * At(AP_);
                const bool before = shape_.Free || g > 0;
                const int32_t bg = shape_.Free ? 0 : g - 1;
                const bool starts = mayStart && (shape_.Free || g == 0);
                if constexpr (kPacked) {
                    Cell* out = cells + At(g) * At(A_);
                    if (before) {
                        starts ? StepGroupPacked<true, true>(w + o, cost, f + o, out, bg, n)
                               : StepGroupPacked<true, false>(w + o, cost, f + o, out, bg, n);
                    } else {
                        starts ? StepGroupPacked<false, true>(w + o, cost, f + o, out, bg, n)
                               : StepGroupPacked<false, false>(w + o, cost, f + o, out, bg, n);
                    }
                } else {
                    before ? StepGroup<true>(w + o, cost, f + o, code + o, bg, starts, n)
                           : StepGroup<false>(w + o, cost, f + o, code + o, 0, starts, n);
                }
            }
            if constexpr (!kPacked) {
                const std::size_t letterCount = At(A_);
                const std::size_t padded = At(AP_);
                for (std::size_t g = 0, groups = At(G_); g < groups; ++g) {
                    for (std::size_t a = 0; a < letterCount; ++a) {
                        cells[g * letterCount + a] = static_cast<Cell>(code[g * padded + a]);
                    }
                }
            }
            WriteLetters(cells);
        } else {
            std::fill(f, f + JP_, Ops::kNone);
            std::fill(cells, cells + rowCells_, Cell{0});
        }
        AfterPosition<kAvx512>(n);
    }

    // The letters of each group before, after the position's state cells.
    [[gnu::always_inline]] inline void WriteLetters(Cell* cells) {
        Cell* letters = cells + At(G_) * At(A_);
        for (int32_t g = 0; g < Gb_; ++g) {
            letters[2 * g] = static_cast<Cell>(firstLetter_[At(g)]);
            letters[2 * g + 1] = static_cast<Cell>(secondLetter_[At(g)]);
        }
    }

    // After a position's keys: its totals when asked for, the best final state, the ring, a cancel.
    template <bool kAvx512>
    [[gnu::always_inline]] inline void AfterPosition(int32_t n) {
        const Key* f = f_.data();
        if (totals_ != nullptr) {
            int64_t* t = totals_ + At(n) * At(A_) * At(G_);
            for (int32_t g = 0; g < G_; ++g) {
                for (int32_t a = 0; a < A_; ++a) {
                    const Key& k = f[At(g) * At(AP_) + At(a)];
                    t[At(g) * At(A_) + At(a)] = IsNone<Ops>(k) ? kNoValue : ops_.Value(k);
                }
            }
        }
        if (n >= task_.BMid && n <= task_.BMax) {
            for (int32_t g = shape_.Free ? 0 : G_ - 1; g < G_; ++g) {
                for (int32_t a = 0; a < A_; ++a) {
                    const Key& k = f[At(g) * At(AP_) + At(a)];
                    if (Ops::Less(k, last_)) {
                        last_ = k;
                        lastState_ = g * A_ + a;
                    }
                }
            }
        }
        Push<kAvx512>();
        if ((n & (division::kRowsBetweenChecks - 1)) == 0) {
            division::CheckCancel(progress_);
        }
    }

    // out[j] = the least of a[j] and b[j], the first on a tie.
    [[gnu::always_inline]] static inline void LeastOf(Key* out, const Key* a, const Key* b, std::size_t lanes) {
        if constexpr (std::is_same_v<Ops, PackedKeys>) {
            for (std::size_t j = 0; j < lanes; j += kVector) {
                Store(out + j, MinOf(Load(a + j), Load(b + j)));
            }
        } else {
            for (std::size_t j = 0; j < lanes; ++j) {
                out[j] = Least<Ops>(a[j], b[j]);
            }
        }
    }

    template <bool kAvx512>
    [[gnu::always_inline]] static inline void LeastOfLanes(Key* out, const Key* a, const Key* b, std::size_t lanes) {
#if defined(QUORVANE_RECOGNIZE_AVX512)
        if constexpr (kAvx512 && std::is_same_v<Ops, PackedKeys>) {
            LeastOfAvx512(out, a, b, lanes);
            return;
        }
#endif
        LeastOf(out, a, b, lanes);
    }

    // Every slot of the block just completed takes the least key from it to the block's end.
    template <bool kAvx512>
    [[gnu::always_inline]] inline void Tails() {
        const std::size_t lanes = JP_;
        const int64_t width = width_;
#if defined(QUORVANE_RECOGNIZE_AVX512)
        if constexpr (kAvx512 && std::is_same_v<Ops, PackedKeys>) {
            TailsAvx512(keys_.data(), slot_, slots_, width, lanes);
            return;
        }
#endif
        if constexpr (std::is_same_v<Ops, PackedKeys>) {
            for (std::size_t j = 0; j < lanes; j += kVector) {
                Lanes best = Splat(PackedKeys::kNone);
                for (int64_t back = 0; back < width; ++back) {
                    int64_t* slot = keys_.data() + SlotBack(back) + j;
                    best = MinOf(best, Load(slot));
                    Store(slot, best);
                }
            }
        } else {
            Key* best = best_.data();
            std::fill(best, best + lanes, Ops::kNone);
            for (int64_t back = 0; back < width; ++back) {
                Key* slot = keys_.data() + SlotBack(back);
                for (std::size_t j = 0; j < lanes; ++j) {
                    best[j] = Least<Ops>(best[j], slot[j]);
                    slot[j] = best[j];
                }
            }
        }
    }

    // The new keys f_ go to the next virtual position: its key, and its head from the slot before
    // unless a block starts here. At a block's end every slot of the block takes its tail, leftward.
    template <bool kAvx512>
    [[gnu::always_inline]] inline void Push() {
        if (width_ == 0) {
            return;
        }
        const std::size_t lanes = JP_;
        const Key* f = f_.data();
        Key* key = keys_.data() + SlotBack(0);
        std::copy(f, f + lanes, key);
        Key* head = heads_.data() + SlotBack(0);
        if (phase_ == 0) {
            std::copy(f, f + lanes, head);
        } else {
            LeastOfLanes<kAvx512>(head, heads_.data() + SlotBack(1), f, lanes);
        }
        if (phase_ == width_ - 1) {
            Tails<kAvx512>();
        }
        phase_ = phase_ + 1 == width_ ? 0 : phase_ + 1;
        slot_ = slot_ + 1 == slots_ ? 0 : slot_ + 1;
    }

    const SeriesTask& task_;
    const Shape& shape_;
    LetterCosts& costs_;
    Ops ops_;
    DivisionProgress* progress_;
    int64_t* totals_;  // every position's totals [n][state], when the margins ask for them
    int32_t A_;
    int32_t AP_;
    int32_t G_;
    int32_t Gb_;
    std::size_t JP_;
    std::size_t rowCells_;
    int32_t lastRow_;
    int64_t width_;
    int64_t history_;
    int64_t slots_;
    int64_t span_;  // a cell's codes of an opening start here: 1 + distance - TMin + span
    bool tieOpens_;
    int64_t add_;
    int64_t phase_ = 0;
    int64_t slot_ = 0;  // the ring's slot of the next virtual position to push
    // [n][state cells of every group, then first and second letters of each group before]
    LargeArray<Cell> cells_;
    std::vector<Key> keys_;   // [slot][lane]: a key, or once its block is complete its tail
    std::vector<Key> heads_;  // [slot][lane]: least key from its block's start up to it
    std::vector<Key> w_;
    std::vector<Key> f_;
    std::vector<Key> best_;
    std::vector<int64_t> code_;
    std::vector<int64_t> rowCosts_;  // [position of a chunk][letter lane]
    std::vector<Key> first_;
    std::vector<Key> second_;
    std::vector<int64_t> firstLetter_;
    std::vector<int64_t> secondLetter_;
    Key last_ = Ops::kNone;
    int32_t lastState_ = -1;
};

// The rows compiled once more for each wider instruction set the kernel switch offers, with
// everything they call inlined, so the loops over the lanes run in its registers. The arithmetic
// is integer only: every set gives the same totals and cells.
template <class Fill>
void RowsPortable(Fill& fill, int32_t from, int32_t to, int32_t row0) {
    fill.template Rows<false>(from, to, row0);
}
#if defined(__x86_64__) && defined(__GNUC__)
template <class Fill>
[[gnu::target("avx2")]] void RowsAvx2(Fill& fill, int32_t from, int32_t to, int32_t row0) {
    fill.template Rows<false>(from, to, row0);
}
template <class Fill>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void RowsAvx512(Fill& fill, int32_t from, int32_t to,
                                                                      int32_t row0) {
    fill.template Rows<true>(from, to, row0);
}
#endif

template <class Ops, class Cell>
void UnknownFill<Ops, Cell>::Run() {
    division::BeginSteps(progress_, kSteps);
    const int64_t rows = int64_t{lastRow_} + 1;
    int64_t step = 0;
    const KernelSet set = ActiveKernelSet();
    for (int32_t n0 = 0; n0 <= lastRow_; n0 += kCostRows) {
        division::CheckCancel(progress_);
        const int32_t n1 = static_cast<int32_t>(std::min<int64_t>(int64_t{n0} + kCostRows - 1, lastRow_));
        costs_.Compute(n0, n1, progress_);
        for (int32_t a = n0; a <= n1;) {
            // Up to the next progress step's last position, or the end of these rows.
            const int64_t stepLast = step < kSteps ? rows * (step + 1) / kSteps - 1 : n1;
            const int32_t b = static_cast<int32_t>(std::clamp<int64_t>(stepLast, a, n1));
#if defined(__x86_64__) && defined(__GNUC__)
            if (set == KernelSet::Avx512) {
                RowsAvx512(*this, a, b, n0);
            } else if (set == KernelSet::Avx2) {
                RowsAvx2(*this, a, b, n0);
            } else {
                RowsPortable(*this, a, b, n0);
            }
#else
            (void)set;
            RowsPortable(*this, a, b, n0);
#endif
            while (step < kSteps && rows * (step + 1) / kSteps - 1 <= b) {
                division::StepDone(progress_);
                ++step;
            }
            a = b + 1;
        }
    }
    for (; step < kSteps; ++step) {
        division::StepDone(progress_);
    }
}

template <class Ops, class Cell>
Chain UnknownFill<Ops, Cell>::Trace(int64_t& cost) const {
    Chain chain;
    cost = kNoValue;
    if (lastState_ < 0) {
        return chain;
    }
    cost = ops_.Value(last_);
    int32_t n = ops_.Position(last_);
    int32_t g = lastState_ / A_;
    int32_t a = lastState_ - g * A_;
    for (;;) {
        chain.Positions.push_back(n);
        chain.States.push_back(g * A_ + a);
        const Cell* row = &cells_[At(n) * rowCells_];
        const int64_t cell = row[At(g) * At(A_) + At(a)];
        if (cell == 0) {
            break;
        }
        int64_t code = cell - 1;
        if (code >= span_) {
            code -= span_;
            const int32_t before = shape_.Free ? 0 : g - 1;
            const Cell* letters = row + At(G_) * At(A_) + 2 * At(before);
            a = a == static_cast<int32_t>(letters[0]) ? letters[1] : letters[0];
            g = before;
        }
        n = static_cast<int32_t>(int64_t{n} - task_.TMin - code);
    }
    std::reverse(chain.Positions.begin(), chain.Positions.end());
    std::reverse(chain.States.begin(), chain.States.end());
    return chain;
}

/** The largest value a cell holds: a code on these distances, or a letter. */
long double LargestCode(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters) {
    const long double span = static_cast<long double>(std::max<int64_t>(WindowWidth(tMin, tMax, lastRow), 1));
    return std::max(2 * span, static_cast<long double>(letters - 1));
}

}  // namespace

int UnknownCellBytes(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters) {
    const long double largest = LargestCode(tMin, tMax, lastRow, letters);
    return largest <= 255 ? 1 : largest <= 65535 ? 2 : largest <= 4294967295.0L ? 4 : 0;
}

long double UnknownFillBytes(int64_t tMin, int64_t tMax, int64_t lastRow, int64_t letters, int64_t groups, bool free,
                             long double keyBytes) {
    if (lastRow < 0) {
        return 0;
    }
    const int cellBytes = UnknownCellBytes(tMin, tMax, lastRow, letters);
    if (cellBytes == 0) {
        return HUGE_VALL;
    }
    const long double padded = PaddedLetters(static_cast<int32_t>(std::min<int64_t>(letters, 1 << 30)));
    const long double lanes = padded * static_cast<long double>(groups);
    const long double before = GroupsBefore(free, static_cast<int32_t>(std::min<int64_t>(groups, 1 << 30)));
    const long double width = static_cast<long double>(WindowWidth(tMin, tMax, lastRow));
    const long double slots = width > 0 ? static_cast<long double>(History(tMin, tMax, lastRow)) + 1 : 0;
    const long double rowCells = static_cast<long double>(letters) * static_cast<long double>(groups) + 2 * before;
    const long double rows = static_cast<long double>(lastRow) + 1;
    const long double cells = LargeArray<uint8_t>::BytesFor((rows * rowCells + kLanes) * cellBytes);
    // The ring's keys and heads, four rows of lanes, the costs of a chunk and the best of each group before.
    return cells + (2 * slots + 4) * lanes * keyBytes + lanes * sizeof(int64_t) + kChunk * padded * sizeof(int64_t) +
           before * (2 * keyBytes + 2 * sizeof(int64_t)) + 8 * 64;
}

Chain FillUnknown(const SeriesTask& task, const Shape& shape, LetterCosts& costs, long double largestTotal,
                  DivisionProgress* progress, int64_t& cost, int64_t* totals) {
    const int32_t lastRow = static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
    const int cellBytes = UnknownCellBytes(task.TMin, task.TMax, lastRow, shape.Letters);
    if (cellBytes == 0) {
        throw std::bad_alloc();
    }
    const int shift = std::max(1, static_cast<int>(std::bit_width(static_cast<uint32_t>(std::max(lastRow, 1)))));
    const bool packs = largestTotal < std::ldexp(1.0L, 61 - shift);
    Chain chain;
    const auto run = [&](auto ops, auto cell) {
        UnknownFill<decltype(ops), decltype(cell)> fill(task, shape, costs, ops, progress, totals);
        fill.Run();
        chain = fill.Trace(cost);
    };
    const auto withCell = [&](auto ops) {
        cellBytes == 1 ? run(ops, uint8_t{}) : cellBytes == 2 ? run(ops, uint16_t{}) : run(ops, uint32_t{});
    };
    if (packs) {
        withCell(PackedKeys{shift});
    } else {
        withCell(WideKeys{});
    }
    return chain;
}

}  // namespace quorvane::recognize
