#pragma once

#include "core/series_task.h"
#include "ui/paint/surface.h"

namespace quorvane {

/**
 * The three stacked plots of the last run, read from `task`: the unobservable sequence with its
 * series bands and admissible-start ticks (top), the observable sequence with the noiseless one
 * over it in blue (middle), and the estimation with its bands and dotted boxes at the true
 * fragments (bottom). Logical x runs 0..N+40 with sample i at 20 + i; logical y runs 0..1100 upward.
 *
 * Band and box outlines are drawn as closed paths: from the bottom-left corner up the left edge,
 * along the top, down the right edge and back along the bottom.
 *
 * Never reads a sequence past its Length, an array past its size, a fragment past FragCount or a
 * series past the pattern's Count; whatever would need such a read is left out. Coordinates that
 * would leave the 32-bit range saturate. Leaves the surface's pen as it found it.
 */
void PaintResults(Surface& surface, const SeriesTask& task);

}  // namespace quorvane
