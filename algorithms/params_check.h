#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

/** Bounds a user may enter for a series: the windows' inner bounds, the last start and the two distances. */
struct SeriesParams {
    int32_t AMid = 0;
    int32_t BMid = 0;
    int32_t BMax = 0;
    int32_t TMin = 0;
    int32_t TMax = 0;
    friend bool operator==(const SeriesParams&, const SeriesParams&) = default;
};

/** The words every refusal of CheckSeriesParams starts with, alone when the counts cannot fit. */
inline constexpr const char* kMsgBadParams = "Параметры некорректны";

/**
 * The series parameters dialog's chain of checks, in its order. Returns the message of the first
 * check that fails ("Параметры некорректны..."), or an empty string when the parameters are
 * accepted. aMin is the task's AMin (0) and fragLen its FragLen (20).
 */
std::string CheckSeriesParams(const SeriesParams& p, int32_t aMin, int32_t fragLen);

}  // namespace quorvane
