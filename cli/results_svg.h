#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/input_error.h"
#include "core/series_task.h"

namespace quorvane::cli {

/** The size of a saved results picture, in pixels. */
inline constexpr int kSvgWidth = 1200;
inline constexpr int kSvgHeight = 700;

/**
 * When `path` is set, the results picture of `task` (PaintResults) as an SVG file there, written
 * atomically; a failure throws InputError naming the file. `word`, for a recognized estimation,
 * gives its bands and their letters.
 */
void WriteResultsSvg(const SeriesTask& task, const std::optional<std::string>& path,
                     const std::vector<int32_t>* word = nullptr);

}  // namespace quorvane::cli
