#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quorvane {

/**
 * The least value over a window of positions that only moves right (neither bound ever decreases
 * from one query to the next), with the leftmost position that holds it: the answer a
 * left-to-right scan gives when only a strictly smaller value replaces the best. Every position
 * enters and leaves once, so a run of queries costs O(1) per query, amortised, whatever the width.
 *
 * Kept as a deque of positions with non-decreasing values: a newcomer removes from the back only
 * the strictly greater values, so an equal value already inside, being further left, keeps the tie.
 */
class SlidingMin {
public:
    /** Room for windows of up to `width` positions (at least 1). */
    explicit SlidingMin(int64_t width) {
        const std::size_t capacity = CapacityFor(width);
        slots_.resize(capacity);
        mask_ = capacity - 1;
    }

    /** Bytes a SlidingMin for windows of up to `width` positions allocates. */
    static long double BytesFor(int64_t width) { return static_cast<long double>(CapacityFor(width)) * sizeof(Slot); }

    /** Forgets every position: the next window may start anywhere. */
    void Restart() {
        head_ = 0;
        tail_ = 0;
        next_ = std::numeric_limits<int64_t>::min();
    }

    /** Drops the positions left of `lo`. Call it before adding the positions of the new window. */
    void DropBefore(int32_t lo) {
        while (head_ != tail_ && slots_[head_ & mask_].Position < lo) {
            ++head_;
        }
    }

    /** Adds position `at`, right of every position added so far, holding `value`. */
    void Push(int32_t at, int64_t value) {
        while (tail_ != head_ && slots_[(tail_ - 1) & mask_].Value > value) {
            --tail_;
        }
        slots_[tail_ & mask_] = {value, at};
        ++tail_;
    }

    /**
     * Moves the window to lo..hi (both no smaller than in the previous call) and adds the positions
     * not seen yet for which `source(i, value)` returns true; the others stay out of every window.
     */
    template <class Source>
    void MoveTo(int32_t lo, int32_t hi, Source&& source) {
        DropBefore(lo);
        if (next_ < lo) {
            next_ = lo;
        }
        for (; next_ <= hi; ++next_) {
            int64_t value = 0;
            if (source(static_cast<int32_t>(next_), value)) {
                Push(static_cast<int32_t>(next_), value);
            }
        }
    }

    bool Empty() const { return head_ == tail_; }
    /** The least value in the window; the window must not be empty. */
    int64_t Value() const { return slots_[head_ & mask_].Value; }
    /** The leftmost position holding Value(). */
    int32_t Position() const { return slots_[head_ & mask_].Position; }

private:
    // The slots form a ring whose size is a power of two, so an index wraps with a mask.
    static std::size_t CapacityFor(int64_t width) {
        std::size_t capacity = 1;
        while (static_cast<int64_t>(capacity) < width) {
            capacity *= 2;
        }
        return capacity;
    }

    struct Slot {
        int64_t Value;
        int32_t Position;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    int64_t next_ = std::numeric_limits<int64_t>::min();
};

}  // namespace quorvane
