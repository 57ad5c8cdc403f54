#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/params_check.h"
#include "core/input_error.h"
#include "core/series_task.h"
#include "run/experiment.h"
#include "run/metrics.h"
#include "run/signal_model.h"

namespace quorvane {

/**
 * One run as the command-line tool's `run` takes it: the parameter choice, the user's own five
 * bounds (only with "Another"), the pattern typed as word 1, the noise level, the count choice, the
 * seed, and the metrics' tolerance when one was given. Repeating a request repeats the run.
 */
struct RunRequest {
    std::string Params;
    std::optional<SeriesParams> Geometry;
    std::vector<int32_t> Pattern;
    int32_t Noise = 0;
    bool Known = false;
    uint32_t Seed = 0;
    std::optional<int32_t> Tolerance;
    /** The counts either side of the estimate's the certainty prices; absent: no certainty. */
    std::optional<int32_t> CertaintyCounts;
    /** The user's own letters (all of one length), letter 1 first; empty for the standard ones. */
    std::vector<std::vector<int32_t>> Letters;
    /** The word left open: Pattern is then the truth the generator renders, unseen by the division. */
    std::optional<OpenWord> Recognize;
    /** The variants the generator renders and the division tries, and the price per fragment. */
    SignalModel Model;
    friend bool operator==(const RunRequest&, const RunRequest&) = default;

    /** The samples of each letter the run's fragments show. */
    int32_t LetterLength() const {
        const int32_t base = Letters.empty() ? kStandardLetterLength : static_cast<int32_t>(Letters.front().size());
        return LongestWaveform({std::vector<int32_t>(static_cast<std::size_t>(base))}, {}, Model.Variants);
    }
};

/**
 * What a run left: its own task (geometry, pattern, alphabet, the sequences and the estimation),
 * the outcome, the metrics of a completed run, and the tolerance they were measured with.
 */
struct RunResult {
    SeriesTask Task;
    RunOutcome Outcome;
    std::optional<RunMetrics> Metrics;
    int32_t Tolerance = 0;
    /** Only for a completed run whose request asked for it; with its letter margins for a recognition. */
    std::optional<quorvane::Certainty> Certainty;
};

/**
 * The "Create" button on a fresh program whose Dictionary holds exactly the request's pattern, as
 * `quorvane-cli run` does: alphabet from the generator's start state (then replaced by the
 * request's own letters, if it has them), then the seed, the user's
 * bounds admitted against `budgetBytes`, the run, and the metrics when it completed. Throws
 * InputError for bounds the dialog or the memory refuses; a stop of the run is an outcome.
 * Throws std::logic_error if the division came out dearer than a truth it could have chosen.
 * `progress` is handed to RunExperiment; a cancelled run is an outcome too. A completed run whose
 * request has CertaintyCounts gets its certainty, priced once the division is done (the known
 * count is drawn only then): InputError naming "certainty" when its memory or its cost by count
 * (PriceCountWork) would not fit, and DivisionCancelled when `progress` cancels it.
 */
RunResult ExecuteRun(const RunRequest& request, std::ostream& diag, uint64_t budgetBytes,
                     DivisionProgress* progress = nullptr);

/**
 * Adds to `result`, a completed run of `request`, the certainty the request asks for (nothing when
 * it asks for none), priced first: InputError naming "certainty" when its memory or its cost by
 * count would not fit, and DivisionCancelled when `progress` cancels it.
 */
void CertifyRun(RunResult& result, const RunRequest& request, uint64_t budgetBytes,
                DivisionProgress* progress = nullptr);

/** Throws the InputError ExecuteRun would throw for `request`'s own bounds, without running it. */
void AdmitRun(const RunRequest& request, uint64_t budgetBytes);

/**
 * Divides the sequences of `result`, a completed run, again with the other count choice
 * `knownCount`, and measures that estimation: what a run of the same request with `knownCount`
 * gives, since the sequences do not depend on the count, without generating them again. False
 * when that run would have stopped (memory, costs beyond 64 bits, tables that do not fit); the
 * estimation is then unspecified and the caller runs that request on its own.
 */
bool DivideAgain(RunResult& result, bool knownCount, std::ostream& diag, uint64_t budgetBytes);

}  // namespace quorvane
