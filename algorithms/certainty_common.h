#pragma once

// What the certainty's passes share: sums and minima that keep kNoValue as "no arrangement", the
// least of the last values of a stream, and the look at the cancel flag every few thousand rows.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithms/division_progress.h"
#include "algorithms/tables.h"

namespace quorvane::certainty {

/** a + b, where either without a value leaves the sum without one. */
inline int64_t Plus(int64_t a, int64_t b) {
    return a == kNoValue || b == kNoValue ? kNoValue : a + b;
}

/** The widest window of predecessor (or successor) positions: TMax - TMin + 1, at least 1. */
inline int64_t WindowWidth(int64_t tMin, int64_t tMax) {
    return std::max<int64_t>(tMax - tMin + 1, 1);
}

/**
 * The least of the last `width` values pushed, kNoValue standing for none; fresh, it holds `width`
 * of those. Values are kept in blocks of `width`: the least of each finished block's tail is worked
 * out once when it fills, so a push and a query cost a few comparisons whatever the width, and no
 * branch depends on the values.
 */
class LastValuesMin {
public:
    explicit LastValuesMin(int64_t width)
        : block_(static_cast<std::size_t>(width), kNoValue), tail_(static_cast<std::size_t>(width), kNoValue) {}

    void Restart() {
        std::fill(tail_.begin(), tail_.end(), kNoValue);
        filled_ = 0;
        head_ = kNoValue;
    }

    void Push(int64_t v) {
        block_[filled_] = v;
        head_ = std::min(head_, v);
        if (++filled_ == block_.size()) {
            int64_t least = kNoValue;
            for (std::size_t i = block_.size(); i-- > 0;) {
                least = std::min(least, block_[i]);
                tail_[i] = least;
            }
            filled_ = 0;
            head_ = kNoValue;
        }
    }

    /** The last `width` values are the finished block's from `filled_` on and this block's so far. */
    int64_t Least() const { return std::min(head_, tail_[filled_]); }

private:
    std::vector<int64_t> block_;
    std::vector<int64_t> tail_;
    std::size_t filled_ = 0;
    int64_t head_ = kNoValue;
};

/** Looks at the cancel flag once every kRowsBetweenChecks rows. */
class RowTicker {
public:
    explicit RowTicker(const DivisionProgress* progress) : progress_(progress) {}
    void Row() {
        if (++rows_ >= division::kRowsBetweenChecks) {
            rows_ = 0;
            division::CheckCancel(progress_);
        }
    }

private:
    const DivisionProgress* progress_;
    int32_t rows_ = 0;
};

/** A cell index of a table of `rows` x `cols`, as std::size_t. */
inline std::size_t Cell(int64_t row, int64_t cols, int64_t col) {
    return static_cast<std::size_t>(row * cols + col);
}

}  // namespace quorvane::certainty
