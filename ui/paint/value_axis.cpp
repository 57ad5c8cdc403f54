#include "ui/paint/value_axis.h"

#include <cmath>
#include <limits>

namespace quorvane {

int64_t ValueStep(double pixelsPerUnit, double gapPixels) {
    if (!(pixelsPerUnit > 0)) return std::numeric_limits<int64_t>::max();
    constexpr int64_t kMultiples[] = {1, 2, 5};
    // 10^18 times 5 still fits in 63 bits; no plot's reach comes near it.
    for (int64_t power = 1; power <= int64_t{100000000000000000}; power *= 10) {
        for (const int64_t m : kMultiples) {
            if (static_cast<double>(m * power) * pixelsPerUnit >= gapPixels) return m * power;
        }
    }
    return std::numeric_limits<int64_t>::max();
}

std::vector<int64_t> ValueTicks(int64_t lowest, int64_t highest, double pixelsPerUnit, double gapPixels) {
    std::vector<int64_t> out;
    if (lowest > highest || !(pixelsPerUnit > 0)) return out;
    const int64_t step = ValueStep(pixelsPerUnit, gapPixels);
    if (step == std::numeric_limits<int64_t>::max()) {
        if (lowest <= 0 && highest >= 0) out.push_back(0);
        return out;
    }
    // The first multiple at or above lowest, rounding toward minus infinity for negative values.
    int64_t first = lowest / step * step;
    if (first < lowest) first += step;
    for (int64_t v = first; v <= highest; v += step) {
        out.push_back(v);
        if (v > std::numeric_limits<int64_t>::max() - step) break;
    }
    return out;
}

std::string ValueLabel(int64_t value) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so the least 64-bit value has one too.
    const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() > 4) {
        for (std::size_t i = digits.size() - 3; i > 0; i -= 3) {
            digits.insert(i, 1, ' ');
            if (i <= 3) break;
        }
    }
    return negative ? "\u2212" + digits : digits;
}

}  // namespace quorvane
