#pragma once

#include "core/series_task.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The summary of the last run: length, distance bounds, both noise ratios, alphabet size, pattern. */
void PaintSummary(Surface& surface, const SeriesTask& task);

}  // namespace quorvane
