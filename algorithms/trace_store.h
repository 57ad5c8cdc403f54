#pragma once

#include <cstddef>
#include <new>
#include <optional>

#include "algorithms/large_array.h"

namespace quorvane {

/** The traceback array a thread keeps between its known-count divisions, shared by every cell width. */
struct KeptTrace {
    std::optional<LargeArray<unsigned char>> Array;

    static KeptTrace& OfThisThread() {
        thread_local KeptTrace kept;
        return kept;
    }
    /** Bytes the calling thread keeps for its next division (0 when none). */
    static std::size_t Bytes() { return OfThisThread().Array ? OfThisThread().Array->Bytes() : 0; }
    /** Releases what the calling thread keeps. */
    static void Release() { OfThisThread().Array.reset(); }
};

/**
 * The traceback cells of one known-count division. Small ones are a LargeArray of their own. From
 * kKeepFromBytes on, the calling thread keeps the array after the division and hands it to its
 * next one when that needs no more and at least half of it: a fresh array of that size would come
 * as freshly mapped pages, which the kernel zeroes on first touch, and a study or a benchmark
 * divides the same size again and again. A division allocates only what it needs: a kept array
 * too small or more than twice too large is released before a new one of the right size is made
 * (and then kept).
 */
template <class Cell>
class TraceStore {
public:
    /** Arrays of this many bytes and more are kept between divisions of one thread. */
    static constexpr std::size_t kKeepFromBytes = std::size_t{8} << 20;

    explicit TraceStore(std::size_t cells) {
        if (cells > static_cast<std::size_t>(-1) / sizeof(Cell)) {
            throw std::bad_alloc();
        }
        const std::size_t bytes = cells * sizeof(Cell);
        if (bytes < kKeepFromBytes) {
            owned_.emplace(cells);
            data_ = &(*owned_)[0];
            return;
        }
        KeptTrace& kept = KeptTrace::OfThisThread();
        if (kept.Array && (kept.Array->Bytes() < bytes || kept.Array->Bytes() / 2 > bytes)) {
            kept.Array.reset();
        }
        if (!kept.Array) {
            kept.Array.emplace(bytes);
        }
        data_ = reinterpret_cast<Cell*>(&(*kept.Array)[0]);
    }
    TraceStore(const TraceStore&) = delete;
    TraceStore& operator=(const TraceStore&) = delete;

    Cell* Data() { return data_; }
    Cell& operator[](std::size_t i) { return data_[i]; }
    const Cell& operator[](std::size_t i) const { return data_[i]; }

private:
    std::optional<LargeArray<Cell>> owned_;
    Cell* data_ = nullptr;
};

}  // namespace quorvane
