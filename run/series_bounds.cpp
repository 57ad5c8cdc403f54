/*
 * Derives the five bounds of a sequence by letting a scratch SeriesTask lay them out and reading
 * them back with BoundsOf. BoundsForLength tries the user's last bounds first, and takes
 * DefaultBounds when RefuseBounds returns a message. No state is kept between calls.
 */
#include "run/series_bounds.h"

#include <algorithm>

#include "core/series_task.h"
#include "run/admission.h"
#include "run/presets.h"

namespace quorvane {

SeriesParams BoundsOf(const SeriesTask& task) {
    return {task.AMid, task.BMid, task.BMax, task.TMin, task.TMax};
}

SeriesParams PresetBounds(int32_t n) {
    SeriesTask preset;
    preset.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    return BoundsOf(preset);
}

int64_t ShortestBoundedLength(int32_t fragLen) {
    return 2 * int64_t{fragLen} + 1;
}

SeriesParams DefaultBounds(int32_t n, int32_t fragLen) {
    const int64_t bMax = int64_t{n} - fragLen;
    const int64_t tMin = std::min<int64_t>(int64_t{fragLen} * kPresetTMin / kPresetFragLen, bMax);
    // The cap on tMin keeps tMin <= bMax, which std::clamp needs of its limits. For n = 100 and
    // 30-sample letters, bMax is 70, tMin 60, and tMax falls from 202 to 70.
    const int64_t tMax = std::clamp<int64_t>(int64_t{fragLen} * kPresetTMax / kPresetFragLen, tMin, bMax);
    SeriesTask layout;
    layout.SetGeometry(n, static_cast<int32_t>(tMin), static_cast<int32_t>(tMax), fragLen);
    return BoundsOf(layout);
}

std::string RefuseBounds(const SeriesParams& bounds, int32_t fragLen) {
    std::string refusal = CheckSeriesParams(bounds, 0, fragLen);
    if (refusal.empty()) refusal = CheckPlacement(bounds);
    return refusal;
}

SeriesParams BoundsForLength(int32_t n, int32_t fragLen, const std::optional<SeriesParams>& last) {
    if (last) {
        SeriesParams fitted = *last;
        fitted.BMax = n - fragLen;
        if (RefuseBounds(fitted, fragLen).empty()) return fitted;
    }
    return DefaultBounds(n, fragLen);
}

}  // namespace quorvane
