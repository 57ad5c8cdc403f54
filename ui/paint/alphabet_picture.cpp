/*
 * Draws the letters as a grid of cells and finds the letter under a mouse position. Painting and
 * hit test both take their rows and columns from GridFor and number the cells from 1 along each
 * row, top row first, so a change to either order must be made in both.
 */
#include "ui/paint/alphabet_picture.h"

#include "ui/paint/plot_letter.h"

namespace quorvane {

namespace {
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 300;
}  // namespace

AlphabetGrid GridFor(int32_t letterCount) {
    AlphabetGrid grid;
    // Both sides grow together: 22 letters exceed 3 x 7 = 21, so scale 2 gives 6 x 14 = 84 cells.
    for (int scale = 2; grid.Rows * grid.Columns < letterCount; ++scale) {
        grid = {kAlphabetRows * scale, kAlphabetColumns * scale};
    }
    return grid;
}

int32_t LetterAt(int x, int y, int width, int height, int32_t letterCount) {
    const AlphabetGrid grid = GridFor(letterCount);
    const int rowHeight = height / grid.Rows;
    if (rowHeight <= 0 || width <= 0 || x < 0 || y < 0 || x >= width) {
        return 0;
    }
    // A height of 100 with 3 rows gives a rowHeight of 33, so y = 99 lands in row 3 and is
    // rejected below.
    const int row = y / rowHeight;
    const int column = static_cast<int>((static_cast<int64_t>(x) * grid.Columns) / width);
    if (row >= grid.Rows || column >= grid.Columns) {
        return 0;
    }
    const int32_t letter = column + row * grid.Columns + 1;
    return letter <= letterCount ? letter : 0;
}

int32_t LetterAt(int x, int y, int width, int height) {
    return LetterAt(x, y, width, height, kStandardLetterCount);
}

// For a height of 600 the origin lies at pixel 300 with 3 rows and at 150 with 6; the first row's
// top, 450 units up, is at pixel 0 in both cases.
void SetAlphabetMapping(Surface& surface, AlphabetGrid grid) {
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    // The first row's top stays where the 3 rows of the built-in letters put it.
    surface.SetMapping(grid.Columns * kCellWidth, grid.Rows * kCellHeight, w, -h, 0,
                       static_cast<int>(int64_t{h} * kAlphabetRows / (2 * grid.Rows)));
}

void PaintAlphabet(Surface& surface, const Alphabet& alphabet, int32_t pressedLetter) {
    const AlphabetGrid grid = GridFor(alphabet.LetterCount);
    SetAlphabetMapping(surface, grid);
    for (int i = 0; i < grid.Rows; ++i) {
        for (int j = 0; j < grid.Columns; ++j) {
            const int32_t letter = j + grid.Columns * i + 1;
            // This leaves the current row; later rows begin past the last letter too and end at
            // once.
            if (letter > alphabet.LetterCount && alphabet.LetterCount > kStandardLetterCount) break;
            const int x = kCellWidth * j;
            const int y = -kCellHeight * i;
            const bool pressed = letter == pressedLetter;
            PlotLetter(surface, alphabet, letter, x, y + 150, x + kCellWidth, y + 450, 1, PenStyle::Solid,
                       pressed ? 3 : 1, 0, 0, pressed ? 255 : 0);
        }
    }
}

}  // namespace quorvane
