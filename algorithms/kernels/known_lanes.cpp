#include "algorithms/kernels/known_lanes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/kernel_set.h"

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
#endif

template <int P, class Cell>
void FillRows(const LayerView& v, int32_t a, int32_t b, int32_t* scratch, bool portable) {
#if defined(QUORVANE_WIDER_KERNEL)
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
