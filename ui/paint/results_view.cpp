#include "ui/paint/results_view.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

constexpr int64_t kMargin = 20;

/** Logical units the client shows for `visible`, as the picture maps them. */
int64_t WindowWidth(SampleRange visible) {
    return std::max<int64_t>(visible.Last - visible.First + 2 * kMargin + 1, 1);
}

double Scale(SampleRange visible, int width) {
    return static_cast<double>(std::max(width, 1)) / static_cast<double>(WindowWidth(visible));
}

/** A range of `span` samples starting near `first`, moved inside 0..n-1. */
SampleRange Placed(double first, int64_t span, int32_t n) {
    const int64_t start = std::clamp<int64_t>(std::llround(first), 0, int64_t{n} - span);
    return {start, start + span - 1};
}

}  // namespace

double SamplePixel(SampleRange visible, int64_t sample, int width) {
    const double scale = Scale(visible, width);
    // The picture puts logical x 0 at a whole pixel, rounded, so the left edge shows x = First.
    return std::round(-static_cast<double>(visible.First) * scale) + static_cast<double>(kMargin + sample) * scale;
}

double SampleAtPixel(SampleRange visible, double px, int width) {
    const double scale = Scale(visible, width);
    return (px - std::round(-static_cast<double>(visible.First) * scale)) / scale - kMargin;
}

int64_t FewestVisibleSamples(int32_t n, int width) {
    // Half the 32-bit range: the origin lies within (N + 40) * width / span pixels.
    constexpr int64_t kOriginReach = int64_t{1} << 30;
    const int64_t fits = (int64_t{std::max(n, 0)} + 2 * kMargin) * std::max(width, 1) / kOriginReach + 1;
    return std::min<int64_t>(std::max<int64_t>(kMinVisibleSamples, fits), std::max(n, 0));
}

SampleRange ZoomAround(SampleRange visible, int32_t n, double factor, double px, int width) {
    if (n < 1 || !(factor > 0)) {
        return WholeSequence(n);
    }
    const int64_t span = visible.Last - visible.First + 1;
    const int64_t least = FewestVisibleSamples(n, width);
    const int64_t newSpan = std::clamp<int64_t>(std::llround(static_cast<double>(span) / factor), least, n);
    const double anchor = SampleAtPixel(visible, px, width);
    const double newScale = static_cast<double>(std::max(width, 1)) / static_cast<double>(newSpan + 2 * kMargin);
    return Placed(anchor + kMargin - px / newScale, newSpan, n);
}

SampleRange PanByPixels(SampleRange visible, int32_t n, double pixels, int width) {
    if (n < 1) {
        return WholeSequence(n);
    }
    const int64_t span = std::clamp<int64_t>(visible.Last - visible.First + 1, 1, n);
    return Placed(static_cast<double>(visible.First) - pixels / Scale(visible, width), span, n);
}

}  // namespace quorvane
