#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "core/alphabet.h"
#include "io/json/json_output.h"
#include "run/completed_run.h"
#include "run/memory_price.h"
#include "run/run_request.h"

namespace quorvane {

/** Why a file could not be taken as an experiment; what() is the one line to show. */
class ExperimentFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/**
 * The request that repeats `run` with `quorvane-cli run`: its parameters, pattern, noise, count and
 * seed, the variants its letters were rendered at and its price per fragment.
 */
RunRequest RequestOf(const CompletedRun& run);

/**
 * The document Save Experiment writes: {"format": "quorvane experiment", "version": 1, "alphabet":
 * the letters it ran with, "input": the run's input as `quorvane-cli run` takes it, "output": what
 * `quorvane-cli run` prints for it}. `run` must have a seed (a generated run, not a user's sequence).
 */
OutJson ExperimentDocument(const CompletedRun& run);

/**
 * A saved experiment read back as the record the panes draw, from the stored sequences (nothing is
 * run again). A run of one's own letters brings them back as the record's alphabet; any other run
 * must have been made with `alphabet`, the standard letters. Throws ExperimentFileError saying
 * whether the text is not an experiment at all, is damaged (naming what is wrong), or was made with
 * letters other than `alphabet` that it does not name. The caller may
 * still name where it came from (Source) before showing it. The text is read within `budgetBytes`
 * (its long arrays packed, as the tool reads its input); one that does not fit is refused so.
 */
std::shared_ptr<CompletedRun> ReadExperimentDocument(std::string text, const Alphabet& alphabet,
                                                     uint64_t budgetBytes = MemoryBudgetFromEnvironment());

}  // namespace quorvane
