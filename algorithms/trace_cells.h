#pragma once

#include <cstdint>
#include <limits>

namespace quorvane {

/**
 * How the fragment of a traceback cell joins the fragment before it, in both divisions:
 * Continues when that predecessor belongs to the same series, Opens when the fragment is the first
 * of its series and the predecessor closes the series before. A chain's first fragment has no
 * predecessor and so no step; its cell is empty.
 */
enum class Step : uint8_t { Continues = 0, Opens = 1 };

/**
 * What the traceback of a division keeps per table cell, in one unsigned integer: 0 when the cell
 * has no predecessor, otherwise 1 + 2 * (distance back to the predecessor - TMin) + the step
 * (0 Continues, 1 Opens). The distance of a predecessor range of position n lies in TMin..TMax,
 * so the cell is as wide as TMax - TMin needs: one byte for the standard distances (TMin 40,
 * TMax 135).
 */
template <class Cell>
struct TraceCode {
    static Cell Make(int32_t n, int32_t predecessor, int32_t tMin, Step step) {
        const int64_t offset = int64_t{n} - predecessor - tMin;
        return static_cast<Cell>(1 + 2 * offset + static_cast<int64_t>(step));
    }
    static bool Has(Cell cell) { return cell != 0; }
    /** The step of a cell that has a predecessor. */
    static Step StepOf(Cell cell) { return ((cell - 1) & 1u) != 0 ? Step::Opens : Step::Continues; }
    /** The predecessor of position n; the cell must have one. */
    static int32_t Predecessor(Cell cell, int32_t n, int32_t tMin) {
        return static_cast<int32_t>(int64_t{n} - tMin - static_cast<int64_t>((cell - 1) >> 1));
    }
};

/** The largest offset (distance - TMin) a cell must hold on positions 0..lastRow. */
inline int64_t LargestTraceOffset(int64_t tMin, int64_t tMax, int64_t lastRow) {
    const int64_t longest = tMax < lastRow ? tMax : lastRow;
    return longest > tMin ? longest - tMin : 0;
}

/** Bytes per cell (1, 2 or 4) for offsets up to `largestOffset`; 0 when even 4 bytes are too few. */
inline int TraceCellBytes(int64_t largestOffset) {
    const auto fits = [largestOffset](uint64_t maxCell) {
        return largestOffset >= 0 && static_cast<uint64_t>(largestOffset) <= (maxCell - 2) / 2;
    };
    if (fits(std::numeric_limits<uint8_t>::max())) {
        return 1;
    }
    if (fits(std::numeric_limits<uint16_t>::max())) {
        return 2;
    }
    return fits(std::numeric_limits<uint32_t>::max()) ? 4 : 0;
}

}  // namespace quorvane
