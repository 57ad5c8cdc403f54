#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/extremes_pyramid.h"
#include "core/small_alloc.h"

namespace quorvane {

inline constexpr int32_t kWordFresh = -9999;
inline constexpr int32_t kWordDestroyed = -9998;

/**
 * Counted vector numbered from 1. A fresh Word has Count -9999 and no Items; a destroyed one -9998.
 * A filled Word has Items of exactly Count + 1 entries; Items[0] is never read.
 */
struct Word : FixAllocated {
    int32_t Count = kWordFresh;
    std::vector<int32_t> Items;

    /** Count = n, Items = n + 1 zeros; the caller writes elements 1..n. n must be >= 0. */
    void Fill(int32_t n);
    /** Releases Items and leaves Count = -9998. */
    void Destroy();
};

/** A run of samples numbered from 0; Samples holds exactly Length entries (or none while Length is 0). */
struct Signal : FixAllocated {
    int32_t Length = 0;
    std::vector<int32_t> Samples;
    /**
     * The extremes of Samples by blocks, built once a run's record no longer changes so a long
     * sequence draws fast; absent elsewhere, and to be used only when it Views() these Samples (a
     * copied Signal shares it but not the storage it describes).
     */
    std::shared_ptr<const ExtremesPyramid> Extremes;
};

/**
 * A Signal with fragment positions and series ends. Pos[1..FragCount] are increasing positions;
 * SeriesEnd[s] is the number of the last fragment of series s (SeriesEnd[S] = FragCount).
 * Index 0 of Pos and SeriesEnd is never read by the producers' clients.
 */
struct SeriesSignal : Signal {
    int32_t FragCount = 0;
    std::vector<int32_t> Pos;
    std::vector<int32_t> SeriesEnd;
    /**
     * Variant[f] is the variant (0-based, of its letter's Alphabet::Variants) fragment f shows;
     * empty when every fragment shows its letter's shape. Entry 0 is never read.
     */
    std::vector<int32_t> Variant;
};

/** A filled Word holding `letters`, the first one as element 1; an empty list gives Count 0. */
std::unique_ptr<Word> MakeWord(const std::vector<int32_t>& letters);

}  // namespace quorvane
