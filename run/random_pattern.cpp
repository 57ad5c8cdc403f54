/*
 * Limits a pattern's length by a fixed number for a preset, and by the task's own bounds
 * otherwise.
 */
#include "run/random_pattern.h"

#include <algorithm>

#include "core/dictionary.h"
#include "core/numeric.h"
#include "run/presets.h"

namespace quorvane {

int32_t RandomPatternMaxLength(int32_t standardPreset, const std::string& paramsChoice, const SeriesTask& task) {
    if (standardPreset == 1) {
        switch (PresetLength(paramsChoice)) {
            case 200:
                return 5;
            case 600:
                return 15;
            case 1200:
                return 30;
            default:
                break;
        }
    }
    if (task.TMin <= 0) {
        return 0;
    }
    // Widening first keeps the subtraction from overflowing; BMax 1000, AMin 0 and TMin 30 give
    // 33.
    const int64_t q = (static_cast<int64_t>(task.BMax) - task.AMin) / task.TMin;
    return std::min(SaturateToInt(q), Dictionary::kMaxLetters);
}

}  // namespace quorvane
