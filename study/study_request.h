#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "algorithms/params_check.h"
#include "algorithms/recognize.h"
#include "core/input_error.h"
#include "run/run_request.h"
#include "run/signal_model.h"

namespace quorvane {

/**
 * A study: many runs of one parameter choice and pattern over a list of noise levels, with the
 * count known, unknown or both. Trials are numbered j = i * Trials + t for noise level index i
 * (from 0, in the given order) and t = 0..Trials-1; TrialSeed(Seed, j) is trial j's seed.
 */
struct StudyRequest {
    std::string Params;
    std::optional<SeriesParams> Geometry;
    /** The fixed pattern; empty when every trial draws its own of RandomPatternLength letters. */
    std::vector<int32_t> Pattern;
    int32_t RandomPatternLength = 0;
    std::vector<int32_t> Noise;
    /** The count choices in the order each trial runs them: {true}, {false} or {true, false}. */
    std::vector<bool> Counts;
    int64_t Trials = 0;
    std::optional<int32_t> Tolerance;
    /** The counts either side of each estimate's its certainty prices; absent: no certainty columns. */
    std::optional<int32_t> CertaintyCounts;
    uint32_t Seed = 0;
    /** The user's own letters (all of one length), letter 1 first; empty for the standard ones. */
    std::vector<std::vector<int32_t>> Letters;
    /** The word left open: each trial's pattern is the truth its run renders, read back by the division. */
    std::optional<OpenWord> Recognize;
    /** The variants every trial renders and tries, and the price per fragment. */
    SignalModel Model;
    friend bool operator==(const StudyRequest&, const StudyRequest&) = default;

    int32_t LetterCount() const {
        return Letters.empty() ? kStandardLetterCount : static_cast<int32_t>(Letters.size());
    }
    int32_t LetterLength() const {
        const int32_t base = Letters.empty() ? kStandardLetterLength : static_cast<int32_t>(Letters.front().size());
        return LongestWaveform({std::vector<int32_t>(static_cast<std::size_t>(base))}, {}, Model.Variants);
    }

    bool RandomPattern() const { return RandomPatternLength > 0; }
    /** Noise.size() * Trials, at most 2^32 so that j fits the seed's low word. */
    int64_t TotalTrials() const { return static_cast<int64_t>(Noise.size()) * Trials; }
};

/** The most trials a study may hold: the trial number is the low 32 bits of the seed's state. */
inline constexpr int64_t kMaxStudyTrials = int64_t{1} << 32;
/** The most noise levels a study may list, so its summary stays small. */
inline constexpr int64_t kMaxStudyLevels = 100000;

/**
 * Throws the InputError a run of `request` would throw for its own bounds, for every count, and,
 * with a certainty, the one its certainty could throw for any count a trial draws or estimates
 * (memory, and the work of its cost by count), so a study that starts never fails on its input
 * halfway.
 */
void AdmitStudy(const StudyRequest& request, uint64_t budgetBytes);

/** The geometry every trial of `request` runs on, as a run applies its preset or its own bounds. */
DivisionGeometry StudyGeometry(const StudyRequest& request);

/**
 * How many of `asked` workers the budget lets run trials of `request` side by side, each trial
 * priced at its most (StudyTrialBytes, with its certainty when asked for); at least 1.
 */
int StudyThreads(const StudyRequest& request, int asked, uint64_t budgetBytes);

/**
 * Trial j's seed: the low 32 bits of SplitMix64 on the state base * 2^32 + j. Neighbouring seeds of
 * the program's generator give nearly the same first draws, so they are mixed first.
 */
uint32_t TrialSeed(uint32_t base, uint32_t j);

/** The pattern a trial runs: the fixed one, or RandomPatternLength letters drawn from `seed`. */
std::vector<int32_t> TrialPattern(const StudyRequest& request, uint32_t seed);

/** The run of trial `j` (0..TotalTrials-1) with count choice `known`. */
RunRequest TrialRunRequest(const StudyRequest& request, int64_t j, bool known);

}  // namespace quorvane
