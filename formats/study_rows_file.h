#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "io/files/append_file.h"
#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_session.h"
#include "study/study_summary.h"

namespace quorvane {

/** Writes `text` whole to `path` (WriteFileAtomically) or throws InputError naming it. */
void WriteWholeFile(const std::string& path, const std::string& text);

/**
 * A study's CSV file as its rows are appended, with its .study.json sidecar beside it. Opening it
 * refuses a path no file can be written to (RequireWritable) and takes the file's lock before anything is read from it
 * or written beside it; with `resume`, the rows an earlier, interrupted run of the same study and shard left in it are
 * kept, each held to its digest in the sidecar and the first of each noise level to a replay, and summed into `tally`;
 * else the file starts anew with its header. Failures throw InputError naming the file.
 */
class StudyRowsFile {
public:
    StudyRowsFile(const std::string& csvPath, const StudyRequest& request, const StudyShard& shard, bool resume,
                  StudyTally& tally, uint64_t budgetBytes);

    /** The trials kept from an earlier run, which this run skips. */
    int64_t Kept() const { return kept_; }
    /** Appends a finished trial's rows, in trial order. */
    void Add(const TrialRows& trial);
    /** Flushes and closes the file and writes the sidecar's record of every row. */
    void Close();

private:
    void WriteSidecar();

    const StudyRequest& request_;
    StudyShard shard_;
    std::string sidecarPath_;
    std::optional<AppendFile> csv_;
    int64_t kept_ = 0;
    std::string digests_;  // of the rows in the file
    std::chrono::steady_clock::time_point written_;
};

}  // namespace quorvane
