#pragma once

#include "core/alphabet.h"
#include "core/series_task.h"
#include "io/json/json_output.h"

namespace quorvane {

/** Every geometry field of the task: N, KMin, KMax, TMin, TMax, FragNum, FragLen, AMin, AMid, BMid, BMax. */
OutJson GeometryJson(const SeriesTask& task);

/** Pos[1..FragCount], cut short where the array is shorter. */
IntSlice PositionsSlice(const SeriesSignal& signal);

/** SeriesEnd[1..S] with S = SeriesEnd.size() - 1; empty when the array is absent. */
IntSlice SeriesEndsSlice(const SeriesSignal& signal);

/** Samples[0..Length-1], cut short where the array is shorter. */
IntSlice SamplesSlice(const Signal& signal);

/** SliceJson(PositionsSlice(signal)). */
OutJson PositionsJson(const SeriesSignal& signal);

/** SliceJson(SeriesEndsSlice(signal)). */
OutJson SeriesEndsJson(const SeriesSignal& signal);

/** SliceJson(SamplesSlice(signal)). */
OutJson SamplesJson(const Signal& signal);

/** The letters of `alphabet`, letter 1 first, each its samples, as `alphabet` prints them. */
OutJson LettersJson(const Alphabet& alphabet);

/** The fields generate prints and run repeats: geometry and the three generated sequences, as views of the task's. */
void AddGeneratedFields(OutDocument& doc, const SeriesTask& task);

}  // namespace quorvane
