#pragma once

// Divisions that choose the word too. Instead of being told the letter of every series, the
// division picks, among the allowed letters, the word whose best arrangement costs least, in the
// same tables it fills for a given word with a letter added to every state:
//   length form: exactly L series, neighbouring series of different letters;
//   free form:   every fragment takes a letter, a series is a maximal run of one letter, and every
//                series after the first costs a switch price c on top of the local costs.
// Both with the count known or unknown, under the same geometry as the given-word divisions.
//
// Ties, for every figure: a smaller total wins; among equal totals the leftmost predecessor, then
// the earlier allowed letter. Between continuing a series and opening one, equal totals continue
// with the count known and open with it unknown (as the given-word divisions do); in the free form
// they continue. A first-window fragment follows a predecessor whose chain costs at most 0.

#include <cstdint>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "algorithms/division_progress.h"
#include "core/series_task.h"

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

/** What a recognition found beside the estimation it fills. */
struct Recognition {
    /** The least objective (local costs plus switch prices); kNoValue when no answer exists. */
    int64_t Cost = 0;
    /** The letter of each series, series 1 first. */
    std::vector<int32_t> Word;
    /** The letter of each fragment, fragment 1 first. */
    std::vector<int32_t> FragmentLetters;
};

/**
 * The allowed letters of `open` on `alphabet`, ascending and distinct, or a message saying why
 * they cannot be used (a letter outside the alphabet, a length form that cannot be spelled).
 * Empty message when they can.
 */
std::string CheckOpenWord(const OpenWord& open, int32_t letterCount, std::vector<int32_t>& letters);

/**
 * True when every total a recognition can form on this task fits in 64 bits: at most KMax
 * fragments, each at the largest local cost of the allowed letters plus the switch price.
 * Recognize refuses (std::overflow_error) a task where they do not.
 */
bool RecognizeTotalsFit(const SeriesTask& task, const OpenWord& open, const std::vector<int32_t>& letters);

/**
 * The division of task.Observable whose word is chosen too, over `letters` (as CheckOpenWord
 * gives them). With `knownCount`, exactly task.FragNum fragments (as DivideKnown places them);
 * otherwise any count whose positions are admissible (as DivideUnknown chooses among). Fills
 * task.Estimation (Pos[1..M], SeriesEnd[1..series], FragCount, Length, Samples rendered with the
 * recognized word); task.Pattern is neither read nor changed. Throws std::bad_alloc when its tables
 * do not fit, DivisionCancelled once the hook's Cancel is set; the task is then unchanged.
 */
Recognition Recognize(SeriesTask& task, bool knownCount, const OpenWord& open, const std::vector<int32_t>& letters,
                      DivisionProgress* progress = nullptr);

/**
 * How sure each letter of `recognized` (the recognition of task.Estimation, count unknown) is:
 * in the length form one entry per series s, the least objective of an answer whose series s has
 * another letter; in the free form one per estimated fragment i at p_i, the least objective of an
 * answer with a fragment at p_i of another letter; each minus the cost, kNoValue where no other
 * letter is possible. Exact minima over the answers Recognize chooses among. Throws
 * std::bad_alloc when its tables do not fit, DivisionCancelled on a cancel.
 */
std::vector<int64_t> RecognizeLetterMargins(const SeriesTask& task, const OpenWord& open,
                                            const std::vector<int32_t>& letters, const Recognition& recognized,
                                            DivisionProgress* progress = nullptr);

/** Bytes RecognizeLetterMargins allocates at its peak on this geometry, known before any table. */
long double RecognizeMarginsBytes(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount);

/**
 * Bytes Recognize allocates at its peak on this geometry with `letterCount` allowed letters,
 * whatever count the generator draws or the division finds: known before any table exists.
 */
long double RecognizeBytes(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                           bool knownCount);

}  // namespace quorvane
