#pragma once

// Small builders of core values for tests and benchmarks; no GoogleTest, no Qt.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "core/signals.h"

namespace quorvane {

namespace testing {

using quorvane::MakeWord;

/** The program's 21-letter alphabet, built from a generator in its start state as the program builds it. */
inline std::unique_ptr<Alphabet> StandardAlphabet() {
    Lcg start;
    return BuildAlphabet(start);
}

/**
 * A task on the given bounds with S standard letters drawn from `seed` and N samples then drawn
 * from -amplitude..amplitude (amplitude below 2^29), two of the generator's 15-bit values each:
 * the inputs on which tests set a division's ways of filling side by side.
 */
inline SeriesTask RandomLettersTask(int32_t n, int32_t aMid, int32_t bMid, int32_t tMin, int32_t tMax, int32_t S,
                                    uint32_t seed, int32_t amplitude) {
    SeriesTask task;
    task.SetBounds(n, aMid, bMid, tMin, tMax, kPresetFragLen);
    task.Alphabet = StandardAlphabet();
    Lcg rng;
    rng.Seed(seed);
    std::vector<int32_t> letters;
    for (int32_t s = 0; s < S; ++s) {
        letters.push_back(static_cast<int32_t>(rng.Next() % kStandardLetterCount) + 1);
    }
    task.Pattern = MakeWord(letters);
    task.Observable.Length = n;
    task.Observable.Samples.resize(static_cast<std::size_t>(n));
    const int64_t span = 2 * int64_t{amplitude} + 1;
    for (int32_t& v : task.Observable.Samples) {
        v = static_cast<int32_t>(-int64_t{amplitude} + (int64_t{rng.Next()} * 32768 + rng.Next()) % span);
    }
    return task;
}

}  // namespace testing

/** Prints a geometry field by field in GoogleTest's messages (found by argument-dependent lookup). */
inline void PrintTo(const TaskGeometry& g, std::ostream* os) {
    *os << "{N " << g.N << ", KMin " << g.KMin << ", KMax " << g.KMax << ", TMin " << g.TMin << ", TMax " << g.TMax
        << ", FragNum " << g.FragNum << ", FragLen " << g.FragLen << ", AMin " << g.AMin << ", AMid " << g.AMid
        << ", BMid " << g.BMid << ", BMax " << g.BMax << "}";
}

}  // namespace quorvane
