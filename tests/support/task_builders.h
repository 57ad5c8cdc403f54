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
#include "core/records.h"

namespace quorvane {

namespace testing {

using quorvane::MakeWord;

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
