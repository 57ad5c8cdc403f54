#pragma once

// What the certainty's passes share: sums and minima that keep kNoValue as "no arrangement", the
// least value of a sliding window, and the look at the cancel flag every few thousand rows.

#include <algorithm>
#include <cstdint>

#include "algorithms/division_progress.h"
#include "algorithms/sliding_min.h"
#include "algorithms/tables.h"

namespace quorvane::certainty {

/** a + b, where either without a value leaves the sum without one. */
inline int64_t Plus(int64_t a, int64_t b) {
    return a == kNoValue || b == kNoValue ? kNoValue : a + b;
}

/** The least value in `window`; kNoValue when it holds none. */
inline int64_t Least(const SlidingMin& window) {
    return window.Empty() ? kNoValue : window.Value();
}

/** The widest window of predecessor (or successor) positions: TMax - TMin + 1, at least 1. */
inline int64_t WindowWidth(int64_t tMin, int64_t tMax) {
    return std::max<int64_t>(tMax - tMin + 1, 1);
}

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
