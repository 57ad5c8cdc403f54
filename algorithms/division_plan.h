#pragma once

// The plans of the fast divisions: which positions and series each step visits and how many
// traceback cells, local costs and totals that takes, computed before anything large is
// allocated. A division fills exactly what its plan lays out, so the plan's Bytes() is what the
// division allocates at its peak, and the memory guard and the benchmark read the same numbers.
//
// How the fast forms' members stand for the tables of the straightforward forms in
// algorithms/reference:
//   G[n][k][s], G[n][s]   the running totals: two layers at a time, previous_ and current_, over
//                         the plan's positions only (known count); the last TMax positions of
//                         every series in a ring (unknown count);
//   g[n][s]               the local costs, computed only over the positions a series' cells read
//                         (CostColumns, or costs_ for a run of positions of every series);
//   ArgMin, Perehod       one traceback cell per visited (n, k, s) or (n, s): the distance back to
//                         the ArgMin predecessor, and as Step whether the fragment opens its series
//                         (Perehod set, known count; Perehod s - 1, unknown count) or continues it
//                         (Perehod 0 / Perehod s);
//   RangeMin              BlockMinima, the lanes' blocks and SlidingMin (known count), the ring's
//                         block minima (unknown count), same values, same ties.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "algorithms/tables.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * The series layer k of a known-count division with K fragments and S series keeps: those opened
 * by fragment k (s <= k) that leave enough fragments for the series still to open (K - k >= S - s).
 */
inline PositionRange KnownBand(int32_t k, int32_t K, int32_t S) {
    return {S - K + k > 1 ? S - K + k : 1, k < S ? k : S};
}

/** The most series any layer keeps for counts up to K: min(S, K - S + 1), at least 1. */
inline int64_t WidestKnownBand(int64_t K, int64_t S) {
    const int64_t band = S < K - S + 1 ? S : K - S + 1;
    return band > 1 ? band : 1;
}

/** Fragment k of the known-count division. */
struct KnownLayer {
    int32_t From = 0;  // Omega(k) cut to the rows with a cost
    int32_t To = -1;
    int32_t BandLo = 1;  // KnownBand(k, K, S)
    int32_t BandHi = 0;
    std::size_t TraceBase = 0;  // its traceback cells, [s - BandLo][n - From], start here
    // Gamma(n, k) is max(GammaLo, n - TMax)..min(GammaHi, n - TMin); empty (1, 0) when Gamma
    // refuses k. The predecessor ranges of all n of the layer lie within MinimaFrom..MinimaTo.
    int64_t GammaLo = 1;
    int64_t GammaHi = 0;
    int64_t MinimaFrom = 1;
    int64_t MinimaTo = 0;

    int32_t Length() const { return To >= From ? To - From + 1 : 0; }
    int32_t Band() const { return BandHi >= BandLo ? BandHi - BandLo + 1 : 0; }
    bool Holds(int32_t n) const { return n >= From && n <= To; }
    /** Positions of layer k-1 its range minima are built over; 0 when no n has a predecessor. */
    int64_t MinimaSpan() const { return MinimaTo >= MinimaFrom ? MinimaTo - MinimaFrom + 1 : 0; }
};

/** What the known-count division with K fragments in S series visits and keeps. */
struct KnownPlan {
    int32_t K = 0;
    int32_t S = 0;
    int32_t Samples = 0;               // N
    int32_t FragLen = 0;               // samples a letter reads
    int32_t TMin = 0;                  // the traceback's distances start here
    int32_t LastRow = -1;              // N - FragLen, the last position with a local cost
    int32_t Width = 1;                 // the widest predecessor range
    int CellBytes = 0;                 // of one traceback cell; 0 when no width is enough
    std::vector<KnownLayer> Layers;    // 1..K
    std::vector<PositionRange> Costs;  // per series, the positions whose local cost a cell reads
    std::size_t TraceCells = 0;        // layers 2..K: layer 1 has no predecessor
    std::size_t CostCells = 0;
    int32_t MaxLength = 0;
    int32_t MaxBand = 0;
    int64_t MaxMinimaSpan = 0;
    int64_t OmegaComplaints = 0;  // "something wrong with Omega" lines the division writes
    // The fill in 32-bit series lanes (algorithms/kernels/known_lanes.h): lanes per position, 0 for the
    // 64-bit fill. Chosen when every layer's predecessor ranges are regular, the widest band fits
    // 32 lanes, and K times the spread of the local costs' bounds fits 32 bits.
    int32_t Lanes = 0;
    int64_t CostBase = 0;           // with lanes, a lower bound of every local cost
    PositionRange CostRows{0, -1};  // with lanes, every position whose local cost a cell reads
    int32_t Workers = 1;            // threads the fill of each layer is split over

    /** (n, k, s) cells of all layers, the first included. */
    long double VisitedCells() const;
    /** Bytes the division allocates at its peak (its diagnostics' text aside); infinite if it cannot run. */
    long double Bytes() const;
};

/**
 * The plan for K fragments in S series (K >= S >= 1). Omega(k) is read as the table-by-table form
 * reads it: a refused query keeps the bounds of the last accepted one. Throws std::bad_alloc when
 * the cells do not fit in memory's address range.
 */
KnownPlan MakeKnownPlan(const SeriesTask& task, int32_t K, int32_t S);

/**
 * Threads a known-count fill of `visitedCells` cells, layers of at most `maxLength` positions, is
 * split over: one below a size where the threads' meeting at each layer's end would cost more than
 * it saves, otherwise one per core, each with thousands of positions a layer.
 */
int32_t KnownWorkersFor(long double visitedCells, int32_t maxLength);

/**
 * The sizes the known-count division's memory follows: a plan's own, or bounds of them for every
 * count up to a KMax (see DivisionBytes in algorithms/division_bytes.h).
 */
struct KnownSizes {
    long double Samples = 0;
    long double FragLen = 0;
    long double K = 0;
    long double S = 0;
    long double TraceCells = 0;
    long double CellBytes = 0;
    long double CostCells = 0;
    long double MaxLength = 0;
    long double MaxBand = 0;
    long double MaxMinimaSpan = 0;
    long double Width = 1;
    long double Lanes = 0;  // the fill in 32-bit series lanes, as KnownPlan::Lanes
    long double CostRows = 0;
    long double Workers = 1;
};

/** Peak bytes of a known-count division of these sizes; written next to the fill it prices. */
long double KnownPeakBytes(const KnownSizes& sizes);

/**
 * Slots per series of the unknown-count division's ring of recent totals: the least power of two
 * above TMax cut to the rows (positions n - TMax..n), or 0 when no predecessor window reaches a row.
 */
inline int64_t UnknownRingSlots(int64_t tMin, int64_t tMax, int64_t lastRow) {
    const int64_t history = tMax < lastRow + 1 ? tMax : lastRow + 1;
    if (tMin < 1 || tMin > history) {
        return 0;
    }
    int64_t slots = 1;
    while (slots < history + 1) {
        slots *= 2;
    }
    return slots;
}

/** What the unknown-count division in S series visits and keeps. */
struct UnknownPlan {
    int32_t S = 0;
    int32_t Samples = 0;
    int32_t FragLen = 0;
    int32_t KMax = 1;
    int32_t LastRow = -1;                // N - FragLen, the last position with a local cost
    int32_t Width = 1;                   // the widest predecessor range
    int CellBytes = 0;                   // of one traceback cell; 0 when no width is enough
    std::vector<PositionRange> Cells;    // per series, the positions it may visit
    std::vector<std::size_t> TraceBase;  // per series, its place in a position's row of S traceback cells
    std::vector<int32_t> FreeLeft;       // per series, the lower bound of OmegaFree(s)
    std::size_t TraceCells = 0;
    int64_t RingSlots = 0;  // UnknownRingSlots

    /** Bytes the division allocates at its peak when it finds an arrangement; infinite if it cannot run. */
    long double Bytes() const;
};

/** The plan for S series (1 <= S <= KMax). Throws std::bad_alloc when the cells do not fit. */
UnknownPlan MakeUnknownPlan(const SeriesTask& task, int32_t S);

/** The sizes the unknown-count division's memory follows, as KnownSizes for the known count. */
struct UnknownSizes {
    long double Samples = 0;
    long double FragLen = 0;
    long double KMax = 1;
    long double S = 0;
    long double Rows = 0;
    long double TraceCells = 0;
    long double CellBytes = 0;
    long double Width = 1;
    long double RingSlots = 0;
};

/** Peak bytes of an unknown-count division of these sizes; written next to the fill it prices. */
long double UnknownPeakBytes(const UnknownSizes& sizes);

}  // namespace quorvane
