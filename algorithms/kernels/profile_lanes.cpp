// The certainty's rows (see algorithms/kernels/profile_lanes.h). Each body is written once over a
// set's operations on a few 64-bit lanes: one at a time in plain integers for the portable set,
// four in AVX2 registers, eight in AVX-512 ones with masks in mask registers; the active kernel
// set chooses. Every set gives the same values.

#include "algorithms/kernels/profile_lanes.h"

#include <algorithm>

#include "core/kernel_set.h"
#include "algorithms/kernels/profile_ops.h"
#include "algorithms/sets.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quorvane::profile_lanes {
namespace {

#define QUORVANE_KERNEL [[gnu::always_inline]] inline

// Lanes of an AVX-512 register.
[[maybe_unused]] constexpr int32_t kWide = 8;

// Rows a layer of the cost by count pushes ahead of its windows.
constexpr int64_t kAhead = 8;

QUORVANE_KERNEL int64_t Width(const View& v) {
    return std::max(int64_t{v.TMax} - v.TMin + 1, int64_t{1});
}

// Rows back to a window's first: TMax, or TMin when the window is cut to one row.
QUORVANE_KERNEL int64_t Reach(const View& v) {
    return int64_t{v.TMin} + Width(v) - 1;
}

QUORVANE_KERNEL int64_t Stride(const View& v) {
    return int64_t{v.Lanes} + kRowLead;
}

QUORVANE_KERNEL int64_t* RowOf(int64_t* base, const View& v, const Ring& ring, int64_t index) {
    return base + static_cast<int64_t>(static_cast<std::size_t>(index) & ring.Mask) * Stride(v) + kRowLead;
}

QUORVANE_KERNEL bool Holds(Span s, int32_t n) {
    return n >= s.From && n <= s.To;
}

// The lanes a set's loops go over: the series in whole registers of the set. The lanes past them
// are never written, so they keep the kNoValue the rings and rows start with.
template <class Ops>
QUORVANE_KERNEL int32_t Used(const View& v) {
    return (v.S + Ops::Width - 1) / Ops::Width * Ops::Width;
}

// Pushes lanes k..k + Width - 1 of a row at a ring index: the slot's key (`keys`), and its head (`heads`)
// from the slot before (`before`) unless a block starts here.
template <class Ops>
QUORVANE_KERNEL void PushLanes(int64_t* keys, int64_t* heads, const int64_t* before, bool starts, typename Ops::V x) {
    Ops::Store(keys, x);
    Ops::Store(heads, starts ? x : Ops::Min(Ops::Load(before), x));
}

// After a row's lanes are pushed at ring index `index`: at a block's end, every slot of the block
// gets its tail, leftward.
template <class Ops>
QUORVANE_KERNEL void EndPush(const View& v, Ring& ring, int64_t index) {
    const int64_t width = Width(v);
    if (ring.Phase == width - 1) {
        for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
            typename Ops::V best = Ops::Splat(kNoValue);
            for (int64_t back = 0; back < width; ++back) {
                int64_t* slot = RowOf(ring.Keys, v, ring, index - back) + k;
                best = Ops::Min(best, Ops::Load(slot));
                Ops::Store(slot, best);
            }
        }
    }
    ring.Phase = ring.Phase + 1 == width ? 0 : ring.Phase + 1;
}

// The lanes whose Lo is at most n, from `c` lanes at a neighbouring position: Lo never falls from
// lane to lane, so they are the first ones.
QUORVANE_KERNEL int32_t Reached(const View& v, int32_t n, int32_t c) {
    while (c < v.S && v.Lo[c] <= n) {
        ++c;
    }
    while (c > 0 && v.Lo[c - 1] > n) {
        --c;
    }
    return c;
}

// Admissibility of positions n..n + count - 1, in a loop of its own that vectorizes.
QUORVANE_KERNEL void Admitted(const View& v, int32_t n, int32_t count, bool* admitted) {
    for (int32_t i = 0; i < count; ++i) {
        admitted[i] = IsAdmissiblePosition(n + i, v.AMin, v.AMid, v.BMid, v.BMax, v.TMin, v.TMax);
    }
}

constexpr int32_t kRun = 256;

// Series 1 at an admissible n from `before`, the least F of its own predecessors.
QUORVANE_KERNEL int64_t SeriesOne(const View& v, int32_t n, int64_t g, int64_t before) {
    if (Holds(v.First, n)) {
        return g;
    }
    if (Holds(v.Either, n)) {
        // A chain costing exactly 0 so far is as good as none: either way the sum is g.
        return g + (before != kNoValue && before <= 0 ? before : 0);
    }
    if (Holds(v.Next, n)) {
        return before == kNoValue ? kNoValue : g + before;
    }
    return kNoValue;
}

template <class Ops>
QUORVANE_KERNEL void PushPredecessorsBody(const View& view, Ring& shared, const int64_t* f, int32_t from, int32_t to,
                                          int64_t index) {
    // Copies the compiler knows no store of the rows can change, so they stay in registers.
    const View v = view;
    Ring ring = shared;
    for (int32_t n = from; n <= to; ++n) {
        const int64_t u = index + (n - from);
        const int64_t* fn = f + int64_t{n - from} * v.Lanes;
        const typename Ops::V mark = Ops::Splat(n);
        int64_t* keys = RowOf(ring.Keys, v, ring, u);
        int64_t* heads = RowOf(ring.Heads, v, ring, u);
        const int64_t* before = RowOf(ring.Heads, v, ring, u - 1);
        for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
            // F as a predecessor: each lane from its Lo on.
            const typename Ops::V x = Ops::Keep(Ops::Load(fn + k), Ops::Ge(mark, Ops::Load(v.Lo + k)));
            PushLanes<Ops>(keys + k, heads + k, before + k, ring.Phase == 0, x);
        }
        EndPush<Ops>(v, ring, u);
    }
    shared.Phase = ring.Phase;
}

// Lanes 1..S - 1 take a fragment at an admissible n <= BMax from their Lo on: the first
// Reached(n) lanes but lane 0, whose own sets decide for it.
template <class Ops>
QUORVANE_KERNEL typename Ops::M Visiting(int32_t k, int32_t visitTo) {
    return Ops::Lanes(1 - k, visitTo - k);
}

template <class Ops>
QUORVANE_KERNEL void ForwardBody(const View& view, Ring& shared, const int64_t* g, int64_t* f, int32_t from, int32_t to,
                                 int64_t index) {
    // Copies the compiler knows no store of the rows can change, so they stay in registers.
    const View v = view;
    Ring ring = shared;
    using V = typename Ops::V;
    bool admitted[kRun];
    int32_t reached = 0;
    for (int32_t n = from; n <= to; ++n) {
        const int32_t i = n - from;
        if (i % kRun == 0) {
            Admitted(v, n, std::min(kRun, to - n + 1), admitted);
        }
        reached = Reached(v, n, reached);
        const int64_t u = index + i;
        const int64_t* tails = RowOf(ring.Keys, v, ring, u - Reach(v));
        const int64_t* heads = RowOf(ring.Heads, v, ring, u - v.TMin);
        const int64_t* gn = g + int64_t{i} * v.Lanes;
        int64_t* fn = f + int64_t{i} * v.Lanes;
        const bool admissible = admitted[i % kRun];
        const int64_t first = admissible ? SeriesOne(v, n, gn[0], std::min(tails[0], heads[0])) : kNoValue;
        // Series 1's F counts as a predecessor from its Lo on; the other lanes' only exist there.
        const int64_t firstKey = n >= v.Lo[0] ? first : kNoValue;
        const int32_t visitTo = admissible && n <= v.BMax ? reached : 0;
        int64_t* keys = RowOf(ring.Keys, v, ring, u);
        int64_t* newHeads = RowOf(ring.Heads, v, ring, u);
        const int64_t* before = RowOf(ring.Heads, v, ring, u - 1);
        const bool starts = ring.Phase == 0;
        for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
            // Opening after the series before (lane k - 1, none left of lane 0) or continuing its own.
            const V best = Ops::Min(Ops::Min(Ops::Load(tails + k - 1), Ops::Load(heads + k - 1)),
                                    Ops::Min(Ops::Load(tails + k), Ops::Load(heads + k)));
            const V value = Ops::Keep(Ops::Plus(Ops::Load(gn + k), best), Visiting<Ops>(k, visitTo));
            const typename Ops::M lane0 = Ops::Lanes(-k, 1 - k);
            Ops::Store(fn + k, Ops::Select(lane0, Ops::Splat(first), value));
            PushLanes<Ops>(keys + k, newHeads + k, before + k, starts, Ops::Select(lane0, Ops::Splat(firstKey), value));
        }
        EndPush<Ops>(v, ring, u);
    }
    shared.Phase = ring.Phase;
}

template <class Ops>
QUORVANE_KERNEL void BackwardBody(const View& view, Ring& shared, const int64_t* g, const int64_t* f, int64_t* profile,
                                  int32_t from, int32_t to, int64_t top) {
    // Copies the compiler knows no store of the rows can change, so they stay in registers.
    const View v = view;
    Ring ring = shared;
    using V = typename Ops::V;
    using M = typename Ops::M;
    bool admitted[kRun];
    int32_t runFrom = to + 1;  // the first position of the run whose admissibility is at hand
    int32_t reached = v.S;
    for (int32_t n = to; n >= from; --n) {
        const int32_t i = n - from;
        if (n < runFrom) {
            runFrom = std::max(from, n - kRun + 1);
            Admitted(v, runFrom, n - runFrom + 1, admitted);
        }
        reached = Reached(v, n, reached);
        const bool admissible = admitted[n - runFrom];
        const int64_t u = top - n;
        const int64_t* tails = RowOf(ring.Keys, v, ring, u - Reach(v));
        const int64_t* heads = RowOf(ring.Heads, v, ring, u - v.TMin);
        const int64_t* gn = g + int64_t{i} * v.Lanes;
        const int64_t* fn = f + int64_t{i} * v.Lanes;
        const bool firstFollows = admissible && (Holds(v.Either, n) || Holds(v.Next, n));
        const int32_t visitTo = admissible && n <= v.BMax ? reached : 0;
        // Below its Lo series 1 has no successor. The other lanes have neither F nor a
        // predecessor there, so what follows them is never read.
        const int32_t successorsFrom = n < v.Lo[0] ? 1 : 0;
        const int32_t endLane = n >= v.BMid && n <= v.BMax ? v.S - 1 : -1;
        V best = Ops::Splat(kNoValue);
        int64_t* after = RowOf(ring.Keys, v, ring, u);
        int64_t* newHeads = RowOf(ring.Heads, v, ring, u);
        const int64_t* before = RowOf(ring.Heads, v, ring, u - 1);
        const bool starts = ring.Phase == 0;
        for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
            // A successor continuing the series or opening the next (lane k + 1, none past the last).
            const V next = Ops::Min(Ops::Min(Ops::Load(tails + k), Ops::Load(heads + k)),
                                    Ops::Min(Ops::Load(tails + k + 1), Ops::Load(heads + k + 1)));
            V rest = Ops::Keep(next, Ops::Lanes(successorsFrom - k, Ops::Width));
            // Or the chain ends here: series S in the last window.
            rest = Ops::Min(rest, Ops::Keep(Ops::Splat(0), Ops::Lanes(endLane - k, endLane - k + 1)));
            best = Ops::Min(best, Ops::Plus(Ops::Load(fn + k), rest));
            const M follows = Ops::Or(Ops::Lanes(firstFollows ? -k : Ops::Width, 1 - k), Visiting<Ops>(k, visitTo));
            PushLanes<Ops>(after + k, newHeads + k, before + k, starts,
                           Ops::Keep(Ops::Plus(Ops::Load(gn + k), rest), follows));
        }
        profile[i] = Ops::Least(best);
        EndPush<Ops>(v, ring, u);
    }
    shared.Phase = ring.Phase;
}

// Pushes row m of a layer of S words a row (`rows` its positions), kNoValue outside them, at ring
// index `index`.
template <class Ops>
QUORVANE_KERNEL void PushLayerRow(const View& v, Ring& ring, const int64_t* layer, Span rows, int64_t m,
                                  int64_t index) {
    const bool inside = m >= rows.From && m <= rows.To;
    const int64_t* row = inside ? layer + (m - rows.From) * v.S : nullptr;
    int64_t* keys = RowOf(ring.Keys, v, ring, index);
    int64_t* heads = RowOf(ring.Heads, v, ring, index);
    const int64_t* before = RowOf(ring.Heads, v, ring, index - 1);
    for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
        const typename Ops::V x = inside ? Ops::LoadFirst(row + k, v.S - k, kNoValue) : Ops::Splat(kNoValue);
        PushLanes<Ops>(keys + k, heads + k, before + k, ring.Phase == 0, x);
    }
    EndPush<Ops>(v, ring, index);
}

template <class Ops>
QUORVANE_KERNEL void LayerBody(const View& view, Ring& shared, const int64_t* g, int64_t gStride, const int64_t* prev,
                               Span prevRows, int64_t* cur, Span rows) {
    const View v = view;
    Ring ring = shared;
    // Every slot a window reads is written here, from the first predecessor of rows.From on. The
    // layer before is known whole, so its rows go in `ahead` rows before a window first
    // reads them: a row read just after its store could not take the stored lanes at an offset
    // of one. The ring keeps more than Reach rows, so `ahead` up to TMin overwrites no slot a
    // window still reads.
    const int64_t ahead = std::clamp<int64_t>(v.TMin, 0, kAhead);
    const int64_t base = int64_t{rows.From} - Reach(v);
    const int64_t last = int64_t{rows.To} - v.TMin;
    // The rows before the layer before's hold no value: their slots are cleared rather than
    // pushed. Blocks count from the first row pushed: a window reaching into the cleared rows
    // ends within that block, whose head holds all it has of values.
    int64_t next = base;
    for (; next < std::min<int64_t>(prevRows.From, last + 1); ++next) {
        int64_t* keys = RowOf(ring.Keys, v, ring, next - base);
        int64_t* heads = RowOf(ring.Heads, v, ring, next - base);
        for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
            Ops::Store(keys + k, Ops::Splat(kNoValue));
            Ops::Store(heads + k, Ops::Splat(kNoValue));
        }
    }
    ring.Phase = 0;
    for (; next < int64_t{rows.From} - v.TMin + ahead && next <= last; ++next) {
        PushLayerRow<Ops>(v, ring, prev, prevRows, next, next - base);
    }
    for (int32_t n = rows.From; n <= rows.To; ++n) {
        for (; next <= std::min(last, int64_t{n} - v.TMin + ahead); ++next) {
            PushLayerRow<Ops>(v, ring, prev, prevRows, next, next - base);
        }
        const int64_t u = n - base;
        const int64_t* tails = RowOf(ring.Keys, v, ring, u - Reach(v));
        const int64_t* heads = RowOf(ring.Heads, v, ring, u - v.TMin);
        const int64_t* gn = g + int64_t{n} * gStride;
        int64_t* out = cur + int64_t{n - rows.From} * v.S;
        for (int32_t k = 0; k < Used<Ops>(v); k += Ops::Width) {
            // Opening series k + 1 after series k, or continuing it: the layer before holds
            // nothing in the series it cannot reach, so no lane needs a bound of its own.
            const typename Ops::V best = Ops::Min(Ops::Min(Ops::Load(tails + k - 1), Ops::Load(heads + k - 1)),
                                                  Ops::Min(Ops::Load(tails + k), Ops::Load(heads + k)));
            Ops::StoreFirst(out + k, v.S - k, Ops::Plus(Ops::LoadFirst(gn + k, v.S - k, 0), best));
        }
    }
    shared.Phase = ring.Phase;
}

// Row by row, so each row's cache lines are written once; the columns are read as S streams.
QUORVANE_KERNEL void TransposeBody(const int64_t* columns, std::size_t stride, int32_t S, int32_t count, int64_t* rows,
                                   int32_t lanes) {
    for (std::size_t n = 0; n < static_cast<std::size_t>(count); ++n) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(S); ++s) {
            rows[n * static_cast<std::size_t>(lanes) + s] = columns[s * stride + n];
        }
    }
}

// The wider sets are built by GCC, which compiles the bodies written once over a set's operations
// into each set's target. Clang (it builds only the fuzzers) refuses vector arguments in a body
// without the set's target, so its builds run the portable rows whichever set is active.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUORVANE_WIDER_KERNEL 1
#define QUORVANE_AVX2 [[gnu::target("avx2")]]
#define QUORVANE_AVX512 [[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]]

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined here.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Eight positions of eight series at a time, turned round in registers: pairs of 64-bit lanes,
// then pairs of 128-bit blocks, then the halves.
QUORVANE_AVX512 void TransposeAvx512(const int64_t* columns, std::size_t stride, int32_t S, int32_t count,
                                     int64_t* rows, int32_t lanes) {
    for (int32_t n0 = 0; n0 < count; n0 += kWide) {
        const __mmask8 positions = Avx512Ops::Lanes(0, count - n0);
        for (int32_t s0 = 0; s0 < S; s0 += kWide) {
            __m512i r[8];
            for (int32_t j = 0; j < 8; ++j) {
                r[j] = s0 + j < S ? _mm512_maskz_loadu_epi64(positions, columns + (s0 + j) * stride + n0)
                                  : _mm512_setzero_si512();
            }
            __m512i t[8];
            for (int32_t j = 0; j < 8; j += 2) {
                t[j] = _mm512_unpacklo_epi64(r[j], r[j + 1]);
                t[j + 1] = _mm512_unpackhi_epi64(r[j], r[j + 1]);
            }
            const __m512i u0 = _mm512_shuffle_i64x2(t[0], t[2], 0x88);
            const __m512i u1 = _mm512_shuffle_i64x2(t[0], t[2], 0xDD);
            const __m512i u2 = _mm512_shuffle_i64x2(t[1], t[3], 0x88);
            const __m512i u3 = _mm512_shuffle_i64x2(t[1], t[3], 0xDD);
            const __m512i u4 = _mm512_shuffle_i64x2(t[4], t[6], 0x88);
            const __m512i u5 = _mm512_shuffle_i64x2(t[4], t[6], 0xDD);
            const __m512i u6 = _mm512_shuffle_i64x2(t[5], t[7], 0x88);
            const __m512i u7 = _mm512_shuffle_i64x2(t[5], t[7], 0xDD);
            const __m512i out[8] = {_mm512_shuffle_i64x2(u0, u4, 0x88), _mm512_shuffle_i64x2(u2, u6, 0x88),
                                    _mm512_shuffle_i64x2(u1, u5, 0x88), _mm512_shuffle_i64x2(u3, u7, 0x88),
                                    _mm512_shuffle_i64x2(u0, u4, 0xDD), _mm512_shuffle_i64x2(u2, u6, 0xDD),
                                    _mm512_shuffle_i64x2(u1, u5, 0xDD), _mm512_shuffle_i64x2(u3, u7, 0xDD)};
            // Whole rows of lanes: the series past S land in the padding, which no pass reads.
            for (int32_t p = 0; p < 8 && n0 + p < count; ++p) {
                _mm512_storeu_si512(rows + static_cast<std::size_t>(n0 + p) * static_cast<std::size_t>(lanes) + s0,
                                    out[p]);
            }
        }
    }
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// One function per pass and kernel set, each the same body compiled for its instructions.
#define QUORVANE_PROFILE_SET(Suffix, Attribute, Ops)                                                                  \
    Attribute void PushPredecessors##Suffix(const View& v, Ring& ring, const int64_t* f, int32_t from, int32_t to,    \
                                            int64_t index) {                                                          \
        PushPredecessorsBody<Ops>(v, ring, f, from, to, index);                                                       \
    }                                                                                                                 \
    Attribute void Forward##Suffix(const View& v, Ring& ring, const int64_t* g, int64_t* f, int32_t from, int32_t to, \
                                   int64_t index) {                                                                   \
        ForwardBody<Ops>(v, ring, g, f, from, to, index);                                                             \
    }                                                                                                                 \
    Attribute void Backward##Suffix(const View& v, Ring& ring, const int64_t* g, const int64_t* f, int64_t* profile,  \
                                    int32_t from, int32_t to, int64_t top) {                                          \
        BackwardBody<Ops>(v, ring, g, f, profile, from, to, top);                                                     \
    }                                                                                                                 \
    Attribute void Layer##Suffix(const View& v, Ring& ring, const int64_t* g, int64_t gStride, const int64_t* prev,   \
                                 Span prevRows, int64_t* cur, Span rows) {                                            \
        LayerBody<Ops>(v, ring, g, gStride, prev, prevRows, cur, rows);                                               \
    }

QUORVANE_PROFILE_SET(Portable, , ScalarOps)

void TransposePortable(const int64_t* columns, std::size_t stride, int32_t S, int32_t count, int64_t* rows,
                       int32_t lanes) {
    TransposeBody(columns, stride, S, count, rows, lanes);
}
#if defined(QUORVANE_WIDER_KERNEL)
QUORVANE_PROFILE_SET(Avx2, QUORVANE_AVX2, Avx2Ops)

QUORVANE_AVX2 void TransposeAvx2(const int64_t* columns, std::size_t stride, int32_t S, int32_t count, int64_t* rows,
                                 int32_t lanes) {
    TransposeBody(columns, stride, S, count, rows, lanes);
}
QUORVANE_PROFILE_SET(Avx512, QUORVANE_AVX512, Avx512Ops)
#endif

}  // namespace

int64_t RingSlots(int32_t reach) {
    int64_t slots = 1;
    while (slots < int64_t{reach} + 1) {
        slots *= 2;
    }
    return slots;
}

long double RingBytes(int32_t reach, int32_t lanes) {
    // Keys and heads, each a lead past the last row, which lane k + 1 of the last lane reads.
    return 2.0L * (static_cast<long double>(RingSlots(reach)) * (lanes + kRowLead) + kRowLead) * sizeof(int64_t);
}

void Restart(const View& v, Ring& ring) {
    const std::size_t words = (ring.Mask + 1) * static_cast<std::size_t>(Stride(v)) + kRowLead;
    std::fill_n(ring.Keys, words, kNoValue);
    std::fill_n(ring.Heads, words, kNoValue);
    ring.Phase = 0;
}

#if defined(QUORVANE_WIDER_KERNEL)
#define QUORVANE_DISPATCH(Name, ...)          \
    switch (ActiveKernelSet()) {              \
        case KernelSet::Avx512:               \
            return Name##Avx512(__VA_ARGS__); \
        case KernelSet::Avx2:                 \
            return Name##Avx2(__VA_ARGS__);   \
        case KernelSet::Portable:             \
            break;                            \
    }                                         \
    return Name##Portable(__VA_ARGS__)
#else
#define QUORVANE_DISPATCH(Name, ...) return Name##Portable(__VA_ARGS__)
#endif

void PushPredecessors(const View& v, Ring& ring, const int64_t* f, int32_t from, int32_t to, int64_t index) {
    QUORVANE_DISPATCH(PushPredecessors, v, ring, f, from, to, index);
}

void Forward(const View& v, Ring& ring, const int64_t* g, int64_t* f, int32_t from, int32_t to, int64_t index) {
    QUORVANE_DISPATCH(Forward, v, ring, g, f, from, to, index);
}

void Backward(const View& v, Ring& ring, const int64_t* g, const int64_t* f, int64_t* profile, int32_t from, int32_t to,
              int64_t top) {
    QUORVANE_DISPATCH(Backward, v, ring, g, f, profile, from, to, top);
}

void Layer(const View& v, Ring& ring, const int64_t* g, int64_t gStride, const int64_t* prev, Span prevRows,
           int64_t* cur, Span rows) {
    QUORVANE_DISPATCH(Layer, v, ring, g, gStride, prev, prevRows, cur, rows);
}

void Transpose(const int64_t* columns, std::size_t stride, int32_t S, int32_t count, int64_t* rows, int32_t lanes) {
    QUORVANE_DISPATCH(Transpose, columns, stride, S, count, rows, lanes);
}

}  // namespace quorvane::profile_lanes
