#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    /**
     * With `digests` (the sidecar's RowDigests of the rows as they were written), rows past those
     * it holds are read as not there (an interrupted study wrote them after its last record), and
     * CheckDigests() holds every row read to its digest.
     */
    StudyCsvReader(std::istream& in, std::string name, const StudyRequest& request, const StudyShard& shard,
                   const std::string* digests = nullptr);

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

    /**
     * Throws InputError naming the file and the line of the first row of the last trial read whose
     * digest is not the one recorded for it: a row changed since the study wrote it.
     */
    void CheckDigests() const;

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
    const std::string* digests_ = nullptr;
    int64_t rows_ = 0;                                          // rows read after the header
    std::vector<std::pair<int64_t, std::string>> lastDigests_;  // the last trial's lines and digests
};

/**
 * The digests of the CSV rows in `rows` (whole lines, each with its line end), one word of 16 hex
 * digits a line in their order, as the sidecar keeps them. Appending the digests of more rows to
 * those of earlier ones gives the digests of all.
 */
std::string RowDigests(std::string_view rows);

/**
 * The file beside a study's CSV file that names its study and shard: `csvPath` + ".study.json".
 * The CSV header stays the first line, as every CSV reader expects, and merge and resume compare
 * these files to refuse rows of another study.
 */
std::string StudySidecarPath(const std::string& csvPath);

/**
 * The sidecar's text on one line: {"study": StudyRequestJson, "shard": {"index": I, "count": N},
 * "row_digests": the RowDigests of the rows written so far after the header}.
 */
std::string StudySidecarText(const StudyRequest& request, const StudyShard& shard, const std::string& rowDigests);

/**
 * The study, shard and row digests a sidecar names; throws InputError naming the file when it
 * cannot be read. A sidecar written before rows were digested has no RowDigests: its rows are
 * still held to their study by the replay of each level's first trial, as they were then.
 */
struct StudySidecar {
    StudyRequest Request;
    StudyShard Shard;
    std::optional<std::string> RowDigests;
};
StudySidecar ReadStudySidecar(const std::string& path);

}  // namespace quorvane
