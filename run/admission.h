#pragma once

#include <cstdint>
#include <string>

#include "algorithms/division_bytes.h"
#include "algorithms/params_check.h"

namespace quorvane {

/**
 * The memory a piece of work on `Samples` samples needs against the budget it may use. Both front
 * ends word a refusal from it in their own language; the numbers are the same everywhere.
 */
struct MemoryPrice {
    long double NeededBytes = 0;
    uint64_t BudgetBytes = 0;
    int64_t Samples = 0;
    /** The longest sequence the same pattern and parameters allow; 0 when none fits or not asked. */
    int64_t LargestLength = 0;

    /** Fits the budget, and the samples fit the 32-bit positions of the sequences. */
    bool Fits() const;
};

/**
 * The budget runs and divisions may use, in the window and the command-line tool alike:
 * `QUORVANE_MEMORY_BUDGET_MIB` when it holds a positive whole number of mebibytes (so scripts and
 * tests can set a small one), else MemoryBudgetBytes().
 */
uint64_t MemoryBudgetFromEnvironment();

/** Work on `n` samples that needs `neededBytes`, with no longest length named. */
MemoryPrice PriceBytes(int64_t n, long double neededBytes, uint64_t budgetBytes);

/**
 * A whole run on `geometry` with `patternCount` letters (at least 1 is priced), before its fragment
 * count is drawn (RunBytesBeforeCount): the sequences, and the unknown-count division, whose memory
 * does not depend on the count. A known-count run prices its division once the count is drawn
 * (PriceDrawnRun).
 */
MemoryPrice PriceRun(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount, uint64_t budgetBytes);

/**
 * A known-count run on `task` once its count has been drawn: the sequences (RunBytes' share) and
 * the division of task.FragNum fragments in `patternCount` series, exactly as its plan lays it out
 * (KnownDivisionBytesFor).
 */
MemoryPrice PriceDrawnRun(const SeriesTask& task, int64_t patternCount, uint64_t budgetBytes);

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
 * The user's five bounds for a run of `patternCount` letters: first the memory of the cheaper
 * (unknown-count) division on BMax + FragLen samples, so that a size no run could fit is refused
 * before the dialog's last check, which is linear in BMax, and the work of its local costs (PriceWork);
 * then the dialog's chain of checks; then CheckPlacement.
 */
BoundsVerdict AdmitBounds(const SeriesParams& bounds, int64_t patternCount, uint64_t budgetBytes);

/**
 * "Слишком длинная последовательность: ..." with the megabytes needed and allowed, and the longest
 * sequence the same pattern and parameters allow when the price names one.
 */
std::string TooLargeMessage(const MemoryPrice& price);

}  // namespace quorvane
