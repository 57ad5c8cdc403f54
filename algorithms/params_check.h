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

/** Which of the series parameters dialog's checks the bounds fail first, if any. */
enum class ParamsFault { None, NoCount, AMid, BMid, TMin, TMax, Empty };

/** The first check of the dialog's chain, in its order, that `p` fails (aMin and fragLen as below). */
ParamsFault FindParamsFault(const SeriesParams& p, int32_t aMin, int32_t fragLen);

/** The bound a fault is about ("AMid", "BMid", "TMin", "TMax"), or empty when it is about them all. */
std::string ParamsFaultBound(ParamsFault fault);

/**
 * The fault in the tool's English words, with the values that break it, e.g.
 * "TMin = 20 must be above FragLen = 20 and at most BMax = 180"; empty for ParamsFault::None.
 */
std::string ParamsFaultInEnglish(ParamsFault fault, const SeriesParams& p, int32_t aMin, int32_t fragLen);

/**
 * The tool's refusal of bounds the dialog's checks refuse, or nothing when they pass: the message
 * in English, and the field it names, `field` itself or `field`.Bound for a fault of one bound.
 */
struct ParamsRefusal {
    std::string Field;
    std::string Message;
};
ParamsRefusal RefuseSeriesParams(const std::string& field, const SeriesParams& p, int32_t aMin, int32_t fragLen);

/**
 * The series parameters dialog's chain of checks, in its order. Returns the message of the first
 * check that fails ("Параметры некорректны..."), or an empty string when the parameters are
 * accepted. aMin is the task's AMin (0) and fragLen its FragLen (20).
 */
std::string CheckSeriesParams(const SeriesParams& p, int32_t aMin, int32_t fragLen);

}  // namespace quorvane
