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
 * The label colour of a fragment whose best position beside its own has relative likelihood
 * `likelihood`: kSureColor at 0, kHalfSureColor at 0.5, kUnsureColor at 1 (as good as the estimate).
 */
Rgb LikelihoodColor(double likelihood);

/**
 * The noise level the strip's likelihood reads: a generated run's own noise level (0 or more); for
 * a sequence brought from a file, the residual's root mean square (the figures' ResidualNoise when
 * they carry it, else ResidualSigma).
 */
double CertaintySigma(const CompletedRun& run);

/** sigma with one decimal, never in the locale's form: "12.3". */
std::string SigmaText(double sigma);

/**
 * The strip's title: "Certainty: relative likelihood exp(−Δ/2σ²), σ = 30, the noise level", or
 * "σ = 12.3, from the residual" for a file, then "; " and the run's certainty note when it has one.
 */
std::string CertaintyTitle(const CompletedRun& run);

/**
 * The certainty strip under a run's results: for every position, the relative likelihood
 * exp(−Δ / 2σ²) of the best answer with a fragment there (Δ its cost above the estimate's,
 * σ CertaintySigma) on a linear axis, 0 at the bottom and 1 where every estimated position lies,
 * with ticks and labels 0, 1 (and 0.5 where there is room) at the right edge; a sharp fragment is
 * a narrow spike, an unsure one a wide, low hump. Above it the estimated positions' labels
 * coloured by the likelihood of their margins (LikelihoodColor), and a title with, at the right
 * end of its row where it fits, the colours' key. The time axis is the results picture's for
 * `visible`, so the strip lines up with the plots above it. Logical y is pixels, upward. A run
 * whose certainty is missing shows its title and note alone. Profile entries without a value are
 * gaps; a pixel column holding more than two entries gets one vertical line over their span, read
 * from the figures' Summary when they carry one, so a long profile costs the strip's width.
 */
void PaintCertaintyStrip(Surface& surface, const CompletedRun& run, SampleRange visible);

/**
 * "Count 9; 8: +8344 (0.83), 10: +16100 (0.70)": the estimate's count, then each neighbouring
 * count priced with its cost minus the estimate's `cost` and that extra cost's relative likelihood
 * at noise level `sigma`; "no other count" when neither was priced.
 */
std::string CountMarginText(const Certainty& certainty, int32_t estimated, int64_t cost, double sigma);

}  // namespace quorvane
