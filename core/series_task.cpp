/*
 * Fills in a task's derived geometry, either from the length and distances alone or with the inner
 * window bounds given, and holds the program's single task.
 */
#include "core/series_task.h"

#include <cmath>

#include "core/numeric.h"

namespace quorvane {

void SeriesTask::SetGeometry(int32_t n, int32_t tMin, int32_t tMax, int32_t fragLen) {
    N = n;
    TMin = tMin;
    TMax = tMax;
    FragLen = fragLen;
    KMin = static_cast<int32_t>((static_cast<int64_t>(N) + FragLen - 1) / TMax);
    // The most fragments at the closest spacing: N 600, FragLen 20 and TMin 40 give 580 / 40 + 1 =
    // 15.
    KMax = static_cast<int32_t>((static_cast<int64_t>(N) - FragLen) / TMin + 1);
    AMin = 0;
    AMid = TMax - FragLen;
    BMid = N - TMax;
    BMax = N - FragLen;
}

void SeriesTask::SetBounds(int32_t n, int32_t aMid, int32_t bMid, int32_t tMin, int32_t tMax, int32_t fragLen) {
    N = n;
    TMin = tMin;
    TMax = tMax;
    FragLen = fragLen;
    if (bMid > aMid) {
        const double q = (static_cast<double>(bMid) - aMid + TMax - 1) / TMax;
        // Bounds 115 and 465 with TMax 135 give 484 / 135, floored to 3, plus 1 = 4.
        KMin = TruncToInt(std::floor(q) + 1);
    } else {
        KMin = 1;
    }
    KMax = TruncToInt(std::floor((static_cast<double>(N) - FragLen) / TMin) + 1);
    AMin = 0;
    AMid = aMid;
    BMid = bMid;
    BMax = N - FragLen;
}

SeriesTask& Task() {
    static SeriesTask task;
    return task;
}

}  // namespace quorvane
