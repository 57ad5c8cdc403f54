#pragma once

// The run the picture benchmarks draw, made once outside the timed loops.

#include <cstdint>

#include "bench/bench_support.h"

namespace quorvane::bench {

inline constexpr int kPictureWidth = 1600;
inline constexpr int kPictureHeight = 1000;

/**
 * A run of 1,000,000 samples on the standard distances with a five-letter pattern and the middle
 * count of fragments, noisy at the bench's level; its estimation is the true arrangement, which
 * draws the same primitives a division's would.
 */
inline const SeriesTask& MillionSampleRun() {
    static const SeriesTask task = [] {
        SeriesTask t;
        if (!Prepare(t, 1000000, 5, MidCount(1000000))) {
            t.N = 0;
        }
        t.Estimation = t.Unobservable;
        return t;
    }();
    return task;
}

}  // namespace quorvane::bench
