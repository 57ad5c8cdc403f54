#pragma once

#include "core/series_task.h"
#include "ui/paint/surface.h"

namespace quorvane {

/**
 * The summary of the last run, read from `task`: N, TMin, TMax, both noise ratios and the size of
 * the task's alphabet as texts at the left, and the pattern's letters in equal cells side by side.
 * Logical x runs 0..200 per letter (200 for a pattern of no letters), logical y 0..1200 upward.
 * Letters the pattern's storage does not hold are not drawn; a task without an alphabet shows
 * size 0 and draws each letter's axes only. Leaves the surface's pen as it found it.
 */
void PaintSummary(Surface& surface, const SeriesTask& task);

}  // namespace quorvane
