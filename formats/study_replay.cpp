/*
 * Runs the first trial of each noise level again and compares the CSV text of both results, so a
 * difference in any written figure is refused.
 */
#include "formats/study_replay.h"

#include <sstream>
#include <utility>

#include "core/input_error.h"
#include "formats/study_csv.h"
#include "study/study_trial.h"

namespace quorvane {

RowReplayCheck::RowReplayCheck(const StudyRequest& request, std::string path, uint64_t budgetBytes)
    : request_(&request), path_(std::move(path)), budget_(budgetBytes) {}

void RowReplayCheck::Check(const TrialRows& read) {
    // The empty test comes first because front() needs a row. insert reports false for a level
    // already seen, so later trials of that level return here.
    if (read.Rows.empty() || !replayedNoise_.insert(read.Rows.front().Noise).second) {
        return;
    }
    std::ostringstream notes;
    const TrialRows replay = RunTrial(*request_, read.Trial, notes, budget_);
    const bool randomPattern = request_->RandomPattern();
    if (StudyRowsCsv(replay, randomPattern) != StudyRowsCsv(read, randomPattern)) {
        throw InputError("file " + Quote(path_) + ": the rows of trial " + std::to_string(read.Trial) +
                         " are not what that trial gives when run again (an edited row, or rows of another " +
                         "study under this .study.json)");
    }
}

}  // namespace quorvane
