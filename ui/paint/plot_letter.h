#pragma once

#include <cstdint>

#include "core/alphabet.h"
#include "ui/paint/surface.h"

namespace quorvane {

/**
 * Draws letter `letter` (1-based) of `alphabet` in the logical cell (x1, y1)-(x2, y2), y growing
 * upward: light grey axes, a grey double frame when `framed` is 1, and the curve of its samples with
 * the given pen. The surface keeps a transparent background afterwards. A letter outside the
 * alphabet draws the axes only.
 */
void PlotLetter(Surface& surface, const Alphabet& alphabet, int32_t letter, int x1, int y1, int x2, int y2, int framed,
                PenStyle penStyle, int penWidth, int red, int green, int blue);

}  // namespace quorvane
