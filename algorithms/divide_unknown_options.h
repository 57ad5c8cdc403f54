#pragma once

#include "algorithms/division_progress.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * Ways the unknown-count division can be made to fill its tables, for tests and benchmarks that
 * set them side by side: every choice gives the same answer, and DivideUnknown takes the defaults.
 */
struct UnknownFillOptions {
    bool AllowPacked = true;  // false: the 64-bit ring even where totals and positions share a word
    // The instructions the packed keys are combined with; one the processor lacks falls to the next.
    enum class Kernel { Widest, Avx2, Portable } Instructions = Kernel::Widest;
};

/**
 * True when the division can pack a total and its position into one word: every total a chain
 * can reach on this task leaves room for the position bits. Otherwise it fills the 64-bit ring.
 */
bool UnknownKeysPack(const SeriesTask& task);

/** DivideUnknown with these options; the memory price is the same for every choice. */
int64_t DivideUnknownWith(SeriesTask& task, DivisionProgress* progress, const UnknownFillOptions& options);

}  // namespace quorvane
