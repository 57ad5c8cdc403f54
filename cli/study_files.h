#pragma once

#include <optional>
#include <string>

#include "study/study_runner.h"
#include "study/study_summary.h"

namespace quorvane::cli {

/** When `path` is set, the study's curves (StudySvgText) as an SVG file there. */
void WriteStudySvg(const StudySummary& summary, const std::optional<std::string>& path);

/** When `path` is set, the results picture of `task` (ResultsSvgText) as an SVG file there. */
void WriteResultsSvg(const SeriesTask& task, const std::optional<std::string>& path);

/** "I/N" as a shard, or InputError naming --shard. */
StudyShard ParseShard(const std::string& text);

}  // namespace quorvane::cli
