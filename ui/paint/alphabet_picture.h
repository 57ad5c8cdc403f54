#pragma once

#include <cstdint>

#include "core/alphabet.h"
#include "ui/paint/surface.h"

namespace quorvane {

inline constexpr int kAlphabetRows = 3;
inline constexpr int kAlphabetColumns = 7;

/**
 * The letter (1..21) under client pixel (x, y) of a width x height alphabet pane, 0 for none.
 * Rows are height / 3 pixels tall and columns split width * 7; the few pixel rows below the third
 * row and panes too small to split give 0, so no click can name a letter outside the alphabet.
 */
int32_t LetterAt(int x, int y, int width, int height);

/** Logical window 1400 x 900 over the client area, y upward, y = 0 at the vertical middle. */
void SetAlphabetMapping(Surface& surface);

/** The 21 letters in 3 rows of 7 framed cells; `pressedLetter` (0 for none) is drawn thick and blue. */
void PaintAlphabet(Surface& surface, const Alphabet& alphabet, int32_t pressedLetter);

}  // namespace quorvane
