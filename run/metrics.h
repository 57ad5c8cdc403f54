#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/series_task.h"

namespace quorvane {

/**
 * Fragment positions and series of one arrangement. Positions are 0-based and increasing;
 * SeriesEnds[s-1] is the number (1-based) of the last fragment of series s, as `series_ends`
 * prints it, so the last entry equals Positions.size().
 */
struct Arrangement {
    std::vector<int32_t> Positions;
    std::vector<int32_t> SeriesEnds;
    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

/**
 * How close an estimated arrangement came to the true one, with K_t true and K_e estimated
 * fragments, L = FragLen and a tolerance tau:
 * - Exact: estimated positions equal to a true one; Found: those within tau of a true one.
 * - Precision = Found / K_e, Recall = Found / K_t; absent when the denominator is 0.
 * - PositionErrorMax and PositionErrorMean: the distance of each found position to its nearest true
 *   one, over the found positions; absent when none was found.
 * - Hausdorff: the larger of the two one-sided largest nearest distances; absent when a side is empty.
 * - CountError = K_e - K_t.
 * - SeriesBoundariesExact: of the ends of series 1..S-1 (last fragment's position + L), how many
 *   are equal in both; SeriesBoundaryErrorMax: the largest difference of those ends (0 when S = 1).
 * - Recovered: positions and series ends all equal.
 * - CostEstimate: the division's cost; CostTruth: the same objective at the true arrangement;
 *   CostGap = CostTruth - CostEstimate, when both exist.
 */
struct RunMetrics {
    int32_t TrueFragments = 0;
    int32_t EstimatedFragments = 0;
    int32_t Exact = 0;
    int32_t Found = 0;
    std::optional<double> Precision;
    std::optional<double> Recall;
    std::optional<int64_t> PositionErrorMax;
    std::optional<double> PositionErrorMean;
    std::optional<int64_t> Hausdorff;
    int64_t CountError = 0;
    int32_t SeriesBoundariesExact = 0;
    int64_t SeriesBoundaryErrorMax = 0;
    bool Recovered = false;
    std::optional<int64_t> CostEstimate;
    std::optional<int64_t> CostTruth;
    std::optional<int64_t> CostGap;
    /** Only for a recognized word: the edit distance between the true and the recognized word. */
    std::optional<int32_t> WordErrors;
    /** Only for a recognized word: the words are equal. */
    std::optional<bool> WordRight;
    /** Only for a recognized word: true fragments found within the tolerance with their own letter. */
    std::optional<int32_t> LettersRight;
};

/**
 * "" when `tolerance` is one the metrics take (0..fragLen / 2), else the problem in one line. A
 * wider tolerance could count one estimated fragment as found near two true ones.
 */
std::string CheckTolerance(int64_t tolerance, int32_t fragLen);

/** The tolerance used when none is given: fragLen / 2. */
int32_t DefaultTolerance(int32_t fragLen);

/** Pos[1..FragCount] and SeriesEnd[1..], each cut short where its array is shorter. */
Arrangement ArrangementOf(const SeriesSignal& signal);

/**
 * The divisions' objective at arrangement `a`: the sum of the local costs of its fragments, each
 * with the letter of its series, on task.Observable. Absent when `a` is not a chain the
 * unknown-count division could choose for the task's pattern and geometry (S series in order, each
 * non-empty, S..KMax fragments, the first in AMin..AMid, the last in BMid..BMax, neighbours
 * TMin..TMax apart, every position admissible) or when its cost might not fit in 64 bits. The
 * count is not compared with FragNum, so a truth can be priced against a division told another K.
 */
std::optional<int64_t> ArrangementCost(const SeriesTask& task, const Arrangement& a);

/**
 * The metrics of `estimate` against `truth` on `task` (its FragLen and Observable). Both must have
 * increasing positions and the same number of series with ends that name their fragments; a
 * `tolerance` CheckTolerance refuses, or arrangements that break this, throw std::invalid_argument.
 * A negative cost gap between arrangements of the same count means the division missed a cheaper
 * candidate, a defect: it throws std::logic_error instead of reporting it.
 */
RunMetrics MeasureRun(const SeriesTask& task, const Arrangement& truth, const Arrangement& estimate, int32_t tolerance,
                      std::optional<int64_t> costEstimate);

/**
 * Throws std::logic_error when the metrics show a negative cost gap although the truth was among
 * the division's candidates: always for the unknown count, and for the known count when the truth
 * has as many fragments as the estimate.
 */
void CheckCostGap(const RunMetrics& metrics, bool knownCount);

}  // namespace quorvane
