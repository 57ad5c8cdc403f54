#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/division_progress.h"
#include "algorithms/recognize.h"
#include "core/input_error.h"
#include "core/series_task.h"
#include "run/metrics.h"
#include "run/signal_model.h"

namespace quorvane {

/**
 * A division of the user's own samples: the task geometry as given, the letters (or the standard
 * alphabet), the pattern, the observable samples, the count choice (with K when known), and,
 * optionally, the true arrangement to measure the division against with its tolerance. Problems
 * are named after the command-line tool's fields ("geometry.TMin", "letters[1]", "truth.positions").
 */
struct DivideRequest {
    int32_t N = 0, FragLen = 0, TMin = 0, TMax = 0, AMin = 0, AMid = 0, BMid = 0, BMax = 0;
    /** KMax as given, which must then equal (N - FragLen) div TMin + 1; absent to take the formula. */
    std::optional<int64_t> KMax;
    bool StandardAlphabet = false;
    /** Each letter's FragLen samples, letter 1 first; unused with the standard alphabet. */
    std::vector<std::vector<int32_t>> Letters;
    std::vector<int32_t> Pattern;
    std::vector<int32_t> Observable;
    bool Known = false;
    /** The known count K; 0 when the count is unknown. */
    int32_t Fragments = 0;
    std::optional<Arrangement> Truth;
    /** Only with a truth; FragLen / 2 when absent. */
    std::optional<int32_t> Tolerance;
    /** The counts either side of the estimate's the certainty prices; absent: no certainty. */
    std::optional<int32_t> CertaintyCounts;
    /** The word left open: the division chooses it; Pattern, when given, is the true word. */
    std::optional<OpenWord> Recognize;
    /** Variants, a price per fragment and a background; the defaults change nothing. */
    SignalModel Model;
    /** Every letter's takes, its first being Letters' entry; empty when each letter has one. */
    LetterTakes Takes;
};

/**
 * Every check a division needs before it starts, each throwing InputError naming the field: the
 * geometry a run can produce (AMin 0, BMax = N - FragLen, KMax by the formula, FragLen < TMin <=
 * TMax), letters of FragLen samples (20 for the standard ones; with variants, takes or letters of
 * several lengths, FragLen the longest waveform a fragment may show), pattern letters among them,
 * N observable samples, S <= K <= KMax, the memory against `budgetBytes`, the dialog's checks, an
 * admissible arrangement of the count, costs that fit in 64 bits, the certainty's memory when it
 * is asked for (and, with the count known, the work of its cost by count, which the unknown
 * count's division prices once its estimate is found), and a truth with increasing
 * positions inside the sequence and one increasing series end per series, the last naming its
 * last fragment, with a tolerance of 0..FragLen / 2.
 */
void CheckDivideRequest(const DivideRequest& request, uint64_t budgetBytes);

/**
 * The division's task, with the Estimation filled (and, when a truth was given, the Unobservable
 * holding the truth drawn from the letters, so the results picture shows both), its cost, and the
 * metrics against the truth.
 */
struct DivideResult {
    SeriesTask Task;
    int64_t Cost = 0;
    std::optional<RunMetrics> Metrics;
    int32_t Tolerance = 0;
    /** Only when the request asked for it; with its letter margins for a recognition. */
    std::optional<quorvane::Certainty> Certainty;
    /** Only when the word was left open: the word found and each fragment's letter. */
    std::optional<Recognition> Recognized;
    /** Only then: how the word was left open. */
    std::optional<OpenWord> Recognize;
    /** The background taken from the samples before dividing; empty without one. */
    std::vector<int32_t> Background;
};

/**
 * Checks `request` (CheckDivideRequest), puts the geometry, letters, pattern and samples into a
 * task as given, and divides it with the known- or unknown-count division. The samples are moved
 * out of the request. Throws InputError for a refused request or when no arrangement could be
 * priced, and std::logic_error if the division came out dearer than a truth it could have chosen.
 * With CertaintyCounts, adds the division's certainty. `progress` goes to the division and the
 * certainty, which throw DivisionCancelled when it is cancelled.
 */
DivideResult ExecuteDivide(DivideRequest request, std::ostream& diag, uint64_t budgetBytes,
                           DivisionProgress* progress = nullptr);

}  // namespace quorvane
