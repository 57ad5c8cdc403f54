// The unknown-count division's position loop over packed keys (see algorithms/unknown_lanes.h).
// The body is written once over plain arrays of the S series; it is compiled for the build's own
// instructions and, on x86-64, for AVX2 and AVX-512, chosen when the processor has them.

#include "algorithms/unknown_lanes.h"

#include <algorithm>
#include <cassert>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quorvane::unknown_lanes {
namespace {

#define QUORVANE_KERNEL [[gnu::always_inline]] inline

constexpr int64_t kMissing = kNoValue;

// Pushes the new keys of a position: each slot's key, and its head from the slot before unless
// a block starts here. At a block's end, every slot of the block gets its tail, leftward.
QUORVANE_KERNEL void PushPlain(View& v, int64_t u, const int64_t* value) {
    const int32_t S = v.S;
    int64_t* keys = v.Keys + (static_cast<std::size_t>(u) & v.RingMask) * static_cast<std::size_t>(S);
    int64_t* heads = v.Heads + (static_cast<std::size_t>(u) & v.RingMask) * static_cast<std::size_t>(S);
    if (v.Phase == 0) {
        for (int32_t k = 0; k < S; ++k) {
            keys[k] = value[k];
            heads[k] = value[k];
        }
    } else {
        const int64_t* before = v.Heads + (static_cast<std::size_t>(u - 1) & v.RingMask) * static_cast<std::size_t>(S);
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
            int64_t* slot = v.Keys + (static_cast<std::size_t>(u - back) & v.RingMask) * static_cast<std::size_t>(S);
            for (int32_t k = 0; k < S; ++k) {
                best[k] = std::min(best[k], slot[k]);
                slot[k] = best[k];
            }
        }
    }
    v.Phase = v.Phase + 1 == v.Width ? 0 : v.Phase + 1;
}

// What the series s >= 2 of one position read and write.
struct SeriesRow {
    const int64_t* Tails;  // the ring's least keys of the window's first block, per series
    const int64_t* Heads;  // and of its second
    const int64_t* Costs;  // series k + 1's local cost at Costs[k * CostStride]
    std::size_t CostStride;
    const int64_t* CellFrom;
    const int64_t* CellTo;
    int64_t PosMask;
    int Shift;
    int64_t Mark;    // the position
    int64_t Offset;  // the position - TMin
    int64_t Admit;   // all ones when the position is admissible
    int32_t S;
    int64_t* Value;  // the new keys, [k]
    int64_t* Code;   // the traceback codes, [k]
};

// The series in plain loops the compiler may vectorize: masks of all ones or zeros instead of
// branches.
struct PlainLanes {
    // Series s >= 2 open after series s - 1's best or continue their own, strictly better only,
    // so a tie opens the series.
    QUORVANE_KERNEL static void Series(const SeriesRow& r) {
        const int64_t* __restrict tails = r.Tails;
        const int64_t* __restrict heads = r.Heads;
        const int64_t* __restrict costs = r.Costs;
        const int64_t* __restrict cellFrom = r.CellFrom;
        const int64_t* __restrict cellTo = r.CellTo;
        int64_t* __restrict value = r.Value;
        int64_t* __restrict code = r.Code;
        const int64_t posMask = r.PosMask;
        for (int32_t k = 1; k < r.S; ++k) {
            const int64_t open = std::min(tails[k - 1], heads[k - 1]);
            const int64_t own = std::min(tails[k], heads[k]);
            const int64_t continues = -static_cast<int64_t>((own | posMask) < (open | posMask));
            const int64_t from = (own & continues) | (open & ~continues);
            const int64_t g = costs[static_cast<std::size_t>(k) * r.CostStride];
            const int64_t active = r.Admit & -static_cast<int64_t>(r.Mark >= cellFrom[k]) &
                                   -static_cast<int64_t>(r.Mark <= cellTo[k]) & -static_cast<int64_t>(from != kMissing);
            const int64_t gKey = static_cast<int64_t>(static_cast<uint64_t>(g) << r.Shift);
            value[k] = (((from & ~posMask) + gKey + r.Mark) & active) | (kMissing & ~active);
            // Opens is 1 and Continues 0: 1 + continues.
            code[k] = (1 + 2 * (r.Offset - (from & posMask)) + 1 + continues) & active;
        }
    }

    QUORVANE_KERNEL static void Push(View& v, int64_t u, const int64_t* value) { PushPlain(v, u, value); }
};

QUORVANE_KERNEL void OpenBody(View& v) {
    for (int32_t k = 0; k < v.S; ++k) {
        v.Value[k] = kMissing;
    }
    for (int64_t u = 0; u < v.History; ++u) {
        PushPlain(v, u, v.Value);
    }
}

// Series 1 at an admissible n, from the key `stay` of its own window: a chain's first fragment,
// or one following the best of series 1. A chain that costs exactly 0 so far is kept as a
// predecessor. Writes the traceback code (0 for none) and gives the new key.
QUORVANE_KERNEL int64_t SeriesOne(const View& v, int32_t n, int64_t g, int64_t stay, int64_t posMask, int64_t& code) {
    code = 0;
    const int64_t mark = static_cast<int64_t>(static_cast<uint64_t>(n));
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

template <class Cell, class Lanes>
QUORVANE_KERNEL void RowsBody(View& v, Cell* trace, int32_t n0, int32_t n1) {
    const int32_t S = v.S;
    const std::size_t stride = static_cast<std::size_t>(S);
    const int64_t posMask = (int64_t{1} << v.Shift) - 1;
    const double tMin = v.TMin;
    const double tMax = v.TMax;
    int64_t* value = v.Value;
    int64_t* code = v.Code;
    // Admissibility of a run of positions at once, in a loop of its own that vectorizes.
    constexpr int32_t kRun = 256;
    int64_t admitted[kRun];
    for (int32_t n = n0; n <= n1; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - n0);
        if ((n - n0) % kRun == 0) {
            const int32_t end = std::min(n1, n + kRun - 1);
            for (int32_t m = n; m <= end; ++m) {
                admitted[m - n] = AdmissibleFast(m, v.AMin, v.AMid, v.BMid, v.BMax, tMin, tMax) ? -1 : 0;
            }
        }
        const int64_t admit = admitted[(n - n0) % kRun];
        const int64_t u = int64_t{n} + v.History;
        // The window n - TMax..n - TMin is virtual positions n..n + Width - 1: one block's tail
        // and the next block's head. Each series' least key is read from the ring where it is
        // needed, not from an array just written, which the processor could not forward.
        const int64_t* __restrict tails = v.Keys + (static_cast<std::size_t>(n) & v.RingMask) * stride;
        const int64_t* __restrict heads =
            v.Heads + (static_cast<std::size_t>(int64_t{n} + v.Width - 1) & v.RingMask) * stride;
        int64_t first = kMissing;
        {
            int64_t c = 0;
            first = admit != 0 ? SeriesOne(v, n, v.Costs[i], std::min(tails[0], heads[0]), posMask, c) : kMissing;
            trace[v.TraceOffset[0] + n] = static_cast<Cell>(c);
            value[0] = v.KeysOfFirst.Holds(n) ? first : kMissing;
        }
        const int64_t mark = n;
        const int64_t offset = int64_t{n} - v.TMin;
        const SeriesRow row{tails,      heads,    v.Costs + i, static_cast<std::size_t>(v.CostStride),
                            v.CellFrom, v.CellTo, posMask,     v.Shift,
                            mark,       offset,   admit,       S,
                            value,      code};
        Lanes::Series(row);
        const int64_t* __restrict cellFrom = v.CellFrom;
        const int64_t* __restrict cellTo = v.CellTo;
        const int64_t* __restrict codeOf = code;
        {
            const int64_t* __restrict traceOffset = v.TraceOffset;
            for (int32_t k = 1; k < S; ++k) {
                if (mark >= cellFrom[k] && mark <= cellTo[k]) {
                    trace[traceOffset[k] + n] = static_cast<Cell>(codeOf[k]);
                }
            }
        }
        // Series 1's own total, not only where it counts as a predecessor.
        const int64_t lastKey = S == 1 ? first : value[S - 1];
        if (v.LastWindow.Holds(n)) {
            // The window's first position starts it, even without a total; then the least key,
            // which on equal totals keeps the earlier position.
            v.LastKey = n == v.LastWindow.From ? lastKey : std::min(v.LastKey, lastKey);
        }
        Lanes::Push(v, u, value);
    }
}

template <class Cell>
void RowsPortable(View& v, void* trace, int32_t n0, int32_t n1) {
    RowsBody<Cell, PlainLanes>(v, static_cast<Cell*>(trace), n0, n1);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUORVANE_WIDER_KERNEL 1

#define QUORVANE_AVX512 [[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] inline

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The series eight at a time in AVX-512 registers, the last group under a mask. The local costs
// of a position lie a stride apart, one per series, and are gathered.
struct Avx512Lanes {
    QUORVANE_AVX512 static __mmask8 Group(int32_t k, int32_t S) {
        const int32_t left = S - k;
        return left >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << left) - 1);
    }

    QUORVANE_AVX512 static void Series(const SeriesRow& r) {
        const __m512i posMask = _mm512_set1_epi64(r.PosMask);
        const __m512i missing = _mm512_set1_epi64(kMissing);
        const __m512i mark = _mm512_set1_epi64(r.Mark);
        const __m512i offsetPlus2 = _mm512_set1_epi64(r.Offset * 2 + 2);
        const __m512i one = _mm512_set1_epi64(1);
        const __m512i stride = _mm512_set1_epi64(static_cast<int64_t>(r.CostStride));
        const __m512i lane = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
        const __mmask8 admit = r.Admit != 0 ? __mmask8{0xFF} : __mmask8{0};
        for (int32_t k = 1; k < r.S; k += 8) {
            const __mmask8 m = Group(k, r.S);
            const __m512i own =
                _mm512_min_epi64(_mm512_maskz_loadu_epi64(m, r.Tails + k), _mm512_maskz_loadu_epi64(m, r.Heads + k));
            const __m512i open = _mm512_min_epi64(_mm512_maskz_loadu_epi64(m, r.Tails + k - 1),
                                                  _mm512_maskz_loadu_epi64(m, r.Heads + k - 1));
            const __mmask8 continues =
                _mm512_cmplt_epi64_mask(_mm512_or_si512(own, posMask), _mm512_or_si512(open, posMask));
            const __m512i from = _mm512_mask_blend_epi64(continues, open, own);
            const __m512i index = _mm512_mullo_epi64(_mm512_add_epi64(_mm512_set1_epi64(k), lane), stride);
            const __m512i g = _mm512_mask_i64gather_epi64(_mm512_setzero_si512(), m, index, r.Costs, 8);
            const __mmask8 active = m & admit &
                                    _mm512_cmpge_epi64_mask(mark, _mm512_maskz_loadu_epi64(m, r.CellFrom + k)) &
                                    _mm512_cmple_epi64_mask(mark, _mm512_maskz_loadu_epi64(m, r.CellTo + k)) &
                                    _mm512_cmpneq_epi64_mask(from, missing);
            const __m512i key = _mm512_add_epi64(
                _mm512_add_epi64(_mm512_andnot_si512(posMask, from), _mm512_sll_epi64(g, _mm_cvtsi32_si128(r.Shift))),
                mark);
            _mm512_mask_storeu_epi64(r.Value + k, m, _mm512_mask_blend_epi64(active, missing, key));
            // 1 + 2 (offset - predecessor) + (1 for Opens, 0 for Continues).
            const __m512i code = _mm512_mask_sub_epi64(
                _mm512_sub_epi64(offsetPlus2, _mm512_slli_epi64(_mm512_and_si512(from, posMask), 1)), continues,
                _mm512_sub_epi64(offsetPlus2, _mm512_slli_epi64(_mm512_and_si512(from, posMask), 1)), one);
            _mm512_mask_storeu_epi64(r.Code + k, m, _mm512_maskz_mov_epi64(active, code));
        }
    }

    QUORVANE_AVX512 static void Push(View& v, int64_t u, const int64_t* value) {
        const int32_t S = v.S;
        const std::size_t stride = static_cast<std::size_t>(S);
        int64_t* keys = v.Keys + (static_cast<std::size_t>(u) & v.RingMask) * stride;
        int64_t* heads = v.Heads + (static_cast<std::size_t>(u) & v.RingMask) * stride;
        const int64_t* before = v.Heads + (static_cast<std::size_t>(u - 1) & v.RingMask) * stride;
        const bool starts = v.Phase == 0;
        for (int32_t k = 0; k < S; k += 8) {
            const __mmask8 m = Group(k, S);
            const __m512i key = _mm512_maskz_loadu_epi64(m, value + k);
            _mm512_mask_storeu_epi64(keys + k, m, key);
            const __m512i head = starts ? key : _mm512_min_epi64(_mm512_maskz_loadu_epi64(m, before + k), key);
            _mm512_mask_storeu_epi64(heads + k, m, head);
        }
        if (v.Phase == v.Width - 1) {
            for (int32_t k = 0; k < S; k += 8) {
                const __mmask8 m = Group(k, S);
                __m512i best = _mm512_set1_epi64(kMissing);
                for (int64_t back = 0; back < v.Width; ++back) {
                    int64_t* slot = v.Keys + (static_cast<std::size_t>(u - back) & v.RingMask) * stride + k;
                    best = _mm512_min_epi64(best, _mm512_maskz_loadu_epi64(m, slot));
                    _mm512_mask_storeu_epi64(slot, m, best);
                }
            }
        }
        v.Phase = v.Phase + 1 == v.Width ? 0 : v.Phase + 1;
    }
};

#pragma GCC diagnostic pop

template <class Cell>
[[gnu::target("avx2")]] void RowsAvx2(View& v, void* trace, int32_t n0, int32_t n1) {
    RowsBody<Cell, PlainLanes>(v, static_cast<Cell*>(trace), n0, n1);
}

template <class Cell>
[[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] void RowsAvx512(View& v, void* trace, int32_t n0, int32_t n1) {
    RowsBody<Cell, Avx512Lanes>(v, static_cast<Cell*>(trace), n0, n1);
}

bool HaveAvx512() {
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    return have;
}
#endif

template <class Cell>
void Rows(View& v, void* trace, int32_t n0, int32_t n1, bool portable) {
#if defined(QUORVANE_WIDER_KERNEL)
    if (!portable && HaveAvx512()) {
        RowsAvx512<Cell>(v, trace, n0, n1);
        return;
    }
    if (!portable && HasWiderKernel()) {
        RowsAvx2<Cell>(v, trace, n0, n1);
        return;
    }
#endif
    (void)portable;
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

void FillRows(View& v, void* trace, int cellBytes, int32_t n0, int32_t n1, bool portable) {
    switch (cellBytes) {
        case 1:
            return Rows<uint8_t>(v, trace, n0, n1, portable);
        case 2:
            return Rows<uint16_t>(v, trace, n0, n1, portable);
        default:
            assert(cellBytes == 4);
            return Rows<uint32_t>(v, trace, n0, n1, portable);
    }
}

bool HasWiderKernel() {
#if defined(QUORVANE_WIDER_KERNEL)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

}  // namespace quorvane::unknown_lanes
