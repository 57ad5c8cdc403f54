#pragma once

#include <cstdint>
#include <string>

#include "core/series_task.h"

namespace quorvane {

/**
 * The greatest pattern length Random Pattern offers. With `standardPreset` 1 and one of the three
 * preset texts: that preset's greatest number of fragments, 5, 15 or 30. Otherwise, the user's own
 * parameters and also a set flag with any other text (such as "Another", which everywhere else
 * means the task's own bounds): (BMax - AMin) / TMin of `task`, truncated toward zero, computed in
 * 64 bits and saturated to 32; 0 when TMin <= 0. The result is capped at 99, the most letters a
 * Dictionary word holds; a result below 1 is returned as it is, for the caller to handle.
 */
int32_t RandomPatternMaxLength(int32_t standardPreset, const std::string& paramsChoice, const SeriesTask& task);

}  // namespace quorvane
