/*
 * Answers minimum and maximum queries over any stretch of a sequence without reading all of it.
 * Construction stores the extremes of fixed-size blocks and then halves the block count level by
 * level up to a single entry. A query reads the loose values at both ends directly and covers the
 * whole blocks between with few stored entries. The values are not kept, so the caller passes the
 * same sequence to each query.
 */
#include "core/extremes_pyramid.h"

#include <algorithm>
#include <limits>

namespace quorvane {

template <class T>
BlockExtremes<T>::BlockExtremes(std::span<const T> values, std::optional<T> marker)
    : size_(values.size()), marker_(marker) {
    if (values.empty()) return;
    // Low above High marks a block with no values: merging it changes nothing, so blocks full of
    // markers need no special case.
    constexpr Extremes kNone{std::numeric_limits<T>::max(), std::numeric_limits<T>::min()};
    std::vector<Extremes> level((values.size() + kBlock - 1) / kBlock, kNone);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (marker_ && values[i] == *marker_) continue;
        Extremes& e = level[i / kBlock];
        e.Low = std::min(e.Low, values[i]);
        e.High = std::max(e.High, values[i]);
    }
    levels_.push_back(std::move(level));
    // An odd last block moves up alone: 5 blocks give levels of 5, 3, 2 and 1.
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
        // Pushed only when finished, because growing levels_ can invalidate the reference below.
        levels_.push_back(std::move(above));
    }
}

// Both first and last are included, and last must be a valid index. If the range holds only
// markers, low comes back above high.
template <class T>
std::pair<T, T> BlockExtremes<T>::MinMax(std::span<const T> values, std::size_t first, std::size_t last) const {
    T low = std::numeric_limits<T>::max();
    T high = std::numeric_limits<T>::min();
    const auto take = [&](T lo, T hi) {
        low = std::min(low, lo);
        high = std::max(high, hi);
    };
    const auto one = [&](std::size_t i) {
        if (!marker_ || values[i] != *marker_) take(values[i], values[i]);
    };
    // The values before the first whole block and after the last one, one by one.
    std::size_t from = (first + kBlock - 1) / kBlock;  // first whole block
    const std::size_t to = (last + 1) / kBlock;        // one past the last whole block
    // Without a whole block inside the range, or with a sequence of another length than the one
    // indexed, the stored levels cannot help and every value is read.
    if (from >= to || values.size() != size_) {
        for (std::size_t i = first; i <= last; ++i) one(i);
        return {low, high};
    }
    for (std::size_t i = first; i < from * kBlock; ++i) one(i);
    for (std::size_t i = to * kBlock; i <= last; ++i) one(i);
    // Whole blocks [from, to) at level 0: climb while both ends are aligned to the level above,
    // taking the odd block at either end on the way.
    std::size_t lo = from;
    std::size_t hi = to;
    // Blocks [3, 8) take block 3 at level 0, then become [2, 4) and [1, 2), where one entry of
    // level 2 covers blocks 4 to 7.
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

// Counts the stored entries only, not spare vector capacity or the object itself.
template <class T>
std::size_t BlockExtremes<T>::Bytes() const {
    std::size_t bytes = 0;
    for (const std::vector<Extremes>& level : levels_) bytes += level.size() * sizeof(Extremes);
    return bytes;
}

// The template bodies live here, so another value type needs its own line to link.
template class BlockExtremes<int32_t>;
template class BlockExtremes<int64_t>;

}  // namespace quorvane
