#include "cli/study_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "cli/results_svg.h"
#include "formats/study_csv.h"
#include "io/files/atomic_file.h"
#include "io/json/json_input.h"
#include "study/study_trial.h"
#include "ui/paint/study_picture.h"
#include "ui/paint/svg_surface.h"

namespace quorvane::cli {

void WriteWholeFile(const std::string& path, const std::string& text) {
    if (const std::string problem = WriteFileAtomically(path, text); !problem.empty()) {
        throw InputError("file " + Quote(path) + ": " + OneLine(problem));
    }
}

std::string StudySvgText(const StudySummary& summary) {
    SvgSurface surface(kSvgWidth, kSvgHeight);
    PaintStudyCurves(surface, summary);
    return surface.Document();
}

void WriteStudySvg(const StudySummary& summary, const std::optional<std::string>& path) {
    if (path) {
        WriteWholeFile(*path, StudySvgText(summary));
    }
}

RowReplayCheck::RowReplayCheck(const StudyRequest& request, std::string path, uint64_t budgetBytes)
    : request_(&request), path_(std::move(path)), budget_(budgetBytes) {}

void RowReplayCheck::Check(const TrialRows& read) {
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

StudyShard ParseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    StudyShard shard;
    const auto read = [&](std::size_t from, std::size_t to, int64_t& value) {
        const auto [end, ec] = std::from_chars(text.data() + from, text.data() + to, value);
        return ec == std::errc() && end == text.data() + to && from < to;
    };
    if (slash == std::string::npos || !read(0, slash, shard.Index) || !read(slash + 1, text.size(), shard.Count) ||
        shard.Count < 1 || shard.Count > kMaxStudyTrials || shard.Index < 0 || shard.Index >= shard.Count) {
        throw InputError("arguments: --shard " + Quote(text) + ": must be I/N with 0 <= I < N");
    }
    return shard;
}

}  // namespace quorvane::cli
