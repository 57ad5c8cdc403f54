#pragma once

#include "core/series_task.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The three stacked plots of the last run, read from `task`; never reads past a sequence's Length. */
void PaintResults(Surface& surface, const SeriesTask& task);

}  // namespace quorvane
