#pragma once

#include <cstdint>

#include "core/series_task.h"

namespace quorvane {

/**
 * The numbers of a geometry that a division's memory depends on. 64-bit, so that a length beyond
 * the 32-bit range can still be priced (and refused). BMax is N - FragLen, as after SetBounds.
 */
struct DivisionGeometry {
    int64_t N = 0;
    int64_t FragLen = 0;
    int64_t TMin = 0;
    int64_t TMax = 0;
    int64_t AMin = 0;
    int64_t AMid = 0;
    int64_t BMid = 0;
    int64_t KMax = 0;

    int64_t BMax() const { return N - FragLen; }
};

/** The task's geometry as the divisions see it. */
DivisionGeometry GeometryOf(const SeriesTask& task);

/**
 * The geometry of the same pattern of distances and windows on `n` samples: TMin, TMax, AMin and
 * the window bounds AMid and BMid are kept (cut to the new BMax = n - FragLen) and KMax follows n.
 */
DivisionGeometry WithLength(const DivisionGeometry& geometry, int64_t n);

/**
 * An upper bound of the traceback cells the known-count division visits for any fragment count
 * K <= KMax with S series: positions n counted once for every k whose Omega(k) can hold n, times
 * the series a layer keeps, min(S, KMax - S + 1).
 */
long double KnownTraceCells(const DivisionGeometry& geometry, int64_t s);

/**
 * Bytes one division allocates at most on this geometry with S series: for the known count the
 * traceback cells inside the Omega sets (whatever K the generator draws), two layers of totals
 * and the local costs; for the unknown count one traceback cell per position and series, two
 * series of totals and the local costs of one series. The estimation's arrays are included.
 * A bound that holds for every fragment count up to KMax, for use before the count is known;
 * KnownDivisionBytesFor prices one count exactly.
 */
long double DivisionBytes(const DivisionGeometry& geometry, int64_t s, bool knownCount);

/**
 * Bytes DivideKnown allocates at its peak on this task for K = k fragments in s series, read from
 * the plan it would fill (algorithms/division_plan.h): 0 for a count it refuses outright,
 * infinite for one whose plan does not fit. The diagnostics' text is not counted.
 */
long double KnownDivisionBytesFor(const SeriesTask& task, int64_t k, int64_t s);



}  // namespace quorvane
