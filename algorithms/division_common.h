#pragma once

// What the two fast divisions share: indexing, the rows that hold a local cost, the widest
// predecessor range, the choice of traceback cell width, the leftmost least total over the last
// fragment's positions, and the estimation they hand back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "algorithms/local_costs.h"
#include "algorithms/tables.h"
#include "algorithms/trace_cells.h"
#include "core/series_generator.h"
#include "core/series_task.h"

namespace quorvane::division {

inline std::size_t At(int64_t i) {
    return static_cast<std::size_t>(i);
}

/** N - FragLen, the last position with a local cost; -1 when there is none. */
inline int64_t LastRowOf(int64_t n, int64_t fragLen) {
    return std::max<int64_t>(n - std::max<int64_t>(fragLen, 0) + 1, 0) - 1;
}

/** TMax - TMin + 1 positions, the widest predecessor range, cut to the rows; at least 1. */
inline int64_t PredecessorWidth(int64_t tMin, int64_t tMax, int64_t lastRow) {
    return std::max<int64_t>(std::min<int64_t>(tMax - tMin + 1, lastRow + 1), 1);
}

/** Bytes a traceback cell needs on these distances and rows (1, 2 or 4); 0 when none is enough. */
inline int TraceCellBytesFor(int64_t tMin, int64_t tMax, int64_t lastRow) {
    return TraceCellBytes(LargestTraceOffset(tMin, tMax, lastRow));
}

/**
 * run(Cell{}) with the unsigned type of `cellBytes` bytes, so that each division is compiled once
 * per cell width; std::bad_alloc when no width is enough (cellBytes 0).
 */
template <class Run>
decltype(auto) WithTraceCell(int cellBytes, Run&& run) {
    switch (cellBytes) {
        case 1:
            return run(uint8_t{});
        case 2:
            return run(uint16_t{});
        case 4:
            return run(uint32_t{});
        default:
            throw std::bad_alloc();
    }
}

/**
 * RangeMin over value(n), n = r.From..r.To: the least total and, in `position`, the leftmost
 * position holding it. kNoValue and kNoPosition for an empty range.
 */
template <class Value>
int64_t LeftmostMinimum(PositionRange r, Value&& value, int32_t& position) {
    position = kNoPosition;
    if (r.Empty()) {
        return kNoValue;
    }
    int64_t best = value(r.From);
    position = r.From;
    for (int32_t n = r.From + 1; n <= r.To; ++n) {
        const int64_t v = value(n);
        if (v < best) {
            best = v;
            position = n;
        }
    }
    return best;
}

/** Entries of an estimation's Pos: every sample, or `fragmentRoom` if that is more. */
inline int64_t EstimationPositions(int64_t samples, int64_t fragmentRoom) {
    return std::max(samples, fragmentRoom);
}

/** An empty estimation with room for the traceback: Pos as EstimationPositions, SeriesEnd[0..S]. */
inline SeriesSignal StartEstimation(int32_t samples, int32_t fragmentRoom, int32_t S) {
    SeriesSignal est;
    est.Pos.assign(At(EstimationPositions(samples, fragmentRoom)), 0);
    est.SeriesEnd.assign(At(S) + 1, 0);
    return est;
}

/** Bytes of StartEstimation's arrays. */
inline long double StartedEstimationBytes(long double samples, long double fragmentRoom, long double S) {
    return (std::max(samples, fragmentRoom) + S + 1) * sizeof(int32_t);
}

/** Bytes FinishEstimation adds: the rendered samples. */
inline long double RenderedSamplesBytes(long double samples) {
    return samples * sizeof(int32_t);
}

/** Names each fragment's variant, renders the arrangement's samples over all `samples` positions and hands `est` to the
 * task. */
inline void FinishEstimation(SeriesTask& task, SeriesSignal& est, int32_t samples) {
    est.Length = samples;
    ChooseVariants(task, *task.Pattern, est);
    RenderSamples(est, *task.Alphabet, *task.Pattern);
    task.Estimation = std::move(est);
}

}  // namespace quorvane::division
