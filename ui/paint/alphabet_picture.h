#pragma once

#include <cstdint>

#include "core/alphabet.h"
#include "ui/paint/surface.h"

namespace quorvane {

inline constexpr int kAlphabetRows = 3;
inline constexpr int kAlphabetColumns = 7;

/** Rows and columns of the alphabet pane's cells: 3 x 7 up to 21 letters, then 6 x 14, 9 x 21, ... as many as needed.
 */
struct AlphabetGrid {
    int Rows = kAlphabetRows;
    int Columns = kAlphabetColumns;
};
AlphabetGrid GridFor(int32_t letterCount);

/**
 * The letter (1..letterCount) under client pixel (x, y) of a width x height alphabet pane laid out
 * as GridFor(letterCount), 0 for none or for an empty cell past the last letter.
 */
int32_t LetterAt(int x, int y, int width, int height, int32_t letterCount);

/**
 * The letter (1..21) under client pixel (x, y) of a width x height alphabet pane, 0 for none.
 * Rows are height / 3 pixels tall and columns split width * 7; the few pixel rows below the third
 * row and panes too small to split give 0, so no click can name a letter outside the alphabet.
 */
int32_t LetterAt(int x, int y, int width, int height);

/**
 * Logical window 1400 x 900 over the client area (cells of 200 x 300, as many as `grid` has), y
 * upward, y = 0 at the vertical middle of the first rows' 900 units.
 */
void SetAlphabetMapping(Surface& surface, AlphabetGrid grid = {});

/**
 * The letters in framed cells, 3 rows of 7 for the 21 built-in ones (GridFor); `pressedLetter`
 * (0 for none) is drawn thick and blue.
 */
void PaintAlphabet(Surface& surface, const Alphabet& alphabet, int32_t pressedLetter);

}  // namespace quorvane
