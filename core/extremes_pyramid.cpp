#include "core/extremes_pyramid.h"

#include <algorithm>

namespace quorvane {

ExtremesPyramid::ExtremesPyramid(std::span<const int32_t> samples) : samples_(samples) {
    if (samples.empty()) return;
    std::vector<Extremes> level((samples.size() + kBlock - 1) / kBlock);
    for (std::size_t b = 0; b < level.size(); ++b) {
        const auto first = samples.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
        const auto last = samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), (b + 1) * kBlock));
        const auto [low, high] = std::minmax_element(first, last);
        level[b] = {*low, *high};
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() > 1) {
        const std::vector<Extremes>& below = levels_.back();
        std::vector<Extremes> above((below.size() + 1) / 2);
        for (std::size_t b = 0; b < above.size(); ++b) {
            above[b] = below[2 * b];
            if (2 * b + 1 < below.size()) {
                above[b].Low = std::min(above[b].Low, below[2 * b + 1].Low);
                above[b].High = std::max(above[b].High, below[2 * b + 1].High);
            }
        }
        levels_.push_back(std::move(above));
    }
}

std::pair<int32_t, int32_t> ExtremesPyramid::MinMax(std::size_t first, std::size_t last) const {
    int32_t low = samples_[first];
    int32_t high = low;
    const auto take = [&](int32_t lo, int32_t hi) {
        low = std::min(low, lo);
        high = std::max(high, hi);
    };
    // The samples before the first whole block and after the last one, one by one.
    std::size_t from = (first + kBlock - 1) / kBlock;  // first whole block
    const std::size_t to = (last + 1) / kBlock;         // one past the last whole block
    if (from >= to) {
        for (std::size_t i = first; i <= last; ++i) take(samples_[i], samples_[i]);
        return {low, high};
    }
    for (std::size_t i = first; i < from * kBlock; ++i) take(samples_[i], samples_[i]);
    for (std::size_t i = to * kBlock; i <= last; ++i) take(samples_[i], samples_[i]);
    // Whole blocks [from, to) at level 0: climb while both ends are aligned to the level above,
    // taking the odd block at either end on the way.
    std::size_t lo = from;
    std::size_t hi = to;
    for (const std::vector<Extremes>& level : levels_) {
        if (lo >= hi) break;
        if (lo % 2 == 1) {
            take(level[lo].Low, level[lo].High);
            ++lo;
        }
        if (hi % 2 == 1 && lo < hi) {
            --hi;
            take(level[hi].Low, level[hi].High);
        }
        lo /= 2;
        hi /= 2;
    }
    return {low, high};
}

std::size_t ExtremesPyramid::Bytes() const {
    std::size_t bytes = 0;
    for (const std::vector<Extremes>& level : levels_) bytes += level.size() * sizeof(Extremes);
    return bytes;
}

}  // namespace quorvane
