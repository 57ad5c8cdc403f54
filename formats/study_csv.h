#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "core/input_error.h"
#include "formats/study_document.h"
#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_trial.h"

namespace quorvane {

/**
 * The header line of a study's CSV file (with its line end): trial, noise, count, seed, then (only
 * for random patterns) pattern, then the metrics and the two noise ratios, and (only for a study with
 * certainty) count_margin and margin_min.
 */
std::string StudyCsvHeader(const StudyRequest& request);

/**
 * The rows of one trial as CSV lines: `count` is known or unknown, the pattern's letters are
 * separated by blanks, `recovered` is 1 or 0, a figure that is absent is an empty field, and
 * doubles have 17 significant digits so they read back as the same double.
 */
std::string StudyRowsCsv(const TrialRows& trial, bool randomPattern);

/**
 * Reads back the rows a study wrote, one trial at a time, checking each row against the trial the
 * study runs at that place of its shard (number, noise, count, seed, pattern), so a file of another
 * study, shard or order is refused. Problems throw InputError naming `name` and the line.
 */
class StudyCsvReader {
public:
    StudyCsvReader(std::istream& in, std::string name, const StudyRequest& request, const StudyShard& shard);

    /**
     * The next whole trial, or nothing at the end. A last line without its line end, and the rows
     * of a trial whose rows are not all there, are what an interrupted study leaves: they end the
     * file as if they were not there, and Torn() says so.
     */
    std::optional<TrialRows> Next();

    bool Torn() const { return torn_; }
    /** Trials read so far. */
    int64_t Trials() const { return trials_; }
    /** The length in bytes of the header and the whole trials read so far. */
    uint64_t WholeBytes() const { return wholeBytes_; }
    /** False when the stream held nothing at all (not even a part of the header). */
    bool HadHeader() const { return hadHeader_; }

private:
    bool ReadLine(std::string& line);
    StudyRow ParseRow(const std::string& line, int64_t trial, bool known) const;
    [[noreturn]] void Fail(const std::string& problem) const;

    std::istream& in_;
    std::string name_;
    const StudyRequest& request_;
    StudyShard shard_;
    int64_t line_ = 0;
    int64_t trials_ = 0;
    uint64_t wholeBytes_ = 0;
    uint64_t readBytes_ = 0;
    bool torn_ = false;
    bool hadHeader_ = false;
};

/**
 * The file beside a study's CSV file that names its study and shard: `csvPath` + ".study.json".
 * The CSV header stays the first line, as every CSV reader expects, and merge and resume compare
 * these files to refuse rows of another study.
 */
std::string StudySidecarPath(const std::string& csvPath);

/** The sidecar's text: {"study": StudyRequestJson, "shard": {"index": I, "count": N}} on one line. */
std::string StudySidecarText(const StudyRequest& request, const StudyShard& shard);

/** The study and shard a sidecar names; throws InputError naming the file when it cannot be read. */
struct StudySidecar {
    StudyRequest Request;
    StudyShard Shard;
};
StudySidecar ReadStudySidecar(const std::string& path);

}  // namespace quorvane
