#pragma once

#include <optional>
#include <string>

#include "core/input_error.h"
#include "io/append_file.h"
#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_summary.h"

namespace quorvane::cli {

/** Writes `text` whole to `path` or throws InputError naming it. */
void WriteWholeFile(const std::string& path, const std::string& text);

/** When `path` is set, the study's curves (PaintStudyCurves) as an SVG file there. */
void WriteStudySvg(const StudySummary& summary, const std::optional<std::string>& path);

/** "I/N" as a shard, or InputError naming --shard. */
StudyShard ParseShard(const std::string& text);

}  // namespace quorvane::cli
