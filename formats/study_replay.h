#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "study/study_request.h"
#include "study/study_runner.h"

namespace quorvane {

/**
 * Holds rows read back from a study's CSV file to a replay of their trials: the first trial of each
 * noise level in the file is run again and its rows must come out byte for byte. Rows pass their
 * own checks one by one, so this is what catches rows of another study under a copied .study.json
 * (another tolerance, letters or bounds give other figures) or a figure edited within its range.
 */
class RowReplayCheck {
public:
    RowReplayCheck(const StudyRequest& request, std::string path, uint64_t budgetBytes);
    /** Throws InputError naming the file and the trial when `read` is not what its trial gives. */
    void Check(const TrialRows& read);

private:
    const StudyRequest* request_;
    std::string path_;
    uint64_t budget_;
    std::set<int32_t> replayedNoise_;
};

}  // namespace quorvane
