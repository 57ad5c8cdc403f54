/*
 * Writes the study and results pictures as SVG files where a path is given, and turns the I/N text
 * of the shard option into a checked index and count.
 */
#include "cli/study_files.h"

#include <charconv>

#include "core/input_error.h"
#include "formats/study_rows_file.h"
#include "ui/paint/svg_pictures.h"

namespace quorvane::cli {

void WriteStudySvg(const StudySummary& summary, const std::optional<std::string>& path) {
    if (path) {
        WriteWholeFile(*path, StudySvgText(summary));
    }
}

void WriteResultsSvg(const SeriesTask& task, const std::optional<std::string>& path, const std::vector<int32_t>* word) {
    if (path) {
        WriteWholeFile(*path, ResultsSvgText(task, word));
    }
}

StudyShard ParseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    StudyShard shard;
    // A number must fill its whole range: from_chars stops at the first foreign character, so 1x/4
    // and 0/4/2 fail on the end pointer.
    const auto read = [&](std::size_t from, std::size_t to, int64_t& value) {
        const auto [end, ec] = std::from_chars(text.data() + from, text.data() + to, value);
        return ec == std::errc() && end == text.data() + to && from < to;
    };
    // The index counts from zero: 3/4 is the last of four shards and 4/4 is refused.
    if (slash == std::string::npos || !read(0, slash, shard.Index) || !read(slash + 1, text.size(), shard.Count) ||
        shard.Count < 1 || shard.Count > kMaxStudyTrials || shard.Index < 0 || shard.Index >= shard.Count) {
        throw InputError("arguments: --shard " + Quote(text) + ": must be I/N with 0 <= I < N");
    }
    return shard;
}

}  // namespace quorvane::cli
