#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "algorithms/recognize.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * The most memory one run may ask for: a quarter of the machine's physical memory, so that a
 * geometry the parameters dialog accepts cannot push the machine into swapping or the OOM killer.
 */
uint64_t MemoryBudgetBytes();

/**
 * What the process holds before any work: its code, the libraries' and the allocator's own pages
 * and the stacks. The tool resides in under 5 MiB before it reads its input; every price adds this
 * once, so the budget bounds the process, not only its work.
 */
inline constexpr uint64_t kProcessBaselineBytes = uint64_t{6} << 20;

/**
 * The bytes the tool's reading of its inputs may hold: the budget less the process's baseline and
 * 2 MiB for what reading holds beside the text it has counted (the streams' buffers, the pages a
 * chunk is rounded up to), so that a text refused at its limit, with what it gave so far, leaves
 * the whole process within the budget.
 */
inline constexpr uint64_t ReadingBudgetBytes(uint64_t budgetBytes) {
    constexpr uint64_t kHeld = kProcessBaselineBytes + (uint64_t{2} << 20);
    return budgetBytes > kHeld ? budgetBytes - kHeld : 0;
}

/**
 * Bytes a run on this geometry may need at its peak, for a pattern of `patternCount` letters:
 * the four sequences, the previous run's sequences kept until the new ones are complete, and the
 * division.
 */
long double RunBytes(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount);

/**
 * Bytes a run needs before its fragment count is drawn: the sequences as RunBytes prices them and,
 * for the unknown count, the division, which does not depend on the count. The known count's
 * division is priced once the count is known (KnownDivisionBytesFor).
 */
long double RunBytesBeforeCount(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount);

/** Which price of a run LargestFittingLength fits: RunBytes or RunBytesBeforeCount. */
enum class RunPricing { EveryCount, BeforeCount };

/**
 * The longest sequence (WithLength) whose run fits in `budgetBytes` with this pattern length and
 * division, priced by `pricing`; 0 when not even the shortest does. At most geometry.N.
 */
int64_t LargestFittingLength(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount,
                             uint64_t budgetBytes, RunPricing pricing = RunPricing::EveryCount);

/**
 * The most one trial of a study may take on `geometry` with `patternCount` letters: the run of every
 * count in `counts` held at once (RunBytes, for any count drawn), since a trial that repeats a run
 * keeps the first beside it, and the rows it hands on. `withCertainty`: each run's certainty too,
 * at its most for any count (CertaintyBytesBound); it works once the division's tables are gone,
 * so a run's peak is the larger of the two, and its profile stays while the next count divides.
 */
long double StudyTrialBytes(const DivisionGeometry& geometry, int64_t patternCount, const std::vector<bool>& counts,
                            bool withCertainty = false);

/**
 * How many of `asked` workers, each running one trial of `trialBytes` at a time, fit in
 * `budgetBytes` together beside the process's baseline; at least 1, since each run is still
 * admitted against the budget alone.
 */
int StudyThreadsThatFit(long double trialBytes, int asked, uint64_t budgetBytes);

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

/**
 * Work on `n` samples that needs `neededBytes`, with no longest length named. The price is of the
 * whole process: the baseline (kProcessBaselineBytes) is added to the work's bytes.
 */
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
 * The certainty of a division on `task` (its geometry, pattern and, with the count known, FragNum)
 * pricing `counts` counts either side of the estimate's, beside the sequences a run keeps:
 * CertaintyBytes, known before any of its tables exists. The division's own tables are gone by
 * the time it runs, so the two are never added.
 */
MemoryPrice PriceCertainty(const SeriesTask& task, bool knownCount, int32_t counts, uint64_t budgetBytes);

/**
 * The certainty of a recognition of `open` over `letterCount` allowed letters on `geometry`,
 * beside the sequences a run keeps: RecognizeCertaintyBytes, for any count the division finds.
 */
MemoryPrice PriceRecognizedCertainty(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                                     bool knownCount, uint64_t budgetBytes);

/**
 * The certainty of any trial of a study on `geometry` with `patternCount` letters and this count
 * choice, beside the sequences a run keeps: CertaintyBytesBound, for a study's admission.
 */
MemoryPrice PriceStudyCertainty(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount,
                                uint64_t budgetBytes);

/**
 * "Слишком длинная последовательность: ..." with the megabytes needed and allowed, and the longest
 * sequence the same pattern and parameters allow when the price names one.
 */
std::string TooLargeMessage(const MemoryPrice& price);

}  // namespace quorvane
