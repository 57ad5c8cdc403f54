#pragma once

#include <cstdint>
#include <string>

#include "algorithms/division_bytes.h"
#include "algorithms/params_check.h"
#include "algorithms/recognize.h"
#include "core/series_task.h"
#include "run/memory_price.h"

namespace quorvane {

/**
 * The most multiply-adds of local costs one division may make. Memory does not bound them (a long
 * letter costs little to keep), but time grows with them: at about half a nanosecond each on the
 * portable path this keeps the local costs within about ten seconds, and a run's letters of 20
 * samples reach it only at 800 million positions times series.
 */
inline constexpr int64_t kMostLocalCostProducts = 16'000'000'000;

/** The work of a division's local costs against kMostLocalCostProducts. */
struct WorkPrice {
    /** (N - FragLen + 1) positions times S series times FragLen samples, at most. */
    long double Products = 0;

    bool Fits() const { return Products <= static_cast<long double>(kMostLocalCostProducts); }
};

/** The local costs of a division of `n` samples into `patternCount` series of letters of `fragLen` samples. */
WorkPrice PriceWork(int64_t n, int64_t fragLen, int64_t patternCount);

/** "Слишком долгое разбиение: ..." with the multiply-adds needed and the limit, for a run's stop. */
std::string TooMuchWorkMessage(const WorkPrice& price);

/**
 * The most cells (position, series) the certainty's least cost of every count may fill. Its table
 * has a layer for every count up to the largest priced, so its work grows with the estimate's
 * count times the sequence's length. A release build filled 5.5e8 cells (a million samples, ten
 * series, the 1200 preset's distances) in about 12 s on a loaded two-core machine, so this keeps
 * it within a quarter of a minute there, far beyond any preset's few hundred thousand cells.
 */
inline constexpr int64_t kMostCountCells = 1'000'000'000;

/** The work of the certainty's cost by count against kMostCountCells. */
struct CountWorkPrice {
    /** The cells CostByCountCells counts, and the counts priced. */
    long double Cells = 0;
    int32_t From = 0;
    int32_t To = -1;

    bool Fits() const { return Cells <= static_cast<long double>(kMostCountCells); }
};

/**
 * The cost by count of a division of `task` (its geometry and pattern) whose estimate has
 * `estimated` fragments, `counts` counts either side: exact, before any table exists.
 */
CountWorkPrice PriceCountWork(const SeriesTask& task, int32_t estimated, int32_t counts);

/** The same for a recognition of `open` over `letterCount` letters (RecognizeCountCells). */
CountWorkPrice PriceRecognizedCountWork(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                                        int32_t estimated, int32_t counts);

/**
 * The most that cost by count can take on `geometry` with `patternCount` letters, whatever count a
 * run draws or the division estimates: every count up to KMax priced.
 */
CountWorkPrice PriceCountWorkBound(const DivisionGeometry& geometry, int64_t patternCount);

/**
 * The most fragments the generator places: its corrections pick the gap to change with one 15-bit
 * draw, so only the first 32,768 gaps can be corrected, and a run with more fragments keeps the
 * first draw of the others, which almost never lets their sum land in the last window.
 */
inline constexpr int64_t kMostPlacedFragments = 32768;

/** The fewest fragments a run on these bounds draws: KMin as SetBounds computes it (1 when BMid <= AMid). */
int64_t FewestFragments(const SeriesParams& bounds);

/**
 * Empty when the generator can place a run's fragments on these bounds; otherwise the message
 * for the user: how many fragments the bounds need, the limit of kMostPlacedFragments, and which
 * field to change to what (B- down to AMid + 32767 TMax, or T_max up).
 */
std::string CheckPlacement(const SeriesParams& bounds);

/** CheckPlacement's refusal in the tool's English words, with the same figures; empty when it passes. */
std::string PlacementInEnglish(const SeriesParams& bounds);

/**
 * What the admission of the user's own bounds found: a memory refusal, a dialog message, bounds
 * whose fragments the generator can never place, or none of these.
 */
struct BoundsVerdict {
    MemoryPrice Price;
    WorkPrice Work;
    std::string ParamsMessage;
    std::string PlacementMessage;  // CheckPlacement's, once the dialog's checks pass

    bool Accepted() const { return Price.Fits() && Work.Fits() && ParamsMessage.empty() && PlacementMessage.empty(); }
};

/**
 * The user's five bounds for a run of `patternCount` letters of `fragLen` samples: first the memory
 * of the cheaper (unknown-count) division on BMax + FragLen samples, so that a size no run could fit is refused
 * before the dialog's last check, which is linear in BMax, and the work of its local costs (PriceWork);
 * then the dialog's chain of checks; then CheckPlacement.
 */
BoundsVerdict AdmitBounds(const SeriesParams& bounds, int64_t patternCount, uint64_t budgetBytes,
                          int32_t fragLen = kPresetFragLen);

}  // namespace quorvane
