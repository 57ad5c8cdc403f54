#pragma once

#include "run/completed_run.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** What a saved picture holds: the three plots alone, or the plots with the summary beside them. */
enum class PictureContent { Results, ResultsAndSummary };

/**
 * A completed run's picture for a file, drawn by the same painters as the panes: the results over
 * the whole surface, or the results on the left three quarters and the summary (with the run's
 * facts) on the right quarter, as the window places them side by side. A run whose certainty was
 * asked for has the certainty strip under its results, CertaintyStripHeight of the height, as in
 * the window.
 */
void PaintRunPicture(Surface& surface, const CompletedRun& run, PictureContent content);

}  // namespace quorvane
