#include "algorithms/kernels/known_lanes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/kernel_set.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quorvane::known_lanes {
namespace {

// The kernel is written once and compiled twice: for the build's own instruction set and, where
// the compiler can target it, for AVX2, chosen when the processor has it.
#define QUORVANE_KERNEL [[gnu::always_inline]] inline

std::size_t At(int64_t i) {
    return static_cast<std::size_t>(i);
}

// A register's worth of 32-bit lanes, VL of them: a position's P lanes are P / VL registers.
template <class T, int VL>
struct VectorOf {
    typedef T Type __attribute__((vector_size(VL * sizeof(T))));
};

template <class V>
QUORVANE_KERNEL V Load(const void* from) {
    V v;
    std::memcpy(&v, from, sizeof(v));
    return v;
}

// Every lane x.
template <class V, class T>
QUORVANE_KERNEL V Splat(T x) {
    T lanes[sizeof(V) / sizeof(T)];
    for (T& lane : lanes) {
        lane = x;
    }
    return Load<V>(lanes);
}

template <class V>
QUORVANE_KERNEL void Store(void* to, const V& v) {
    std::memcpy(to, &v, sizeof(v));
}

// The low byte (or two) of each 32-bit lane, into cells[0..VL-1]: with GCC one byte shuffle
// instead of a conversion it would do lane by lane; clang (the fuzzing build) converts.
template <int VL, class Cell, class U>
QUORVANE_KERNEL void NarrowInto(Cell* cells, const U& code) {
    if constexpr (sizeof(Cell) == 4) {
        Store(cells, code);
    } else {
#if defined(__clang__)
        Store(cells, __builtin_convertvector(code, typename VectorOf<Cell, VL>::Type));
#else
        using Bytes = typename VectorOf<uint8_t, VL * 4>::Type;
        Bytes pick;
        for (int i = 0; i < VL * 4; ++i) {
            const int lane = i / static_cast<int>(sizeof(Cell));
            const int byte = i % static_cast<int>(sizeof(Cell));
            pick[i] = static_cast<uint8_t>(lane < VL ? lane * 4 + byte : 0);
        }
        const Bytes narrowed = __builtin_shuffle(reinterpret_cast<Bytes>(code), pick);
        std::memcpy(cells, &narrowed, VL * sizeof(Cell));
#endif
    }
}

// Head (from the block's start) and tail (to the block's end) minima of one block, values and
// positions, [offset in block][lane].
struct Block {
    int64_t Index = -1;
    int32_t* HeadValue;
    int32_t* HeadPosition;
    int32_t* TailValue;
    int32_t* TailPosition;
};

// One pass over a block, from `begin` to `end` inclusive in steps of `step`, keeping the least
// value so far and its position; `keepTies` keeps the earlier best on equal values.
template <int P, int VL, bool KeepTies>
QUORVANE_KERNEL void ScanBlock(const LayerView& v, int32_t start, int32_t begin, int32_t end, int32_t step,
                               int32_t* outValue, int32_t* outPosition) {
    using V = typename VectorOf<int32_t, VL>::Type;
    constexpr int R = P / VL;
    alignas(64) int32_t none[P];
    for (int l = 0; l < P; ++l) {
        none[l] = kMissing;
    }
    const auto row = [&](int32_t i) {
        // A position outside Omega(k-1) holds no value, as in the full table.
        return i >= v.PreviousFrom && i <= v.PreviousTo ? v.Previous + At(i - v.PreviousFrom) * P : none;
    };
    V best[R];
    V where[R];
    const int32_t* first = row(begin);
    for (int r = 0; r < R; ++r) {
        best[r] = Load<V>(first + r * VL);
        where[r] = Splat<V>(begin);
    }
    for (int32_t i = begin;;) {
        for (int r = 0; r < R; ++r) {
            Store(outValue + At(i - start) * P + r * VL, best[r]);
            Store(outPosition + At(i - start) * P + r * VL, where[r]);
        }
        if (i == end) {
            break;
        }
        i += step;
        const int32_t* values = row(i);
        for (int r = 0; r < R; ++r) {
            const V x = Load<V>(values + r * VL);
            // Going right, only a strictly smaller value moves the best; going left, an equal
            // one does too, since it lies further left.
            const V take = KeepTies ? x < best[r] : x <= best[r];
            best[r] = take ? x : best[r];
            where[r] = take ? Splat<V>(i) : where[r];
        }
    }
}

template <int P, int VL>
QUORVANE_KERNEL void BuildBlock(const LayerView& v, int64_t index, Block& block) {
    const int32_t start = v.First + static_cast<int32_t>(index * v.Width);
    const int32_t stop = static_cast<int32_t>(std::min<int64_t>(v.Last, int64_t{start} + v.Width - 1));
    ScanBlock<P, VL, true>(v, start, start, stop, 1, block.HeadValue, block.HeadPosition);
    ScanBlock<P, VL, false>(v, start, stop, start, -1, block.TailValue, block.TailPosition);
    block.Index = index;
}

template <int P, int VL>
QUORVANE_KERNEL const Block& BlockAt(const LayerView& v, int64_t index, Block (&blocks)[2]) {
    Block& block = blocks[index & 1];
    if (block.Index != index) {
        BuildBlock<P, VL>(v, index, block);
    }
    return block;
}

// Where a window's end lies: its block and its offset in that block, followed row by row.
struct BlockCursor {
    int64_t Index;
    int32_t Offset;

    BlockCursor(int32_t at, const LayerView& v)
        : Index((at - v.First) / v.Width), Offset(static_cast<int32_t>((at - v.First) % v.Width)) {}
    // The ends of the windows move by at most one position from row to row.
    void MoveBy(int32_t step, int32_t width) {
        Offset += step;
        if (Offset == width) {
            Offset = 0;
            ++Index;
        }
    }
};

// The least value over the window lo..hi of a row in every lane, into lanes 1..P of a minima row
// whose lanes 0 and P + 1 hold no value (the series beside the band).
template <int P, int VL>
QUORVANE_KERNEL void WindowMinima(const LayerView& v, const BlockCursor& lo, const BlockCursor& hi, Block (&blocks)[2],
                                  int32_t* value, int32_t* position) {
    using V = typename VectorOf<int32_t, VL>::Type;
    const Block& left = BlockAt<P, VL>(v, lo.Index, blocks);
    value[0] = kMissing;
    position[0] = 0;
    value[P + 1] = kMissing;
    position[P + 1] = 0;
    if (lo.Index == hi.Index) {
        // A window inside one block starts at the block (cut by the set's first position) or ends
        // with it (the last block ends at the set's last position).
        const bool head = lo.Offset == 0;
        const std::size_t at = At(head ? hi.Offset : lo.Offset) * P;
        std::memcpy(value + 1, (head ? left.HeadValue : left.TailValue) + at, P * sizeof(int32_t));
        std::memcpy(position + 1, (head ? left.HeadPosition : left.TailPosition) + at, P * sizeof(int32_t));
        return;
    }
    const Block& right = BlockAt<P, VL>(v, hi.Index, blocks);
    const std::size_t tailAt = At(lo.Offset) * P;
    const std::size_t headAt = At(hi.Offset) * P;
    for (int r = 0; r < P / VL; ++r) {
        const V tailValue = Load<V>(left.TailValue + tailAt + r * VL);
        const V headValue = Load<V>(right.HeadValue + headAt + r * VL);
        const V tail = tailValue <= headValue;  // the tail's positions come first
        Store(value + 1 + r * VL, tail ? tailValue : headValue);
        Store(position + 1 + r * VL,
              tail ? Load<V>(left.TailPosition + tailAt + r * VL) : Load<V>(right.HeadPosition + headAt + r * VL));
    }
}

// Series s of layer k takes series s - 1 of layer k - 1 (opening) when that is strictly cheaper
// than series s (continuing), so a tie continues; series k can only open.
template <int P, int VL, class Cell>
QUORVANE_KERNEL void CombineRow(const LayerView& v, int32_t n, const int32_t* value, const int32_t* position,
                                bool whole, Cell* trace) {
    using V = typename VectorOf<int32_t, VL>::Type;
    using U = typename VectorOf<uint32_t, VL>::Type;
    const uint32_t* costs = v.Costs + At(n - v.CostFrom) * v.CostStride + At(v.BandLo - 1);
    int32_t* totals = v.Totals + At(n - v.From) * P;
    const U back = Splat<U>(static_cast<uint32_t>(n - v.TMin));
    alignas(64) Cell cells[P];
    for (int r = 0; r < P / VL; ++r) {
        V lane;
        for (int l = 0; l < VL; ++l) {
            lane[l] = r * VL + l;
        }
        const int32_t* open = value + v.Shift + r * VL;
        const int32_t* openAt = position + v.Shift + r * VL;
        const V openValue = Load<V>(open);
        const V stayValue = Load<V>(open + 1);
        const V opens = (openValue < stayValue) | (lane == v.OpensAlways);
        const V taken = opens ? openValue : stayValue;
        const V from = opens ? Load<V>(openAt) : Load<V>(openAt + 1);
        // Unsigned, so that the sum beside a missing value wraps instead of overflowing.
        const V sum = reinterpret_cast<V>(reinterpret_cast<U>(taken) + Load<U>(costs + r * VL));
        Store(totals + r * VL, taken == kMissing ? Splat<V>(kMissing) : sum);
        const U code = 1 + 2 * (back - reinterpret_cast<U>(from)) + (reinterpret_cast<U>(opens) & 1);
        NarrowInto<VL>(cells + r * VL, code);
    }
    if (whole) {
        // The padding lanes' cells fall on the next positions' cells, which are written after them.
        std::memcpy(trace, cells, sizeof(cells));
    } else {
        std::memcpy(trace, cells, At(v.Band) * sizeof(Cell));
    }
}

template <int P, int VL, class Cell>
QUORVANE_KERNEL void FillRowsBody(const LayerView& v, int32_t a, int32_t b, int32_t* scratch) {
    const std::size_t blockValues = At(v.Width) * P;
    Block blocks[2];
    for (Block& block : blocks) {
        block.HeadValue = scratch;
        block.HeadPosition = scratch + blockValues;
        block.TailValue = scratch + 2 * blockValues;
        block.TailPosition = scratch + 3 * blockValues;
        scratch += 4 * blockValues;
    }
    int32_t* minValue = scratch;
    int32_t* minPosition = scratch + At(kBatchRows) * (P + 2);
    Cell* trace = static_cast<Cell*>(v.Trace);
    // Cells past this one belong to rows of other calls.
    const std::size_t traceEnd = At(b - v.From + 1) * At(v.Band);
    const auto lowest = [&](int32_t n) {
        return static_cast<int32_t>(std::max<int64_t>(v.GammaLo, int64_t{n} - v.TMax));
    };
    const auto highest = [&](int32_t n) {
        return static_cast<int32_t>(std::min<int64_t>(v.GammaHi, int64_t{n} - v.TMin));
    };
    BlockCursor lo(lowest(a), v);
    BlockCursor hi(highest(a), v);
    for (int32_t start = a; start <= b; start += kBatchRows) {
        const int32_t stop = std::min(b, start + kBatchRows - 1);
        for (int32_t n = start; n <= stop; ++n) {
            assert(lo.Index * v.Width + lo.Offset == lowest(n) - v.First);
            assert(hi.Index * v.Width + hi.Offset == highest(n) - v.First);
            WindowMinima<P, VL>(v, lo, hi, blocks, minValue + At(n - start) * (P + 2),
                                minPosition + At(n - start) * (P + 2));
            lo.MoveBy(lowest(n + 1) - lowest(n), v.Width);
            hi.MoveBy(highest(n + 1) - highest(n), v.Width);
        }
        for (int32_t n = start; n <= stop; ++n) {
            const std::size_t cell = At(n - v.From) * At(v.Band);
            CombineRow<P, VL, Cell>(v, n, minValue + At(n - start) * (P + 2), minPosition + At(n - start) * (P + 2),
                                    cell + P <= traceEnd, trace + cell);
        }
    }
}

template <int P, class Cell>
void FillRowsPortable(const LayerView& v, int32_t a, int32_t b, int32_t* scratch) {
    FillRowsBody<P, 4, Cell>(v, a, b, scratch);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUORVANE_WIDER_KERNEL 1
template <int P, class Cell>
[[gnu::target("avx2")]] void FillRowsAvx2(const LayerView& v, int32_t a, int32_t b, int32_t* scratch) {
    FillRowsBody<P, (P < 8 ? P : 8), Cell>(v, a, b, scratch);
}

#define QUORVANE_AVX512 [[gnu::target("avx512f,avx512vl,avx512bw"), gnu::always_inline]] inline

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined here.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The same rows in AVX-512 registers of sixteen lanes, written with intrinsics: GCC 12 turns the
// vector types' comparisons of 512 bits into lane-by-lane code. A position's range minima stay in
// registers from the blocks to its totals and cells, and the series before each lane (for the
// opening value) are the registers' lanes moved by one.
template <int P>
struct Avx512Rows {
    static_assert(P % 16 == 0);
    static constexpr int R = P / 16;

    QUORVANE_AVX512 static __m512i Load(const void* p) { return _mm512_loadu_si512(p); }
    QUORVANE_AVX512 static void Put(void* p, __m512i x) { _mm512_storeu_si512(p, x); }

    // Register r of row i of layer k-1; a position outside Omega(k-1) holds no value, as in the full table.
    QUORVANE_AVX512 static __m512i RowAt(const LayerView& v, int32_t i, int r, __m512i missing) {
        return i >= v.PreviousFrom && i <= v.PreviousTo
                   ? Load(v.Previous + static_cast<std::size_t>(i - v.PreviousFrom) * P + r * 16)
                   : missing;
    }

    // As ScanBlock: `KeepTies` keeps the earlier best on equal values.
    template <bool KeepTies>
    QUORVANE_AVX512 static void Scan(const LayerView& v, int32_t start, int32_t begin, int32_t end, int32_t step,
                                     int32_t* outValue, int32_t* outPosition) {
        const __m512i missing = _mm512_set1_epi32(kMissing);
        __m512i best[R];
        __m512i where[R];
        for (int r = 0; r < R; ++r) {
            best[r] = RowAt(v, begin, r, missing);
            where[r] = _mm512_set1_epi32(begin);
        }
        for (int32_t i = begin;;) {
            for (int r = 0; r < R; ++r) {
                Put(outValue + At(i - start) * P + r * 16, best[r]);
                Put(outPosition + At(i - start) * P + r * 16, where[r]);
            }
            if (i == end) {
                break;
            }
            i += step;
            const __m512i at = _mm512_set1_epi32(i);
            for (int r = 0; r < R; ++r) {
                // The least value is a minimum, whose result the next step waits for; only the
                // position waits for the comparison.
                const __m512i x = RowAt(v, i, r, missing);
                const __mmask16 take =
                    KeepTies ? _mm512_cmplt_epi32_mask(x, best[r]) : _mm512_cmple_epi32_mask(x, best[r]);
                best[r] = _mm512_min_epi32(best[r], x);
                where[r] = _mm512_mask_mov_epi32(where[r], take, at);
            }
        }
    }

    QUORVANE_AVX512 static const Block& BlockOf(const LayerView& v, int64_t index, Block (&blocks)[2]) {
        Block& block = blocks[index & 1];
        if (block.Index != index) {
            const int32_t start = v.First + static_cast<int32_t>(index * v.Width);
            const int32_t stop = static_cast<int32_t>(std::min<int64_t>(v.Last, int64_t{start} + v.Width - 1));
            Scan<true>(v, start, start, stop, 1, block.HeadValue, block.HeadPosition);
            Scan<false>(v, start, stop, start, -1, block.TailValue, block.TailPosition);
            block.Index = index;
        }
        return block;
    }

    // A whole register's cells with a plain store, which the processor takes faster than a
    // narrowing store under a mask.
    template <class Cell>
    QUORVANE_AVX512 static void StoreCells(Cell* to, __m512i code) {
        if constexpr (sizeof(Cell) == 1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm512_cvtepi32_epi8(code));
        } else if constexpr (sizeof(Cell) == 2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm512_cvtepi32_epi16(code));
        } else {
            _mm512_storeu_si512(to, code);
        }
    }
    template <class Cell>
    QUORVANE_AVX512 static void StoreCells(Cell* to, __mmask16 keep, __m512i code) {
        if constexpr (sizeof(Cell) == 1) {
            _mm_mask_storeu_epi8(to, keep, _mm512_cvtepi32_epi8(code));
        } else if constexpr (sizeof(Cell) == 2) {
            _mm256_mask_storeu_epi16(to, keep, _mm512_cvtepi32_epi16(code));
        } else {
            _mm512_mask_storeu_epi32(to, keep, code);
        }
    }

    // The view is copied to a local whose address no store can reach, so its fields stay in
    // registers through the stores of totals and cells (a one-byte cell may alias anything reachable).
    template <class Cell>
    QUORVANE_AVX512 static void Rows(const LayerView& view, int32_t a, int32_t b, int32_t* scratch) {
        const LayerView v = view;
        const std::size_t blockValues = At(v.Width) * P;
        Block blocks[2];
        for (Block& block : blocks) {
            block.HeadValue = scratch;
            block.HeadPosition = scratch + blockValues;
            block.TailValue = scratch + 2 * blockValues;
            block.TailPosition = scratch + 3 * blockValues;
            scratch += 4 * blockValues;
        }
        Cell* trace = static_cast<Cell*>(v.Trace);
        // Cells past this one belong to rows of other calls.
        const std::size_t traceEnd = At(b - v.From + 1) * At(v.Band);
        const auto lowest = [&](int32_t n) {
            return static_cast<int32_t>(std::max<int64_t>(v.GammaLo, int64_t{n} - v.TMax));
        };
        const auto highest = [&](int32_t n) {
            return static_cast<int32_t>(std::min<int64_t>(v.GammaHi, int64_t{n} - v.TMin));
        };
        const __m512i missing = _mm512_set1_epi32(kMissing);
        const __m512i zero = _mm512_setzero_si512();
        const __m512i one = _mm512_set1_epi32(1);
        __mmask16 opensAlways[R];
        __mmask16 band[R];
        for (int r = 0; r < R; ++r) {
            const int32_t lane = v.OpensAlways - r * 16;
            opensAlways[r] = lane >= 0 && lane < 16 ? static_cast<__mmask16>(1u << lane) : __mmask16{0};
            const int32_t kept = std::clamp(v.Band - r * 16, 0, 16);
            band[r] = static_cast<__mmask16>((1u << kept) - 1);
        }
        BlockCursor lo(lowest(a), v);
        BlockCursor hi(highest(a), v);
        for (int32_t n = a; n <= b; ++n) {
            assert(lo.Index * v.Width + lo.Offset == lowest(n) - v.First);
            assert(hi.Index * v.Width + hi.Offset == highest(n) - v.First);
            // The least value of each lane over the window, and its position.
            __m512i m[R];
            __m512i mAt[R];
            const Block& left = BlockOf(v, lo.Index, blocks);
            if (lo.Index == hi.Index) {
                // A window inside one block starts at the block (cut by the set's first position) or
                // ends with it (the last block ends at the set's last position).
                const bool head = lo.Offset == 0;
                const std::size_t at = At(head ? hi.Offset : lo.Offset) * P;
                for (int r = 0; r < R; ++r) {
                    m[r] = Load((head ? left.HeadValue : left.TailValue) + at + r * 16);
                    mAt[r] = Load((head ? left.HeadPosition : left.TailPosition) + at + r * 16);
                }
            } else {
                const Block& right = BlockOf(v, hi.Index, blocks);
                const std::size_t tailAt = At(lo.Offset) * P;
                const std::size_t headAt = At(hi.Offset) * P;
                for (int r = 0; r < R; ++r) {
                    const __m512i tailValue = Load(left.TailValue + tailAt + r * 16);
                    const __m512i headValue = Load(right.HeadValue + headAt + r * 16);
                    const __mmask16 tail = _mm512_cmple_epi32_mask(tailValue, headValue);  // the tail comes first
                    m[r] = _mm512_mask_blend_epi32(tail, headValue, tailValue);
                    mAt[r] = _mm512_mask_blend_epi32(tail, Load(right.HeadPosition + headAt + r * 16),
                                                     Load(left.TailPosition + tailAt + r * 16));
                }
            }
            lo.MoveBy(lowest(n + 1) - lowest(n), v.Width);
            hi.MoveBy(highest(n + 1) - highest(n), v.Width);
            const uint32_t* costs = v.Costs + At(n - v.CostFrom) * v.CostStride + At(v.BandLo - 1);
            int32_t* totals = v.Totals + At(n - v.From) * P;
            const __m512i back = _mm512_set1_epi32(n - v.TMin);
            const std::size_t cell = At(n - v.From) * At(v.Band);
            // The padding lanes' cells fall on the next positions' cells, which are written after them.
            const bool whole = cell + P <= traceEnd;
            for (int r = 0; r < R; ++r) {
                // Lane l opens from series l - 1 + Shift of the layer before and continues l + Shift;
                // beside the band there is no value (and position 0).
                __m512i openValue, stayValue, openAt, stayAt;
                if (v.Shift == 0) {
                    openValue = _mm512_alignr_epi32(m[r], r > 0 ? m[r - 1] : missing, 15);
                    openAt = _mm512_alignr_epi32(mAt[r], r > 0 ? mAt[r - 1] : zero, 15);
                    stayValue = m[r];
                    stayAt = mAt[r];
                } else {
                    openValue = m[r];
                    openAt = mAt[r];
                    stayValue = _mm512_alignr_epi32(r + 1 < R ? m[r + 1] : missing, m[r], 1);
                    stayAt = _mm512_alignr_epi32(r + 1 < R ? mAt[r + 1] : zero, mAt[r], 1);
                }
                const __mmask16 opens =
                    static_cast<__mmask16>(_mm512_cmplt_epi32_mask(openValue, stayValue) | opensAlways[r]);
                const __m512i taken = _mm512_mask_blend_epi32(opens, stayValue, openValue);
                const __m512i from = _mm512_mask_blend_epi32(opens, stayAt, openAt);
                // Beside a missing value the sum wraps, and the missing value is kept instead.
                const __m512i sum = _mm512_add_epi32(taken, Load(costs + r * 16));
                Put(totals + r * 16, _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(taken, missing), sum, missing));
                const __m512i twice = _mm512_slli_epi32(_mm512_sub_epi32(back, from), 1);
                const __m512i code =
                    _mm512_mask_add_epi32(_mm512_add_epi32(twice, one), opens, _mm512_add_epi32(twice, one), one);
                if (whole) {
                    StoreCells(trace + cell + r * 16, code);
                } else {
                    StoreCells(trace + cell + r * 16, band[r], code);
                }
            }
        }
    }
};

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <int P, class Cell>
[[gnu::target("avx512f,avx512vl,avx512bw")]] void FillRowsAvx512(const LayerView& v, int32_t a, int32_t b,
                                                                 int32_t* scratch) {
    Avx512Rows<P>::template Rows<Cell>(v, a, b, scratch);
}
#endif

template <int P, class Cell>
void FillRows(const LayerView& v, int32_t a, int32_t b, int32_t* scratch, bool portable) {
#if defined(QUORVANE_WIDER_KERNEL)
    if constexpr (P >= 16) {
        if (!portable && ActiveKernelSet() == KernelSet::Avx512) {
            FillRowsAvx512<P, Cell>(v, a, b, scratch);
            return;
        }
    }
    if (!portable && HasWiderKernel()) {
        FillRowsAvx2<P, Cell>(v, a, b, scratch);
        return;
    }
#endif
    (void)portable;
    FillRowsPortable<P, Cell>(v, a, b, scratch);
}

template <class Cell>
void FillRowsOf(int32_t lanes, const LayerView& v, int32_t a, int32_t b, int32_t* scratch, bool portable) {
    switch (lanes) {
        case 4:
            return FillRows<4, Cell>(v, a, b, scratch, portable);
        case 8:
            return FillRows<8, Cell>(v, a, b, scratch, portable);
        case 16:
            return FillRows<16, Cell>(v, a, b, scratch, portable);
        default:
            assert(lanes == 32);
            return FillRows<32, Cell>(v, a, b, scratch, portable);
    }
}

}  // namespace

bool HasWiderKernel() {
#if defined(QUORVANE_WIDER_KERNEL)
    return ActiveKernelSet() >= KernelSet::Avx2;
#else
    return false;
#endif
}

void FillLaneRows(int32_t lanes, int cellBytes, const LayerView& view, int32_t a, int32_t b, int32_t* scratch,
                  bool portable) {
    if (a > b) {
        return;
    }
    switch (cellBytes) {
        case 1:
            return FillRowsOf<uint8_t>(lanes, view, a, b, scratch, portable);
        case 2:
            return FillRowsOf<uint16_t>(lanes, view, a, b, scratch, portable);
        default:
            return FillRowsOf<uint32_t>(lanes, view, a, b, scratch, portable);
    }
}

}  // namespace quorvane::known_lanes
