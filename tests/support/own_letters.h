#pragma once

#include <cstdint>
#include <vector>

#include "core/lcg.h"

namespace quorvane::testing {

/** `count` letters of `length` samples in -150..150, each drawn from a generator seeded with its number, so they
 * differ. */
inline std::vector<std::vector<int32_t>> OwnLetters(int32_t count, int32_t length) {
    std::vector<std::vector<int32_t>> letters;
    for (int32_t k = 1; k <= count; ++k) {
        Lcg rng;
        rng.Seed(static_cast<uint32_t>(1000 + k));
        std::vector<int32_t> letter;
        for (int32_t i = 0; i < length; ++i) letter.push_back(static_cast<int32_t>(rng.Next() % 301) - 150);
        letters.push_back(letter);
    }
    return letters;
}

}  // namespace quorvane::testing
