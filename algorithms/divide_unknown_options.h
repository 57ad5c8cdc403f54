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
    bool Portable = false;    // packed keys with the build's own instructions, not the processor's widest
};

/** DivideUnknown with these options; the memory price is the same for every choice. */
int64_t DivideUnknownWith(SeriesTask& task, DivisionProgress* progress, const UnknownFillOptions& options);

}  // namespace quorvane
