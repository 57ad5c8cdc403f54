#pragma once

#include <cstdint>
#include <vector>

#include "algorithms/division_progress.h"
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
 * The samples a local cost reads: the Observable as 64-bit integers, padded with zeros to N.
 * Computed once per division and handed to LocalCostColumn.
 */
std::vector<int64_t> CostSamples(const SeriesTask& task);

/**
 * g[n][s] of LocalCosts for n = from..to into out[0..to-from], from the samples CostSamples gave;
 * from..to must lie within 0..N-FragLen. A division that needs only some positions of a series
 * computes only those. With `progress`, throws DivisionCancelled between letter samples once its
 * Cancel is set.
 */
void LocalCostColumn(const SeriesTask& task, const std::vector<int64_t>& y, int32_t s, int32_t from, int32_t to,
                     int64_t* out, const DivisionProgress* progress = nullptr);

/**
 * True when every cost a division can form on this task fits in 64 bits: at most `maxFragments`
 * local costs, each bounded by the pattern letters' and the Observable's largest magnitudes.
 */
bool CostsFit(const SeriesTask& task, int32_t maxFragments);

}  // namespace quorvane
