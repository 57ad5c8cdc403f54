#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/budget.h"
#include "algorithms/params_check.h"
#include "cli/json_input.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "core/signals.h"

namespace quorvane::cli {

/**
 * Puts `task` in the state a freshly started program has: the alphabet built from `rng` (which
 * must be at its start state, so letters 16..21 are the program's), then the 200 preset. The
 * caller seeds `rng` afterwards, as the results pane does.
 */
void MakeFreshTask(SeriesTask& task, Lcg& rng);

/**
 * The five values the series parameters dialog shows, read from a geometry object. The fields a
 * task derives from them (N, FragLen, AMin, KMin, KMax, FragNum) may be present and are ignored,
 * so a printed geometry can be given back; any other field is refused.
 */
SeriesParams ReadDialogGeometry(ObjectReader geometry);

/**
 * Refuses, naming `field`, work on `n` samples that needs `neededBytes` beyond the memory budget;
 * a positive `largestLength` is named as the longest sequence that would fit.
 */
void RequireBudget(const std::string& field, int64_t n, long double neededBytes, int64_t largestLength = 0);

/**
 * Refuses, naming `field`, a run on `geometry` that would not fit in the memory budget, priced
 * as RunBytes prices it for `patternCount` letters (at least 1).
 */
void RequireFits(const std::string& field, const DivisionGeometry& geometry, int32_t patternCount, bool knownCount);

/**
 * The series parameters dialog's acceptance of `p`: its chain of checks (an error naming `field`
 * carries the dialog's message), then AMid, BMid, TMax, TMin and BMax stored into the task. The
 * last check counts admissible positions one by one up to BMax, so a geometry whose run could
 * never fit in memory (even the cheaper unknown-count division) is refused before it.
 */
void AcceptDialogGeometry(SeriesTask& task, const SeriesParams& p, int32_t patternCount, const std::string& field);

/** A filled pattern Word holding `letters` at positions 1..size. */
std::unique_ptr<Word> MakePattern(const std::vector<int32_t>& letters);

}  // namespace quorvane::cli
