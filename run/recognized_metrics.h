#pragma once

// How well a recognition read the word: the positional metrics of a division, and the word's own.

#include <cstdint>
#include <vector>

#include "algorithms/recognize.h"
#include "core/series_task.h"
#include "run/metrics.h"

namespace quorvane {

/** The least number of letters to insert, delete or replace to turn `a` into `b`. */
int32_t WordEditDistance(const std::vector<int32_t>& a, const std::vector<int32_t>& b);

/**
 * True fragments (positions `truePositions` with letters `trueLetters`) for which an estimated
 * fragment within `tolerance` has the same letter.
 */
int32_t LettersRight(const std::vector<int32_t>& truePositions, const std::vector<int32_t>& trueLetters,
                     const std::vector<int32_t>& positions, const std::vector<int32_t>& letters, int32_t tolerance);

/**
 * The metrics of a recognition against `truth` spelled by `trueWord` on `task` (its geometry,
 * letters and Observable; its Pattern is not read). Positions as MeasureRun measures them; series
 * boundaries only when both words have as many series (else 0 and not recovered); the truth's
 * cost under the same objective (local costs plus switch prices) when the truth is an answer the
 * recognition could give, else absent. Adds WordErrors, WordRight and LettersRight. Throws as
 * MeasureRun does, std::logic_error included.
 */
RunMetrics MeasureRecognized(const SeriesTask& task, const Arrangement& truth, const std::vector<int32_t>& trueWord,
                             const SeriesSignal& estimate, const Recognition& recognized, const OpenWord& open,
                             const std::vector<int32_t>& letters, int32_t tolerance, bool knownCount);

}  // namespace quorvane
