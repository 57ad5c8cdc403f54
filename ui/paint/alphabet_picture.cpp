#include "ui/paint/alphabet_picture.h"

#include "ui/paint/plot_letter.h"

namespace quorvane {

namespace {
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 300;
}  // namespace

int32_t LetterAt(int x, int y, int width, int height) {
    const int rowHeight = height / kAlphabetRows;
    if (rowHeight <= 0 || width <= 0 || x < 0 || y < 0 || x >= width) {
        return 0;
    }
    const int row = y / rowHeight;
    const int column = static_cast<int>((static_cast<int64_t>(x) * kAlphabetColumns) / width);
    if (row >= kAlphabetRows || column >= kAlphabetColumns) {
        return 0;
    }
    return column + row * kAlphabetColumns + 1;
}

void SetAlphabetMapping(Surface& surface) {
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    surface.SetMapping(kAlphabetColumns * kCellWidth, kAlphabetRows * kCellHeight, w, -h, 0, h / 2);
}

void PaintAlphabet(Surface& surface, const Alphabet& alphabet, int32_t pressedLetter) {
    SetAlphabetMapping(surface);
    for (int i = 0; i < kAlphabetRows; ++i) {
        for (int j = 0; j < kAlphabetColumns; ++j) {
            const int32_t letter = j + kAlphabetColumns * i + 1;
            const int x = kCellWidth * j;
            const int y = -kCellHeight * i;
            const bool pressed = letter == pressedLetter;
            PlotLetter(surface, alphabet, letter, x, y + 150, x + kCellWidth, y + 450, 1, PenStyle::Solid,
                       pressed ? 3 : 1, 0, 0, pressed ? 255 : 0);
        }
    }
}

}  // namespace quorvane
