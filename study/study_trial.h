#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "run/metrics.h"
#include "run/run_request.h"
#include "study/study_request.h"

namespace quorvane {

/**
 * One row of a study: one trial with one count choice. Pattern holds the trial's letters only in
 * a study of random patterns. Metrics are absent when the run stopped.
 */
struct StudyRow {
    int64_t Trial = 0;
    int32_t Noise = 0;
    bool Known = false;
    uint32_t Seed = 0;
    std::vector<int32_t> Pattern;
    std::optional<double> Nsr;
    std::optional<double> AllNsr;
    std::optional<RunMetrics> Metrics;
    /** True in a study with certainty, whose rows carry the two columns below, empty or not. */
    bool WithCertainty = false;
    /** The least cost of another count minus the cost; absent where there is no other count. */
    std::optional<int64_t> CountMargin;
    /** The least margin of the estimated fragments; absent where none has one. */
    std::optional<int64_t> MarginMin;
    /** True in a study whose word is left open: its rows end with the word's two columns. */
    bool WithWord = false;
};

/** The rows of one trial, one per count choice in the study's order. */
struct TrialRows {
    int64_t Trial = 0;
    std::vector<StudyRow> Rows;
};

/**
 * The row `result` (a run of `run`) gives as trial `trial`; Pattern only when `randomPattern`, the
 * certainty's two figures only when `run` asks for a certainty.
 */
StudyRow StudyRowOf(const RunResult& result, const RunRequest& run, int64_t trial, bool randomPattern);

/**
 * Runs trial `j` of `request`: exactly `quorvane-cli run` with the trial's seed, pattern, noise and
 * each count. With both counts the sequences are generated once and divided twice, so the two
 * estimations are compared on the same data; each row still equals its run alone. A division's
 * notes go to `diag`.
 */
TrialRows RunTrial(const StudyRequest& request, int64_t j, std::ostream& diag, uint64_t budgetBytes);

}  // namespace quorvane
