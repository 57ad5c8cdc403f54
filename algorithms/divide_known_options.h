#pragma once

#include <cstdint>
#include <iostream>

#include "algorithms/division_progress.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * Ways the known-count division can be made to fill its tables, for tests and benchmarks that
 * set them side by side: every choice gives the same answer, and DivideKnown takes the plan's.
 */
struct KnownFillOptions {
    bool AllowLanes = true;  // false: the 64-bit fill even where the plan's 32-bit lanes fit
    bool Portable = false;   // lanes with the build's own instructions, not the processor's widest
    int32_t Workers = 0;     // threads each layer is split over; 0 for the plan's
};

/** DivideKnown with these options. Memory prices (KnownDivisionBytesFor) follow the defaults. */
int64_t DivideKnownWith(SeriesTask& task, std::ostream& diag, DivisionProgress* progress,
                        const KnownFillOptions& options);

}  // namespace quorvane
