#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

/** The parameter choices of the control panel's box, as the command-line tool also takes them. */
inline constexpr const char* kPreset200 = "200 (Standard)";
inline constexpr const char* kPreset600 = "600 (Standard)";
inline constexpr const char* kPreset1200 = "1200 (Standard)";
inline constexpr const char* kParamsAnother = "Another";

/** 200, 600 or 1200 for the three preset texts; 0 for "Another" and for any other text. */
int32_t PresetLength(const std::string& paramsChoice);

/** True for the four texts the parameter box offers. */
bool IsParamsChoice(const std::string& paramsChoice);

}  // namespace quorvane
