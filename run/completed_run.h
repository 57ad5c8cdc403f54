#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "algorithms/certainty.h"
#include "core/ratios.h"
#include "core/series_task.h"
#include "run/experiment.h"
#include "run/metrics.h"
#include "run/signal_model.h"

namespace quorvane {

/**
 * One completed run, as the results and summary panes draw it: a task of its own holding the
 * geometry, pattern, noise level, alphabet, the three sequences and the estimation, with how it
 * was divided and the seed that repeats it. Made only from a run that completed and never changed
 * afterwards, so what is shown always belongs together, whatever the live task holds meanwhile.
 */
struct CompletedRun {
    SeriesTask Task;
    bool KnownCount = false;
    std::optional<int64_t> Cost;
    /** The generator's state as the run began; absent for a sequence the user brought. */
    std::optional<uint32_t> Seed;
    std::string ParamsChoice;
    /** False for a sequence the user brought without its true arrangement. */
    bool HasTruth = true;
    /** How well the estimation found the truth, measured with `Tolerance`; absent without a truth. */
    std::optional<RunMetrics> Metrics;
    int32_t Tolerance = 0;
    /** The file the run was read from, for a run not made in this session; empty otherwise. */
    std::string Source;
    /**
     * How sure the estimation is, worked out for the window (PricedCertainty); absent when it was
     * not asked for or did not fit. Its CostByCount is empty when only that part did not fit.
     */
    std::optional<quorvane::Certainty> Certainty;
    /** Why a certainty asked for, or its cost by count, is missing: one line for the user; else empty. */
    std::string CertaintyNote;

    /** The certainty was asked for: it is shown, or its note says why not. */
    bool CertaintyAsked() const { return Certainty.has_value() || !CertaintyNote.empty(); }
    /** How a sound file became the samples ("a.wav, channel 1 of 2, 16000 Hz, block 80"); empty otherwise. */
    std::string SoundNote;
    /**
     * For a sequence read from a sound file: the file's samples per second, and its samples behind
     * each of the sequence's (the block envelope's block, 0 without one); both 0 otherwise.
     */
    int32_t SoundRate = 0;
    int32_t SoundBlock = 0;
    /**
     * The summary's noise ratios of Task, worked out where the record is made so that a paint never
     * sums the sequences; absent when they were not, and then the summary works them out itself.
     */
    std::optional<NoiseRatios> Ratios;
    /** For a run whose word was left open: the word it read and each fragment's letter. */
    std::optional<Recognition> Recognized;
    /** For such a run: how the word was left open, so its certainty can be worked out again. */
    std::optional<OpenWord> Recognize;
    /** The variants, price per fragment and background the run was divided with (a generated run has no background). */
    SignalModel Model;
    /**
     * The background taken from a file's samples before dividing, one value per sample; empty
     * without one. The record's Observable holds the file's own samples and its Estimation the
     * estimate on this background, so both are drawn, read out and divided again as the file is.
     */
    std::vector<int32_t> Background;
};

/**
 * The metrics of a record's recognized word against its truth: positions, word_errors, word_right
 * and letters_right; no costs. Absent without a recognition or a truth, or when they cannot be
 * measured.
 */
std::optional<RunMetrics> MeasureShownRecognition(const CompletedRun& run);

/** A deep copy of `run`, to show it changed (with or without its certainty) while the original stays as it was. */
std::shared_ptr<CompletedRun> CopyCompletedRun(const CompletedRun& run);

/**
 * The metrics of the estimation in `task` against its Unobservable arrangement; absent when they
 * cannot be measured (no fragments) or show a negative cost gap, a defect never shown as a result.
 */
std::optional<RunMetrics> MeasureShownRun(const SeriesTask& task, int32_t tolerance, std::optional<int64_t> cost,
                                          bool knownCount);

/** The record of the run that just completed on `task` with `outcome` (with AddExtremes). */
std::shared_ptr<CompletedRun> RecordCompletedRun(const SeriesTask& task, const RunOutcome& outcome, bool knownCount,
                                                 const std::string& paramsChoice);
/** The same, taking `task`'s sequences over instead of copying them. */
std::shared_ptr<CompletedRun> RecordCompletedRun(SeriesTask&& task, const RunOutcome& outcome, bool knownCount,
                                                 const std::string& paramsChoice);

}  // namespace quorvane
