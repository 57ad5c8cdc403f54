#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "algorithms/division_progress.h"
#include "core/series_task.h"
#include "io/json/json_output.h"

namespace quorvane {

// Each document the programs are given turns into the document they answer with, here, once: the
// tool prints it and the module hands it to Python, so the two cannot give different answers. Any
// problem with the input is thrown as an InputError before the answer is built. The commands whose
// answer grows with the sequences take their input by value and let it go once they have read it.

/** An answer document and the result whose arrays it views, which Owner keeps alive. */
struct Answer {
    std::shared_ptr<const void> Owner;
    OutDocument Document;
    /** The divided task, for its picture; null for the commands that divide nothing. */
    const SeriesTask* Task = nullptr;
    /** The word a recognition read, one letter per estimated series, for the picture; null otherwise. */
    const std::vector<int32_t>* Word = nullptr;
};

/** {"letters": [[20 samples] x 21]}, the alphabet a started program builds. */
OutJson AlphabetAnswer();

/** Generates one series (no division) as a run would, from a preset or the dialog's five values. */
Answer GenerateAnswer(nlohmann::json input);

/**
 * Divides a given observable sequence with the known- or unknown-count division; its notes go to
 * `diag`. Once `progress` is cancelled, DivisionCancelled is thrown.
 */
Answer DivideAnswer(nlohmann::json input, std::ostream& diag, DivisionProgress* progress);

/** DivideAnswer whose document leaves "samples" out unless `samplesInDocument`: they go to a file instead. */
Answer DivideAnswer(nlohmann::json input, std::ostream& diag, DivisionProgress* progress, bool samplesInDocument);

/** The "Create" button on a fresh program whose Dictionary holds exactly the given pattern. */
Answer RunAnswer(nlohmann::json input, std::ostream& diag, DivisionProgress* progress);

}  // namespace quorvane
