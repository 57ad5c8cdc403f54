/*
 * Checks how one letter of an alphabet is drawn into a rectangular cell: two grey axes, an
 * optional frame, and a curve in the caller's pen. Each test makes an alphabet of a single letter,
 * plots it onto a recording surface and compares the recorded primitives with coordinates worked
 * out from the cell. Colour is what separates curve from decoration, so the curves are drawn in
 * colours other than the grey of frame and axes. Logical y grows upwards, so positive samples lie
 * above the axis.
 */
#include "ui/paint/plot_letter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/recording_surface.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

// Frame and axes share this colour; CurveLines takes whatever is not drawn in it as the curve.
constexpr Rgb kGrey{200, 200, 200};

// One letter of 20 samples, amplitude bound 150, as the standard letters are.
std::unique_ptr<Alphabet> OneLetter(std::vector<int32_t> samples) {
    return MakeAlphabet({samples}, 150);
}

std::vector<Primitive> CurveLines(const RecordingSurface& s) {
    std::vector<Primitive> out;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.pen.Color != kGrey) out.push_back(p);
    }
    return out;
}

TEST(PlotLetter, FlatLetterLiesOnTheAxisFromTenToOneEightyOne) {
    const auto alphabet = OneLetter(std::vector<int32_t>(20, 0));
    RecordingSurface s(200, 300);
    // The cell reaches from (0, 150) to (200, 450), which puts the axis at (150 + 450) / 2 = 300.
    PlotLetter(s, *alphabet, 1, 0, 150, 200, 450, 1, PenStyle::Solid, 1, 0, 0, 0);
    const std::vector<Primitive> curve = CurveLines(s);
    ASSERT_EQ(curve.size(), 21u);  // 20 samples, then the drop back to the axis
    int minX = 1000, maxX = -1000;
    for (const Primitive& p : curve) {
        EXPECT_EQ(p.y1, 300);
        EXPECT_EQ(p.y2, 300);
        minX = std::min({minX, p.x1, p.x2});
        maxX = std::max({maxX, p.x1, p.x2});
    }
    EXPECT_EQ(minX, 10);
    // The curve begins at 10 and advances 9 units a sample, so sample 19 lies at 10 + 19 * 9 =
    // 181, short of the axis's end at 190.
    EXPECT_EQ(maxX, 181);
    EXPECT_TRUE(s.HasLine(10, 300, 190, 300)) << "horizontal axis";
    EXPECT_TRUE(s.HasLine(10, 160, 10, 440)) << "vertical axis";
}

TEST(PlotLetter, SamplesAreOffsetsFromTheAxisNineUnitsApart) {
    std::vector<int32_t> samples(20, 0);
    samples[3] = 60;
    samples[19] = -150;
    const auto alphabet = OneLetter(samples);
    RecordingSurface s(200, 300);
    PlotLetter(s, *alphabet, 1, 0, 150, 200, 450, 0, PenStyle::Solid, 1, 0, 0, 0);
    // Sample 3 lies at 10 + 3 * 9 = 37 and height 300 + 60 = 360. Its neighbours are 0, so the
    // curve rises from 28 and is back on the axis at 46.
    EXPECT_TRUE(s.HasLine(28, 300, 37, 360));
    EXPECT_TRUE(s.HasLine(37, 360, 46, 300));
    EXPECT_TRUE(s.HasLine(172, 300, 181, 150));
    EXPECT_TRUE(s.HasLine(181, 150, 181, 300)) << "the curve drops back to the axis under the last sample";
    EXPECT_TRUE(s.HasLine(10, 300, 10, 300)) << "the curve starts on the axis at the vertical axis";
}

TEST(PlotLetter, OddCellHeightTruncatesTheAxis) {
    const auto alphabet = OneLetter(std::vector<int32_t>(20, 0));
    RecordingSurface s(200, 300);
    PlotLetter(s, *alphabet, 1, 0, 0, 200, 301, 0, PenStyle::Solid, 1, 0, 0, 0);
    // (0 + 301) / 2 is 150 in integers.
    EXPECT_TRUE(s.HasLine(10, 150, 190, 150));
}

TEST(PlotLetter, FramedCellHasAFilledOuterAndAnInsetInnerFrame) {
    const auto alphabet = OneLetter(std::vector<int32_t>(20, 0));
    struct Case {
        int framed;
        bool expectFrame;
    };
    // The value 2 shows that the frame depends on exactly 1, not on any nonzero value.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        RecordingSurface s(200, 300);
        PlotLetter(s, *alphabet, 1, 0, 150, 200, 450, c.framed, PenStyle::Solid, 1, 0, 0, 0);
        const std::vector<Primitive> rects = s.Of(Primitive::Rectangle);
        const std::vector<Primitive> lines = s.Of(Primitive::Line);
        // The outer frame is recorded as a rectangle, so the grey lines are four sides of the
        // inner frame, 5 units further in, and the two axes.
        const auto grey =
            std::count_if(lines.begin(), lines.end(), [](const Primitive& p) { return p.pen.Color == kGrey; });
        if (c.expectFrame) {
            ASSERT_EQ(rects.size(), 1u) << "framed " << c.framed;
            EXPECT_EQ(rects[0].pen.Color, kGrey);
            EXPECT_EQ(std::tie(rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2), std::tuple(0, 150, 200, 450));
            EXPECT_TRUE(s.HasLine(5, 155, 195, 155));
            EXPECT_TRUE(s.HasLine(195, 155, 195, 445));
            EXPECT_TRUE(s.HasLine(195, 445, 5, 445));
            EXPECT_TRUE(s.HasLine(5, 445, 5, 155));
            EXPECT_EQ(grey, 6) << "inner frame and two axes";
        } else {
            EXPECT_TRUE(rects.empty()) << "framed " << c.framed;
            EXPECT_EQ(grey, 2) << "only the two axes, framed " << c.framed;
        }
        EXPECT_TRUE(s.Of(Primitive::FillRect).empty()) << "the cell's background is left alone";
    }
}

TEST(PlotLetter, CurveUsesTheCallersPenAndLeavesTheBackgroundTransparent) {
    const auto alphabet = OneLetter(std::vector<int32_t>(20, 7));
    RecordingSurface s(200, 300);
    // The blue argument of 511 is reduced to its low byte, 255, as the expected pen shows.
    PlotLetter(s, *alphabet, 1, 0, 150, 200, 450, 1, PenStyle::Solid, 3, 0, 0, 255 + 256);
    for (const Primitive& p : CurveLines(s)) {
        EXPECT_EQ(p.pen, (Pen{PenStyle::Solid, 3, Rgb{0, 0, 255}}));
    }
    // A surface's background mode shows only when text is drawn, so a text is put out afterwards
    // to reveal the mode that was left behind.
    s.TextOut(0, 0, "after");
    EXPECT_TRUE(s.primitives.back().transparent);
}

TEST(PlotLetter, LetterOutsideTheAlphabetDrawsOnlyTheAxes) {
    const auto alphabet = OneLetter(std::vector<int32_t>(20, 7));
    // Letters are numbered from 1, so in an alphabet of one letter both 0 and 2 are already
    // outside.
    for (const int32_t letter : {0, 2, -5, 22}) {
        RecordingSurface s(200, 300);
        PlotLetter(s, *alphabet, letter, 0, 150, 200, 450, 0, PenStyle::Solid, 1, 0, 0, 0);
        EXPECT_TRUE(CurveLines(s).empty()) << "letter " << letter;
    }
}

// One's own letters are drawn to their own range and length: whatever their magnitude (here up to
// 3000) and however many samples (32), the curve spans the cell's 180 units and its farthest
// sample just reaches the cell's inner half height, so a large letter is never cut.
TEST(PlotLetter, OwnLettersFitTheirCellWhateverTheirRangeAndLength) {
    std::vector<int32_t> samples(32, 0);
    samples[5] = 3000;
    samples[20] = -1500;
    const auto alphabet = OwnAlphabet({samples});
    RecordingSurface s(200, 300);
    PlotLetter(s, *alphabet, 1, 0, 150, 200, 450, 0, PenStyle::Solid, 1, 0, 0, 0);
    const std::vector<Primitive> curve = CurveLines(s);
    // One line leads to each of the 32 samples, and one more drops back to the axis.
    ASSERT_EQ(curve.size(), 33u);
    int highest = 0, lowest = 1000, right = 0;
    for (const Primitive& p : curve) {
        highest = std::max({highest, p.y1, p.y2});
        lowest = std::min({lowest, p.y1, p.y2});
        right = std::max({right, p.x1, p.x2});
    }
    // The largest magnitude, 3000, is scaled to 140, the half height of 150 less an inset of 10.
    // The same factor takes -1500 to -70, so the letter keeps its proportions.
    EXPECT_EQ(highest, 300 + 140);
    EXPECT_EQ(lowest, 300 - 70);
    // The 180 units are shared by 32 samples: 31 * 180 / 32 is 174 in integers. With 20 samples
    // the same formula gives the 9 units a sample of the standard letters.
    EXPECT_EQ(right, 10 + 31 * 180 / 32);
}

}  // namespace
}  // namespace quorvane
