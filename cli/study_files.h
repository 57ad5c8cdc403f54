#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "study/study_runner.h"
#include "study/study_summary.h"

namespace quorvane::cli {

/** When `path` is set, the study's curves (StudySvgText) as an SVG file there. */
void WriteStudySvg(const StudySummary& summary, const std::optional<std::string>& path);

/**
 * When `path` is set, the results picture of `task` (ResultsSvgText, with the recognized `word`
 * when there is one) as an SVG file there.
 */
void WriteResultsSvg(const SeriesTask& task, const std::optional<std::string>& path,
                     const std::vector<int32_t>* word = nullptr);

/** "I/N" as a shard, or InputError naming --shard. */
StudyShard ParseShard(const std::string& text);

}  // namespace quorvane::cli
