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

/** A filled Word holding `letters`, the first one as element 1; an empty list gives Count 0. */
inline std::unique_ptr<Word> MakeWord(const std::vector<int32_t>& letters) {
    auto word = std::make_unique<Word>();
    word->Fill(static_cast<int32_t>(letters.size()));
    for (std::size_t j = 0; j < letters.size(); ++j) {
        word->Items[j + 1] = letters[j];
    }
    return word;
}

/** The program's 21-letter alphabet, built from a generator in its start state as the program builds it. */
inline std::unique_ptr<Alphabet> StandardAlphabet() {
    Lcg start;
    return BuildAlphabet(start);
}

}  // namespace testing

/** Prints a geometry field by field in GoogleTest's messages (found by argument-dependent lookup). */
inline void PrintTo(const TaskGeometry& g, std::ostream* os) {
    *os << "{N " << g.N << ", KMin " << g.KMin << ", KMax " << g.KMax << ", TMin " << g.TMin << ", TMax " << g.TMax
        << ", FragNum " << g.FragNum << ", FragLen " << g.FragLen << ", AMin " << g.AMin << ", AMid " << g.AMid
        << ", BMid " << g.BMid << ", BMax " << g.BMax << "}";
}

}  // namespace quorvane
