#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "core/alphabet.h"
#include "core/series_task.h"

namespace quorvane {

/** Output documents keep their fields in the documented order. */
using OutJson = nlohmann::ordered_json;

/** Every geometry field of the task: N, KMin, KMax, TMin, TMax, FragNum, FragLen, AMin, AMid, BMid, BMax. */
OutJson GeometryJson(const SeriesTask& task);

/** Pos[1..FragCount], cut short where the array is shorter. */
OutJson PositionsJson(const SeriesSignal& signal);

/** SeriesEnd[1..S] with S = SeriesEnd.size() - 1; empty when the array is absent. */
OutJson SeriesEndsJson(const SeriesSignal& signal);

/** Samples[0..Length-1], cut short where the array is shorter. */
OutJson SamplesJson(const Signal& signal);

/** The value, or null when absent. */
template <class T>
OutJson OptionalJson(const std::optional<T>& value) {
    return value ? OutJson(*value) : OutJson(nullptr);
}

/** The letters of `alphabet`, letter 1 first, each its samples, as `alphabet` prints them. */
OutJson LettersJson(const Alphabet& alphabet);

/** The fields generate prints and run repeats: geometry and the three generated sequences. */
void AddGeneratedFields(OutJson& doc, const SeriesTask& task);

}  // namespace quorvane
