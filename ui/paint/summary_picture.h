#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/series_task.h"
#include "run/completed_run.h"
#include "ui/paint/surface.h"

namespace quorvane {

/**
 * The summary of the last run, read from `task`: N, TMin, TMax, both noise ratios and the size of
 * the task's alphabet as texts at the left, and the pattern's letters in equal cells side by side.
 * Logical x runs 0..200 per letter (200 for a pattern of no letters), logical y 0..1200 upward.
 * Letters the pattern's storage does not hold are not drawn; a task without an alphabet shows
 * size 0 and draws each letter's axes only. Leaves the surface's pen as it found it. `ratios`, when
 * given, are the task's noise ratios already worked out (CompletedRun::Ratios); else they are
 * summed from its sequences here.
 */
void PaintSummary(Surface& surface, const SeriesTask& task, const NoiseRatios* ratios = nullptr);

/**
 * The lines a completed run adds below the letter cells: its seed, noise level and count, the true
 * and estimated fragment counts, how well the estimation found the truth, the variants, price per
 * fragment and background it was divided with (SignalModelText), and, with its certainty, the
 * count's margin (CountMarginText).
 */
std::vector<std::string> RunFactLines(const CompletedRun& run);

/**
 * "Word read: 3 [7] 11, 1 marked": the recognized word letter by letter, each unlike the true
 * word's letter at its place in brackets, and ", right" when it is the true word; without a truth
 * no letter is marked. The run must hold a recognition.
 */
std::string RecognizedWordLine(const CompletedRun& run);

/**
 * Which letters of `word` are wrong against `truth`: those an alignment of least edit distance
 * (word_errors) leaves without an equal true letter. Of such alignments the traceback from the
 * words' ends takes a pairing (equal or not) first, then a letter of `word` left over, then one of
 * `truth`, so words of one length that differ only by substitutions are marked place by place.
 * No letter is marked against an empty truth. Words whose table would pass kMostAlignedCells
 * are compared place by place (a letter past the truth's end is wrong), so a paint stays quick.
 */
std::vector<bool> MarkedLetters(const std::vector<int32_t>& word, const std::vector<int32_t>& truth);
inline constexpr std::size_t kMostAlignedCells = std::size_t{1} << 22;

/** The band under the pattern's cells where PaintRunFacts draws a recognized word: logical y. */
inline constexpr int kReadWordBottom = 190;
inline constexpr int kReadWordTop = 290;

/** "Letters: standard", or "Letters: <file>, <count> of <length> samples" for one's own ("own" without a file). */
std::string LettersLine(const Alphabet* alphabet);

/**
 * What a division used beyond each letter's own shape, as one phrase: "gains 0.5, 1, 2; stretches
 * 0.9, 1.1; fragment cost 500; background: running median of 61 samples" (each part only where it
 * differs from the default); empty when nothing does.
 */
std::string SignalModelText(const SignalModel& model);

/**
 * `line` broken into lines no wider than `width` pixels on `surface`: after a blank where it can
 * (so at ", " and "; "), else between two characters; trailing blanks dropped. Empty for "".
 */
std::vector<std::string> WrapToWidth(const Surface& surface, const std::string& line, int width);

/**
 * Draws RunFactLines under the letter cells of a picture PaintSummary has just drawn, in the free
 * band at the bottom, so none of the summary's texts or cells moves. A run that read its word
 * first draws that word letter by letter under the true one, each letter a small curve scaled into
 * its cell between kReadWordBottom and kReadWordTop (cells as wide as the pattern's, narrower when
 * the word read is longer), a letter MarkedLetters marks in red and framed in red; the facts then
 * start under that band. A word too long for cells of a few pixels is left to its facts' line. Each fact is wrapped to
 * the pane's width (WrapToWidth), one line 60 logical units or a text line's height below the other, whichever is more.
 * Lines that would leave the pane at the bottom are not drawn, and the last one drawn is then "…", so no text ever
 * overlaps another or is cut.
 */
void PaintRunFacts(Surface& surface, const CompletedRun& run);

}  // namespace quorvane
