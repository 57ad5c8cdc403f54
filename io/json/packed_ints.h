#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace quorvane {

/**
 * The binary subtype that marks an array of int32 entries kept packed, four bytes an entry in the
 * machine's order, where a tree would take 16 and more; JSON text never yields a binary value.
 */
inline constexpr std::uint8_t kPackedInts = 32;

inline bool IsPacked(const nlohmann::json& value) {
    return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kPackedInts;
}

}  // namespace quorvane
