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
    int64_t newSpan = std::clamp<int64_t>(std::llround(static_cast<double>(span) / factor), least, n);
    // A step out that comes within a percent of the whole shows the whole, so in then out returns
    // there whatever the rounding of the step in.
    if (factor < 1 && static_cast<double>(newSpan) * 1.01 >= n) newSpan = n;
    const double anchor = SampleAtPixel(visible, px, width);
    const double newScale = static_cast<double>(std::max(width, 1)) / static_cast<double>(newSpan + 2 * kMargin);
    return Placed(anchor + kMargin - px / newScale, newSpan, n);
}

SampleRange BoxRange(SampleRange visible, int32_t n, double px1, double px2, int width) {
    if (n < 1) return WholeSequence(n);
    const double a = SampleAtPixel(visible, std::min(px1, px2), width);
    const double b = SampleAtPixel(visible, std::max(px1, px2), width);
    const int64_t first = std::clamp<int64_t>(std::llround(std::ceil(a - 1e-9)), 0, int64_t{n} - 1);
    const int64_t last = std::clamp<int64_t>(std::llround(std::floor(b + 1e-9)), 0, int64_t{n} - 1);
    const int64_t least = FewestVisibleSamples(n, width);
    if (last - first + 1 >= least) return {first, last};
    return CentredOn((first + std::max(first, last)) / 2, least, n, width);
}

SampleRange CentredOn(int64_t sample, int64_t span, int32_t n, int width) {
    if (n < 1) return WholeSequence(n);
    const int64_t s = std::clamp<int64_t>(span, FewestVisibleSamples(n, width), n);
    // The sample sits (span - 1) / 2 samples in, cut down: the middle of an odd span, just left of it for an even one.
    return Placed(static_cast<double>(sample - (s - 1) / 2), s, n);
}

SampleRange AroundFragment(int64_t pos, int32_t fragLen, int32_t n, int width) {
    const int64_t len = std::max<int32_t>(fragLen, 1);
    return CentredOn(pos - len + (3 * len - 1) / 2, 3 * len, n, width);
}

SampleRange PanByPixels(SampleRange visible, int32_t n, double pixels, int width) {
    if (n < 1) {
        return WholeSequence(n);
    }
    const int64_t span = std::clamp<int64_t>(visible.Last - visible.First + 1, 1, n);
    return Placed(static_cast<double>(visible.First) - pixels / Scale(visible, width), span, n);
}

}  // namespace quorvane
