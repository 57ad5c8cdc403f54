#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/params_check.h"
#include "core/input_error.h"
#include "core/lcg.h"
#include "core/records.h"
#include "core/series_task.h"
#include "run/admission.h"

namespace quorvane {

/**
 * Puts `task` in the state a freshly started program has: the alphabet built from `rng` (which
 * must be at its start state, so letters 16..21 are the program's), then the 200 preset. The
 * caller seeds `rng` afterwards, as the results pane does.
 */
void MakeFreshTask(SeriesTask& task, Lcg& rng);

/** Refuses, naming `field`, work whose price does not fit, naming the longest length that would. */
void RequireFits(const std::string& field, const MemoryPrice& price);

/** Refuses, naming `field`, a division whose local costs would take more work than PriceWork allows. */
void RequireWork(const std::string& field, const WorkPrice& price);

/** Refuses, naming `field`, a certainty whose cost by count would fill more cells than kMostCountCells. */
void RequireCountWork(const std::string& field, const CountWorkPrice& price);

/**
 * The series parameters dialog's acceptance of `p` for a run of `patternCount` letters of `fragLen` samples, as the
 * run layer admits it (memory and work first, then the dialog's chain of checks; an error naming `field`
 * carries the dialog's message), then AMid, BMid, TMax, TMin and BMax stored into the task.
 */
void AcceptDialogGeometry(SeriesTask& task, const SeriesParams& p, int32_t patternCount, const std::string& field,
                          uint64_t budgetBytes, int32_t fragLen = kPresetFragLen);

/** A filled pattern Word holding `letters` at positions 1..size. */
std::unique_ptr<Word> MakePattern(const std::vector<int32_t>& letters);

}  // namespace quorvane
