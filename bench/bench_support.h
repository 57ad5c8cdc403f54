#pragma once

// What the benchmark programs share: a run's data prepared outside the timed loop.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "core/series_task.h"

namespace quorvane::bench {

constexpr int32_t kNoiseLevel = 50;
constexpr uint32_t kSeed = 20240601;

/**
 * A run's data on the standard distances (TMin 40, TMax 135) and n samples, with a random pattern
 * of `patternLength` letters and exactly `fragments` fragments (0: KMax, the largest count).
 * False when the generator could not place them.
 */
inline bool Prepare(SeriesTask& task, int32_t n, int32_t patternLength, int32_t fragments) {
    Lcg rng;
    rng.Seed(kSeed);
    task.Alphabet = BuildAlphabet(rng);
    task.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    task.Pattern = std::make_unique<Word>();
    task.Pattern->Fill(patternLength);
    for (int32_t s = 1; s <= patternLength; ++s) {
        task.Pattern->Items[static_cast<std::size_t>(s)] = rng.Next() % kStandardLetterCount + 1;
    }
    // The count is drawn from KMin..KMax: narrowing both to one value leaves only that one.
    const int32_t kMin = task.KMin;
    const int32_t kMax = task.KMax;
    const int32_t k = fragments == 0 ? kMax : fragments;
    task.KMin = k;
    task.KMax = k;
    const bool placed = BuildSeries(task, rng) && task.FragNum == k;
    task.KMin = kMin;
    task.KMax = kMax;
    if (!placed) {
        return false;
    }
    task.NoiseLevel = kNoiseLevel;
    AddNoise(task.Observable, kNoiseLevel, task.Unobservable, task.Noise, rng);
    return true;
}

/** The middle of the counts a geometry allows: (KMin + KMax) / 2. */
inline int32_t MidCount(int32_t n) {
    SeriesTask task;
    task.SetBounds(n, kPresetTMax - kPresetFragLen, n - kPresetTMax, kPresetTMin, kPresetTMax, kPresetFragLen);
    return (task.KMin + task.KMax) / 2;
}

/**
 * Bytes `work` allocates at its peak on the calling thread, counted by the benchmark program's own
 * allocation functions (defined beside them in divide_bench.cpp).
 */
int64_t PeakBytesOf(const std::function<void()>& work);

/** The median of `runs` timings of `work`, in seconds, each from the steady clock around one call. */
inline double MedianSeconds(const std::function<void()>& work, int runs) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

}  // namespace quorvane::bench
