#pragma once

// How a division is told to choose the word too (algorithms/recognize.h does it).

#include <cstdint>
#include <vector>

namespace quorvane {

/** How the word is left open. */
struct OpenWord {
    enum class Form : uint8_t { Length, Free };
    Form Kind = Form::Length;
    /** Length form: the number of series L (at least 1). */
    int32_t Length = 0;
    /** Free form: the price of every series after the first (at least 0). */
    int64_t SwitchCost = 0;
    /** The letters (alphabet numbers) a series may take; empty: every letter of the alphabet. */
    std::vector<int32_t> Letters;
    friend bool operator==(const OpenWord&, const OpenWord&) = default;
};

}  // namespace quorvane
