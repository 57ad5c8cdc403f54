#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/series_task.h"
#include "ui/paint/time_ruler.h"

namespace quorvane {

/** Which fragment of a record covers a sample, and in which series. */
struct FragmentAt {
    int32_t Fragment = 0;  // 1..FragCount
    int32_t Series = 0;    // 1..S
};

/**
 * The fragment of `record` whose FragLen samples cover `sample` (the later one where two overlap),
 * with its series; nothing between fragments, or for a record without arrangement.
 */
std::optional<FragmentAt> FragmentCovering(const SeriesSignal& record, int64_t sample, int32_t fragLen);

/**
 * What the status bar says of the sample under the pointer: its index, the three plots' values
 * there, and the true and estimated fragment and series it falls in, e.g.
 * "Sample 1234: unobservable 12, observable -3, estimation 10; true fragment 5 (series 2),
 * estimated fragment 5 (series 2)". Empty for a sample outside 0..N-1.
 */
std::string ReadoutAt(const SeriesTask& task, int64_t sample, bool hasTruth);

/** The same with the sample's time under `timing`, for a sound file's sequence: "Sample 1234 at 6.170 s: ...". */
std::string ReadoutAt(const SeriesTask& task, int64_t sample, bool hasTruth, std::optional<SampleTiming> timing);

/**
 * "; read as letter 7" when an estimated fragment of `estimation` covers `sample` and
 * `fragmentLetters` (fragment 1 first, as a recognition gives them) names its letter; else empty.
 */
std::string ReadLetterAt(const SeriesSignal& estimation, const std::vector<int32_t>& fragmentLetters, int64_t sample,
                         int32_t fragLen);

}  // namespace quorvane
