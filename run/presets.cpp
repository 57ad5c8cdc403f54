/*
 * Maps a parameter choice to its preset length by exact text comparison, and accepts one further
 * text that has no length.
 */
#include "run/presets.h"

namespace quorvane {

int32_t PresetLength(const std::string& paramsChoice) {
    if (paramsChoice == kPreset200) {
        return 200;
    }
    if (paramsChoice == kPreset600) {
        return 600;
    }
    if (paramsChoice == kPreset1200) {
        return 1200;
    }
    return 0;
}

bool IsParamsChoice(const std::string& paramsChoice) {
    return PresetLength(paramsChoice) != 0 || paramsChoice == kParamsAnother;
}

}  // namespace quorvane
