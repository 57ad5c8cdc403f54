#pragma once

// The certainty the desktop program shows beside a run: whether a run of this length gets one,
// and the figures priced first, so a certainty that does not fit leaves the run shown with a note.

#include <cstdint>
#include <optional>
#include <string>

#include "algorithms/certainty.h"
#include "algorithms/division_progress.h"
#include "algorithms/recognize.h"
#include "core/series_task.h"
#include "run/completed_run.h"

namespace quorvane {

/** Sequences longer than this get no certainty in the window unless the user asks for it. */
inline constexpr int64_t kLongestCertainByDefault = 1'000'000;

/** Whether the window works out a run's certainty: by the run's length until the user says. */
enum class CertaintyChoice { ByLength, Always, Never };

/** True when a run of `n` samples gets its certainty under `choice`. */
bool WantsCertainty(CertaintyChoice choice, int64_t n);

/**
 * A recognized run's open word and the recognition it made, whose certainty is then the open
 * word's (RecognizeCertainty); both null for a run of a given word.
 */
struct ReadWord {
    const OpenWord* Open = nullptr;
    const Recognition* Read = nullptr;
};

/** The open word of a record, when it has both the word left open and the recognition. */
ReadWord ReadWordOf(const CompletedRun& run);

/** What PricedCertainty found: the figures, and why they, or their cost by count, are missing. */
struct PricedCertaintyResult {
    std::optional<Certainty> Figures;
    std::string Note;
};

/**
 * The certainty of the division in `task` of cost `cost` (kDefaultCertaintyCounts counts either
 * side), priced before any of its work: when its memory does not fit `budgetBytes` there are no
 * figures and the note gives the megabytes; when only its cost by count would take more than
 * kMostCountCells, the profile and margins are worked out without it and the note says so. No
 * figures without a cost. With `word`, the figures are the recognition's over its open word.
 * Throws DivisionCancelled when `progress` cancels it.
 */
PricedCertaintyResult PricedCertainty(const SeriesTask& task, bool knownCount, std::optional<int64_t> cost,
                                      uint64_t budgetBytes, DivisionProgress* progress = nullptr, ReadWord word = {});

/**
 * The certainty a finished run shows, the one step every way of running (Create, a file opened, a
 * study's trial repeated) takes after its division: `given` when the run worked one out itself,
 * else, when `choice` wants one for the run's length, PricedCertainty's; else none.
 */
PricedCertaintyResult CertaintyToShow(const SeriesTask& task, bool knownCount, std::optional<int64_t> cost,
                                      CertaintyChoice choice, uint64_t budgetBytes, DivisionProgress* progress,
                                      std::optional<Certainty> given = std::nullopt, ReadWord word = {});

/** `certainty`'s figures and note into `record`, which the window then shows. */
void KeepCertainty(CompletedRun& record, PricedCertaintyResult certainty);

}  // namespace quorvane
