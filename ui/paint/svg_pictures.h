#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/series_task.h"
#include "study/study_summary.h"

namespace quorvane {

/** The size of a picture saved as a file by the tool or the module, in pixels. */
inline constexpr int kSvgWidth = 1200;
inline constexpr int kSvgHeight = 700;

/**
 * The results picture of `task` (PaintResults) as an SVG document; `word`, for an estimation whose
 * word was recognized, gives its bands and their letters.
 */
std::string ResultsSvgText(const SeriesTask& task, const std::vector<int32_t>* word = nullptr);

/** The study's curves (PaintStudyCurves) as an SVG document. */
std::string StudySvgText(const StudySummary& summary);

}  // namespace quorvane
