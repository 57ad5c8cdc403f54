#pragma once

#include <atomic>
#include <cstdint>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "core/stop_request.h"

namespace quorvane {

/**
 * Draws FragNum, the fragment positions and the series cuts for the task's Pattern (K >= 1 letters,
 * K <= KMax), and renders task.Unobservable from the task's own Alphabet. Returns false, with
 * Unobservable's samples and series ends not renewed, when the task has no alphabet or no letters,
 * no count of fragments can be drawn, the last fragment has no admissible position or the cuts
 * cannot be drawn. Past the first of those checks a refusal is not clean: Pos is already cleared to
 * KMax + 1 zeros, and FragNum, FragCount, Pos and the generator may have moved on.
 * Once `stop` is raised it throws WorkCancelled, leaving the task as unclean as a refusal.
 */
bool BuildSeries(SeriesTask& task, Lcg& rng, const std::atomic<bool>* stop = nullptr);

/**
 * FragNum = uniform over max(K, KMin)..KMax, then PlaceFragments, whose result it returns. Returns
 * false before any draw, changing nothing, when K > KMax or KMin > KMax leaves no count; once
 * FragNum is drawn, a refusal of PlaceFragments leaves it drawn and the generator advanced.
 */
bool ChooseFragNum(SeriesTask& task, int32_t patternCount, Lcg& rng, const std::atomic<bool>* stop = nullptr);

/**
 * Places FragNum fragments into task.Unobservable.Pos (which must hold FragNum + 1 entries) from
 * random gaps, corrected until the last position lies in BMid..BMax. Returns false, leaving Pos
 * unwritten, whenever the corrections could never end: no arrangement of FragNum fragments exists
 * (refused before any draw), or (beyond 32768 fragments, where a draw cannot pick every gap) the
 * gaps a correction can reach cannot bring the last fragment into its window (refused after the
 * gaps are drawn and Unobservable.FragCount is set to FragNum).
 */
bool PlaceFragments(SeriesTask& task, Lcg& rng, const std::atomic<bool>* stop = nullptr);

/**
 * When `alphabet` has variants, u.Variant[f] = r mod (the variants of fragment f's letter) for
 * f = 1..FragCount in order, one draw each (after the cuts, so that without variants nothing is
 * drawn and every run stays as it was); otherwise u.Variant is emptied. SeriesEnd must be set.
 */
void DrawVariants(SeriesSignal& u, const Alphabet& alphabet, const Word& pattern, Lcg& rng);

/**
 * Samples of `signal` (Length, FragCount, Pos[1..FragCount] increasing, SeriesEnd[1..K] set): each
 * fragment shows its series' letter of `pattern` (the variant `signal.Variant` names, where it
 * names one) from its position on, zeros elsewhere. Fragments,
 * series and letters outside their arrays are skipped rather than read.
 */
void RenderSamples(SeriesSignal& signal, const Alphabet& alphabet, const Word& pattern,
                   const std::atomic<bool>* stop = nullptr);

/**
 * Observable = source + Gaussian noise of standard deviation `level` (one Box-Muller pair of draws
 * per sample); the noise itself goes to `noise`. Noise and observable samples saturate at the
 * 32-bit range, so any level is safe. Once `stop` is raised it throws WorkCancelled.
 */
void AddNoise(Signal& observable, double level, const Signal& source, Signal& noise, Lcg& rng,
              const std::atomic<bool>* stop = nullptr);

}  // namespace quorvane
