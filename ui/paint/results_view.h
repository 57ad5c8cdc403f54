#pragma once

#include <cstdint>

#include "ui/paint/results_picture.h"

namespace quorvane {

/** The fewest samples a zoomed results picture shows (or the whole sequence when shorter). */
inline constexpr int64_t kMinVisibleSamples = 10;

/** The pixel column, from the client's left edge, where sample `sample` lands when `visible` is shown `width` wide. */
double SamplePixel(SampleRange visible, int64_t sample, int width);

/** The sample (fractional) at pixel column `px` when `visible` is shown `width` wide. */
double SampleAtPixel(SampleRange visible, double px, int width);

/**
 * The fewest samples a picture `width` pixels wide of a sequence of n samples may show: at least
 * kMinVisibleSamples (or all n), and, for very long sequences, enough that the device column of
 * logical x 0 (about First pixels-per-sample to the left) stays well inside 32 bits, which the
 * surfaces' mappings take it in.
 */
int64_t FewestVisibleSamples(int32_t n, int width);

/**
 * `visible` zoomed by `factor` (above 1 shows fewer samples) so that the sample under pixel `px`
 * stays under it, as far as the sequence's ends allow: the result always lies within 0..n-1 and
 * shows at least FewestVisibleSamples(n, width). Any range is whole for n < 1.
 */
SampleRange ZoomAround(SampleRange visible, int32_t n, double factor, double px, int width);

/** The step of Zoom In and Zoom Out: ten times fewer samples in two steps, 10^7 to 10 in twelve. */
inline constexpr double kZoomKeyStep = 3.1622776601683795;

/**
 * The samples between client columns `px1` and `px2` (either order) of a picture `width` wide
 * showing `visible`: what a box drawn over the plots asks for, within 0..n-1 and widened about its
 * middle to FewestVisibleSamples(n, width) when narrower. Whole for n < 1.
 */
SampleRange BoxRange(SampleRange visible, int32_t n, double px1, double px2, int width);

/**
 * A view of `span` samples (FewestVisibleSamples at least, n at most) centred on `sample` as far as
 * the sequence's ends allow, within 0..n-1. Whole for n < 1.
 */
SampleRange CentredOn(int64_t sample, int64_t span, int32_t n, int width);

/**
 * The view Go to Fragment shows for the fragment starting at `pos` of length `fragLen`: the
 * fragment with one fragment length either side, within 0..n-1.
 */
SampleRange AroundFragment(int64_t pos, int32_t fragLen, int32_t n, int width);

/** `visible` moved so its content follows the pointer `pixels` to the right (left when negative), within 0..n-1. */
SampleRange PanByPixels(SampleRange visible, int32_t n, double pixels, int width);

}  // namespace quorvane
