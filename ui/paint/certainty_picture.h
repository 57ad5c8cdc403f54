#pragma once

#include <cstdint>
#include <string>

#include "algorithms/certainty.h"
#include "run/completed_run.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The label colour of a fragment whose margin is 0: another position is as good. */
inline constexpr Rgb kUnsureColor{200, 0, 0};
/** Halfway up the strip's scale. */
inline constexpr Rgb kHalfSureColor{200, 120, 0};
/** At the top of the strip's scale, or with no other position within reach. */
inline constexpr Rgb kSureColor{0, 140, 0};

/**
 * The colour of an estimated position's label with margin `margin` (kNoValue: none within reach),
 * on the strip's logarithmic scale whose top is `top` above the cost: kUnsureColor at 0, through
 * kHalfSureColor, to kSureColor at `top` and beyond.
 */
Rgb MarginColor(int64_t margin, int64_t top);

/** The strip's top: the largest profile entry above `cost` (at least 1). */
int64_t ProfileTop(const Certainty& certainty, int64_t cost);

/**
 * The certainty strip under a run's results: the profile above the cost on a logarithmic scale
 * (0 at the bottom, where every estimated position lies), so a sharp fragment shows as a narrow
 * notch and an unsure one as a wide valley; above it the estimated positions' labels coloured by
 * their margins (MarginColor), and a title. The time axis is the results picture's for `visible`,
 * so the strip lines up with the plots above it. Logical y is pixels, upward. A run whose
 * certainty is missing shows its note instead. Profile entries without a value are gaps; a pixel
 * column holding more than two entries gets one vertical line over their span.
 */
void PaintCertaintyStrip(Surface& surface, const CompletedRun& run, SampleRange visible);

/**
 * "Count 26; 25 costs +1234, 27 costs +2345": the estimate's count, then each neighbouring count
 * priced with its cost minus the estimate's `cost`; "no other count" when neither was priced.
 */
std::string CountMarginText(const Certainty& certainty, int32_t estimated, int64_t cost);

}  // namespace quorvane
