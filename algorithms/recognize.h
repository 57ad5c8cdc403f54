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
#include <optional>
#include <string>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/division_bytes.h"
#include "algorithms/division_progress.h"
#include "algorithms/open_word.h"
#include "core/series_task.h"

namespace quorvane {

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
 * How sure the recognition `recognized` of task.Estimation is, over the answers Recognize chooses
 * among with the same count (`knownCount`: exactly task.FragNum fragments). The figures of
 * ComputeCertainty, each minimised over the open word too: Profile (a fragment at p with any
 * letter), Margins (against the profile, as for a given word) and, with `counts`, CostByCount
 * for max(fewest, M - counts)..min(KMax, M + counts), fewest being the length form's L or 1 in the
 * free form; and LetterMargins (Certainty::LetterMargins). Exact minima from one forward and one
 * backward pass over the recognition's own states, and for the counts its layered fill once over
 * all of them. Empty figures when `recognized` has no cost. Throws std::bad_alloc when its tables
 * do not fit, std::overflow_error where Recognize would, DivisionCancelled on a cancel.
 */
Certainty RecognizeCertainty(const SeriesTask& task, bool knownCount, const OpenWord& open,
                             const std::vector<int32_t>& letters, const Recognition& recognized,
                             std::optional<int32_t> counts, DivisionProgress* progress = nullptr);

/**
 * Bytes RecognizeCertainty allocates at its peak on this geometry with `letterCount` allowed
 * letters, whatever count the division finds or is given: known before any table exists.
 */
long double RecognizeCertaintyBytes(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                                    bool knownCount);

/**
 * The cells (position, state) RecognizeCertainty's cost by count fills for the counts around
 * `estimated`, as CostByCountCells prices a given word's: worked out before any table exists.
 */
long double RecognizeCountCells(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                                int32_t estimated, int32_t counts);

/**
 * Bytes Recognize allocates at its peak on this geometry with `letterCount` allowed letters,
 * whatever count the generator draws or the division finds: known before any table exists.
 */
long double RecognizeBytes(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                           bool knownCount);

}  // namespace quorvane
