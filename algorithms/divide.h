#pragma once

#include <cstdint>
#include <iostream>

#include "algorithms/division_progress.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * Least-squares division of task.Observable into K = Unobservable.FragCount fragments (FragNum,
 * which Omega reads, must equal it) in Pattern.Count series, over the admissible arrangements.
 * Fills task.Estimation (Pos[1..K], SeriesEnd[1..S], FragCount, Length, Samples) and returns the
 * least total cost, or kNoValue when no arrangement could be priced. An Omega query that finds no
 * room writes "something wrong with Omega" (no line end) to `diag`.
 * Throws std::bad_alloc when its tables do not fit; the task is then unchanged. With `progress`,
 * counts its fragment layers there and throws DivisionCancelled, the task unchanged, once its
 * Cancel is set; the answer does not depend on whether a hook is given.
 */
int64_t DivideKnown(SeriesTask& task, std::ostream& diag = std::cout, DivisionProgress* progress = nullptr);

/**
 * Least-squares division of task.Observable into Pattern.Count series of any number of fragments
 * (at most KMax). Fills task.Estimation as DivideKnown does and returns the least total cost.
 * Throws std::bad_alloc when its tables do not fit; the task is then unchanged. With `progress`,
 * counts one step per series there, each an equal run of positions (every series is filled
 * position by position together), and stops as DivideKnown does.
 */
int64_t DivideUnknown(SeriesTask& task, DivisionProgress* progress = nullptr);

}  // namespace quorvane
