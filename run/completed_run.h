#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/series_task.h"
#include "run/experiment.h"
#include "run/metrics.h"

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
    /** How a sound file became the samples ("a.wav, channel 1 of 2, 16000 Hz, block 80"); empty otherwise. */
    std::string SoundNote;
};

/** A deep copy of an alphabet. */
std::unique_ptr<Alphabet> CopyAlphabet(const Alphabet& alphabet);

/**
 * The metrics of the estimation in `task` against its Unobservable arrangement; absent when they
 * cannot be measured (no fragments) or show a negative cost gap, a defect never shown as a result.
 */
std::optional<RunMetrics> MeasureShownRun(const SeriesTask& task, int32_t tolerance, std::optional<int64_t> cost,
                                          bool knownCount);

/** A deep copy of `task`: every field, the pattern, the alphabet and the sequences. */
SeriesTask CopyTask(const SeriesTask& task);

/** The record of the run that just completed on `task` with `outcome`. */
std::shared_ptr<const CompletedRun> RecordCompletedRun(const SeriesTask& task, const RunOutcome& outcome,
                                                       bool knownCount, const std::string& paramsChoice);

}  // namespace quorvane
