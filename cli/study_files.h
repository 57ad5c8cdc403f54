#pragma once

#include <optional>
#include <string>

#include "core/input_error.h"
#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_summary.h"

namespace quorvane::cli {

/**
 * A study's CSV file open for rows: each Append goes to the file in one write, with no buffer of
 * its own, so a killed process leaves every appended trial in the file and at most one line cut.
 * Failures throw InputError naming the file.
 */
class StudyCsvFile {
public:
    /** Opens `path`, keeping its first `keepBytes` bytes and dropping the rest (0: a fresh file). */
    StudyCsvFile(std::string path, uint64_t keepBytes);
    ~StudyCsvFile();
    StudyCsvFile(const StudyCsvFile&) = delete;
    StudyCsvFile& operator=(const StudyCsvFile&) = delete;

    void Append(const std::string& text);
    /** Flushes to the disk and closes; throws when that fails. */
    void Close();

private:
    [[noreturn]] void Fail(const std::string& problem) const;

    std::string path_;
    int fd_ = -1;
};

/** Writes `text` whole to `path` or throws InputError naming it. */
void WriteWholeFile(const std::string& path, const std::string& text);

/** When `path` is set, the study's curves (PaintStudyCurves) as an SVG file there. */
void WriteStudySvg(const StudySummary& summary, const std::optional<std::string>& path);

/** "I/N" as a shard, or InputError naming --shard. */
StudyShard ParseShard(const std::string& text);

}  // namespace quorvane::cli
