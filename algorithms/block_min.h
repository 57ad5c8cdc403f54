#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "algorithms/tables.h"

namespace quorvane {

/**
 * Range minima over one column of values at positions first..last, for the windows a layer of the
 * known-count division asks: at most `width` positions wide, and either exactly `width` wide, or
 * starting at `first`, or ending at `last` (the windows cut by the edges of a predecessor set).
 * The column is cut into blocks of `width` positions from `first` on; each position keeps the
 * least value from its block's start up to it and from it to its block's end, so a full-width
 * window is one block's tail and the next block's head, and every answer is one comparison with
 * no data-dependent branch.
 *
 * A value and its offset from `first` are packed into one 64-bit key, value in the high bits, so
 * the least key is the least value at its leftmost position: RangeMin's tie rule. Values that do
 * not leave room for the offset (PackLimit) make Build refuse, and the caller takes another way.
 * Keys and both minima are built in two passes over the column.
 */
class BlockMinima {
public:
    /**
     * Over `count` positions, the values that can be packed lie strictly inside -limit..limit:
     * 2^(62 - bits of the largest offset, at least 1).
     */
    static int64_t PackLimit(std::size_t count) { return int64_t{1} << (62 - ShiftFor(count)); }

    /** Room for columns of up to `span` positions, so that Build allocates nothing more. */
    void Reserve(std::size_t span, int32_t width) {
        if (keys_.size() < span) {
            keys_.resize(span);
            head_.resize(span);
            tail_.resize(span);
        }
        end_.reserve(std::min(span, static_cast<std::size_t>(width)));
    }

    /** Bytes Reserve(span, width) allocates. */
    static long double BytesFor(long double span, long double width) {
        return (3 * span + std::min(span, width)) * sizeof(int64_t);
    }

    /**
     * Minima for windows of up to `width` positions (at least 1) over `value(i)`, i = first..last,
     * where kNoValue marks a missing value. False, and nothing usable, when a value is too large
     * to pack with its offset.
     */
    template <class Value>
    bool Build(int32_t first, int32_t last, int32_t width, Value&& value) {
        first_ = first;
        last_ = last;
        width_ = width;
        const std::size_t count = static_cast<std::size_t>(last - first) + 1;
        shift_ = ShiftFor(count);
        // Values must lie strictly inside +-limit; limit itself stands for a missing value.
        const int64_t limit = PackLimit(count);
        if (keys_.size() < count) {
            keys_.resize(count);
            head_.resize(count);
            tail_.resize(count);
        }
        end_.resize(std::min(count, static_cast<std::size_t>(width)));
        bool fits = true;
        for (std::size_t start = 0; start < count; start += static_cast<std::size_t>(width)) {
            const std::size_t stop = std::min(count, start + static_cast<std::size_t>(width));
            int64_t best = std::numeric_limits<int64_t>::max();
            for (std::size_t j = start; j < stop; ++j) {
                int64_t v = value(first + static_cast<int32_t>(j));
                if (v == kNoValue) {
                    v = limit;
                } else {
                    fits = fits && v > -limit && v < limit;
                }
                keys_[j] = static_cast<int64_t>(static_cast<uint64_t>(v) << shift_) | static_cast<int64_t>(j);
                best = std::min(best, keys_[j]);
                head_[j] = best;
            }
        }
        if (!fits) {
            return false;
        }
        for (std::size_t start = 0; start < count; start += static_cast<std::size_t>(width)) {
            const std::size_t stop = std::min(count, start + static_cast<std::size_t>(width));
            int64_t best = keys_[stop - 1];
            for (std::size_t j = stop; j-- > start;) {
                best = std::min(best, keys_[j]);
                tail_[j] = best;
            }
        }
        // From every position of the last `width` ones to `last`.
        const std::size_t endFrom = count - end_.size();
        int64_t best = keys_[count - 1];
        for (std::size_t j = count; j-- > endFrom;) {
            best = std::min(best, keys_[j]);
            end_[j - endFrom] = best;
        }
        endFrom_ = first + static_cast<int32_t>(endFrom);
        limit_ = limit;
        return true;
    }

    /** Least value over lo..hi (a window of the kinds above, first <= lo <= hi <= last) and its position. */
    int64_t Query(int32_t lo, int32_t hi, int32_t& position) const {
        assert(first_ <= lo && lo <= hi && hi <= last_ && hi - lo < width_);
        int64_t key;
        if (hi == last_) {
            key = end_[static_cast<std::size_t>(lo - endFrom_)];
        } else if (lo == first_) {
            key = head_[static_cast<std::size_t>(hi - first_)];
        } else {
            assert(hi - lo + 1 == width_);
            key = std::min(tail_[static_cast<std::size_t>(lo - first_)], head_[static_cast<std::size_t>(hi - first_)]);
        }
        position = first_ + static_cast<int32_t>(key & ((int64_t{1} << shift_) - 1));
        const int64_t value = key >> shift_;
        return value == limit_ ? kNoValue : value;
    }

    /**
     * Query for every n = nFrom..nTo over the window max(first, n - tMax)..min(last, n - tMin),
     * each of which must be non-empty: values[n - nFrom] and positions[n - nFrom] get the answers.
     * The windows starting at first, the full-width ones and those ending at last follow one
     * another, so each kind is a loop of its own without a branch per window.
     */
    void QueryAll(int32_t nFrom, int32_t nTo, int32_t tMin, int32_t tMax, int64_t* values, int32_t* positions) const {
        const int64_t headEnd = std::min<int64_t>(nTo, int64_t{first_} + tMax);    // windows from first
        const int64_t endStart = std::max<int64_t>(nFrom, int64_t{last_} + tMin);  // windows to last
        // Where the windows to last begin, or past nTo when a caller asks for a piece before them.
        const int64_t middleEnd = std::min<int64_t>(endStart, int64_t{nTo} + 1);
        int64_t n = nFrom;
        for (; n <= headEnd && n < middleEnd; ++n) {
            Decode(head_[static_cast<std::size_t>(n - tMin - first_)], n - nFrom, values, positions);
        }
        for (; n < middleEnd; ++n) {
            const int64_t key = std::min(tail_[static_cast<std::size_t>(n - tMax - first_)],
                                         head_[static_cast<std::size_t>(n - tMin - first_)]);
            Decode(key, n - nFrom, values, positions);
        }
        for (; n <= nTo; ++n) {
            const int64_t lo = std::max<int64_t>(first_, n - tMax);
            Decode(end_[static_cast<std::size_t>(lo - endFrom_)], n - nFrom, values, positions);
        }
    }

private:
    // Bits of the largest offset, count - 1, and at least 1.
    static int ShiftFor(std::size_t count) {
        int shift = 1;
        while ((std::size_t{1} << shift) < count) {
            ++shift;
        }
        return shift;
    }

    void Decode(int64_t key, int64_t j, int64_t* values, int32_t* positions) const {
        const int64_t value = key >> shift_;
        values[j] = value == limit_ ? kNoValue : value;
        positions[j] = first_ + static_cast<int32_t>(key & ((int64_t{1} << shift_) - 1));
    }

    int32_t first_ = 0;
    int32_t last_ = -1;
    int32_t width_ = 1;
    int32_t endFrom_ = 0;
    int shift_ = 1;
    int64_t limit_ = 0;
    std::vector<int64_t> keys_;
    std::vector<int64_t> head_;  // least key from the block's start to the position
    std::vector<int64_t> tail_;  // least key from the position to the block's end
    std::vector<int64_t> end_;   // least key from the position to last, for the last `width` positions
};

}  // namespace quorvane
