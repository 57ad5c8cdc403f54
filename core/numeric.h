#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvane {

/**
 * A double cut toward zero to a 32-bit integer. Values beyond the 32-bit range saturate and NaN
 * gives 0, so no input can reach the undefined conversion of an out-of-range double.
 */
inline int32_t TruncToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

/** A 64-bit value clamped to the 32-bit range. */
inline int32_t SaturateToInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

}  // namespace quorvane
