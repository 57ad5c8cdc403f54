#pragma once

#include <optional>

#include "run/completed_run.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/surface.h"
#include "ui/paint/time_ruler.h"

namespace quorvane {

/** What a saved picture holds: the three plots alone, or the plots with the summary beside them. */
enum class PictureContent { Results, ResultsAndSummary };

/** How the samples of `run` map to seconds: only for a sequence read from a sound file. */
std::optional<SampleTiming> TimingOf(const CompletedRun& run);

/**
 * A completed run's picture for a file, drawn by the same painters as the panes with `look`: the
 * results of the whole sequence with their time rulers over the whole surface, or the results on the left three
 * quarters and the summary (with the run's facts) on the right quarter, as the window places them side by side. A run
 * whose certainty was asked for has the certainty strip under its results, CertaintyStripHeight of the height, as in
 * the window.
 */
void PaintRunPicture(Surface& surface, const CompletedRun& run, PictureContent content, const ResultsLook& look = {});

}  // namespace quorvane
