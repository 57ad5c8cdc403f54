/*
 * Draws one letter of an alphabet into a cell: the optional frame and the axes in grey, then the
 * sample curve in the caller's pen. The axes do not depend on the letter having usable samples;
 * only the curve does. The curve is scaled in one of two ways, by whole-unit steps for the
 * standard letter size and by proportion for any other. The pen found at the start is selected
 * again at the end.
 */
#include "ui/paint/plot_letter.h"

#include <algorithm>
#include <cstdint>

#include "core/numeric.h"

namespace quorvane {

namespace {
constexpr Rgb kAxisGrey{200, 200, 200};
constexpr int kFrameInset = 5;
constexpr int kAxisInset = 10;
constexpr int kCurveWidth = 180;
constexpr int kCurveHeight = 190;

// Wraps instead of clamping: 256 gives 0 and 300 gives 44. In C++ the remainder of a negative
// value is not positive, so -1 needs the added 256 to become 255.
int ColourComponent(int value) {
    const int c = value % 256;
    return c < 0 ? c + 256 : c;
}
}  // namespace

void PlotLetter(Surface& surface, const Alphabet& alphabet, int32_t letter, int x1, int y1, int x2, int y2, int framed,
                PenStyle penStyle, int penWidth, int red, int green, int blue) {
    surface.SetTransparentBackground();
    const Pen previous = surface.SelectPen(Pen{PenStyle::Solid, 1, kAxisGrey});
    if (framed == 1) {
        surface.Rectangle(x1, y1, x2, y2);
        surface.MoveTo(x1 + kFrameInset, y1 + kFrameInset);
        surface.LineTo(x2 - kFrameInset, y1 + kFrameInset);
        surface.LineTo(x2 - kFrameInset, y2 - kFrameInset);
        surface.LineTo(x1 + kFrameInset, y2 - kFrameInset);
        surface.LineTo(x1 + kFrameInset, y1 + kFrameInset);
    }
    const int x0 = x1 + kAxisInset;
    surface.MoveTo(x0, y1 + kAxisInset);
    surface.LineTo(x0, y2 - kAxisInset);
    const int mid = y1 + TruncToInt((static_cast<double>(y2) - static_cast<double>(y1)) * 0.5);

    // An alphabet built by a test may have no samples or no amplitude bound; draw the axes only.
    const int n = alphabet.LetterLength;
    // Shapes is indexed by the 1-based letter itself, so its size must exceed the letter. The
    // tests run in this order so that the index is checked before the element is read and the
    // pointer before it is followed.
    const bool drawable =
        letter >= 1 && letter <= alphabet.LetterCount && n > 0 && alphabet.MaxAmplitude > 0 &&
        static_cast<std::size_t>(letter) < alphabet.Shapes.size() &&
        alphabet.Shapes[static_cast<std::size_t>(letter)] != nullptr &&
        alphabet.Shapes[static_cast<std::size_t>(letter)]->Samples.size() >= static_cast<std::size_t>(n);
    // Guarded against a zero divisor because both lines run even when no curve is drawn.
    const int step = n > 0 ? kCurveWidth / n : 0;
    const int k = alphabet.MaxAmplitude > 0 ? kCurveHeight / alphabet.MaxAmplitude : 0;
    surface.MoveTo(x0, mid);
    surface.LineTo(x2 - kAxisInset, mid);

    surface.SelectPen(previous);
    surface.SelectPen(
        Pen{penStyle, penWidth, Rgb{ColourComponent(red), ColourComponent(green), ColourComponent(blue)}});
    // The built-in letters keep their whole-unit steps; any others are scaled to fit the cell.
    const bool builtInLook = n == kStandardLetterLength && alphabet.MaxAmplitude == kStandardMaxAmplitude;
    if (drawable && builtInLook) {
        surface.MoveTo(x0, mid);
        for (int i = 0; i < n; ++i) {
            surface.LineTo(x0 + step * i, mid + k * alphabet.Sample(letter, i));
        }
        surface.LineTo(x0 + step * (n - 1), mid);
    } else if (drawable) {
        // In a cell 200 high this is 90, so a sample equal to MaxAmplitude ends level with the tip
        // of the vertical axis.
        const int64_t half = std::max<int64_t>(0, (int64_t{y2} - y1) / 2 - kAxisInset);
        // Multiplying before dividing keeps long letters spread out: with n = 360, sample 359
        // lands at 179, where a whole-unit step would be 0.
        const auto x = [&](int i) { return x0 + static_cast<int>(int64_t{i} * kCurveWidth / n); };
        surface.MoveTo(x0, mid);
        for (int i = 0; i < n; ++i) {
            surface.LineTo(x(i), mid + static_cast<int>(alphabet.Sample(letter, i) * half / alphabet.MaxAmplitude));
        }
        surface.LineTo(x(n - 1), mid);
    }
    surface.SelectPen(previous);
}

}  // namespace quorvane
