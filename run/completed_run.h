#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/series_task.h"
#include "run/experiment.h"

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
};

/** A deep copy of `task`: every field, the pattern, the alphabet and the sequences. */
SeriesTask CopyTask(const SeriesTask& task);

/** The record of the run that just completed on `task` with `outcome`. */
std::shared_ptr<const CompletedRun> RecordCompletedRun(const SeriesTask& task, const RunOutcome& outcome,
                                                       bool knownCount, const std::string& paramsChoice);

}  // namespace quorvane
