#pragma once

#include <cstdint>

#include "algorithms/tables.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * g[n][s] = sum w_s[j]^2 - 2 sum w_s[j] y[n+j] over j = 0..FragLen-1, for n = 0..N-FragLen and
 * s = 1..Pattern.Count, where y is the Observable and w_s the letter of pattern letter s.
 * Samples past the end of the Observable or of a letter count as 0. The table has N-FragLen+1 rows
 * (at least 0) and Pattern.Count + 1 columns; column 0 is unused.
 */
Table2D<int64_t> LocalCosts(const SeriesTask& task);

/**
 * True when every cost a division can form on this task fits in 64 bits: at most `maxFragments`
 * local costs, each bounded by the pattern letters' and the Observable's largest magnitudes.
 */
bool CostsFit(const SeriesTask& task, int32_t maxFragments);

}  // namespace quorvane
