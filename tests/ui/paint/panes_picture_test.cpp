#include <gtest/gtest.h>

#include "core/lcg.h"
#include "tests/support/recording_surface.h"
#include "tests/support/task_builders.h"
#include "ui/paint/alphabet_picture.h"
#include "ui/paint/dictionary_picture.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;
using testing::StandardAlphabet;

TEST(AlphabetPane, LetterUnderAPixel) {
    struct Case {
        int x, y, w, h;
        int32_t letter;
    };
    const Case cases[] = {
        {0, 0, 700, 300, 1},
        {699, 299, 700, 300, 21},
        {350, 150, 700, 300, 11},
        {99, 99, 700, 300, 1},
        {100, 100, 700, 300, 9},
        {699, 0, 700, 300, 7},
        {0, 200, 700, 300, 15},
        // The pixel row below three whole rows names no letter.
        {10, 300, 700, 301, 0},
        {10, 299, 700, 301, 15},
        // Panes too small to split, and points outside the client area.
        {0, 0, 700, 2, 0},
        {0, 0, 0, 300, 0},
        {-1, 5, 700, 300, 0},
        {700, 5, 700, 300, 0},
        {5, -1, 700, 300, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LetterAt(c.x, c.y, c.w, c.h), c.letter) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
    }
}

TEST(AlphabetPane, TwentyOneFramedCellsPressedOneThickAndBlue) {
    const auto alphabet = StandardAlphabet();
    RecordingSurface s(700, 301);
    PaintAlphabet(s, *alphabet, 9);
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{1400, 900, 700, -301, 0, 150}));
    const std::vector<Primitive> cells = s.Of(Primitive::Rectangle);
    ASSERT_EQ(cells.size(), 21u);
    for (int letter = 1; letter <= 21; ++letter) {
        const int row = (letter - 1) / 7;
        const int column = (letter - 1) % 7;
        const Primitive& cell = cells[static_cast<std::size_t>(letter - 1)];
        EXPECT_EQ(std::tie(cell.x1, cell.y1, cell.x2, cell.y2),
                  std::tuple(200 * column, 150 - 300 * row, 200 * column + 200, 450 - 300 * row))
            << "letter " << letter;
    }
    // Letter 9 is the second cell of the middle row, x 200 to 400: its curve starts at (210, 0).
    int thickBlue = 0;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.pen == Pen{PenStyle::Solid, 3, kBlue}) {
            ++thickBlue;
            EXPECT_GE(p.x1, 210);
            EXPECT_LE(p.x1, 381);
        } else {
            EXPECT_EQ(p.pen.Width, 1);
        }
    }
    EXPECT_EQ(thickBlue, 21);
}

TEST(AlphabetPane, NothingPressedDrawsEveryLetterThinAndBlack) {
    const auto alphabet = StandardAlphabet();
    RecordingSurface s(1400, 900);
    PaintAlphabet(s, *alphabet, 0);
    for (const Primitive& p : s.Of(Primitive::Line)) {
        EXPECT_EQ(p.pen.Width, 1);
        EXPECT_NE(p.pen.Color, kBlue);
    }
}

TEST(DictionaryPane, WindowWidthGrowsInGroupsOfFiveLetters) {
    const std::pair<int32_t, int> cases[] = {{0, 1000}, {1, 1000},  {5, 1000},  {6, 2000},
                                             {7, 2000}, {10, 2000}, {11, 3000}, {99, 20000}};
    for (const auto& [length, width] : cases) {
        EXPECT_EQ(DictionaryWindowWidth(length), width) << length;
    }
}

TEST(DictionaryPane, DrawsEveryWordLetterByLetterWordOneAtTheBottom) {
    const auto alphabet = StandardAlphabet();
    Dictionary dict;
    for (const int32_t letter : {3, 1, 4, 1, 5, 9, 2}) dict.AppendLetter(letter, false);
    dict.CloseForRun();
    dict.AppendLetter(6, false);
    RecordingSurface s(700, 100);
    PaintDictionary(s, dict, *alphabet);
    ASSERT_FALSE(s.primitives.empty());
    EXPECT_EQ(s.primitives.front().kind, Primitive::FillClient);
    EXPECT_EQ(s.primitives.front().fill, kWhite);
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{2000, 300, 700, -100, 0, 100}));
    EXPECT_TRUE(s.Of(Primitive::Rectangle).empty()) << "dictionary cells are not framed";
    // Each cell's horizontal axis runs from x1 + 10 to x2 - 10 at the cell's middle.
    for (int j = 1; j <= 7; ++j) {
        EXPECT_TRUE(s.HasLine((j - 1) * 200 + 10, 150, j * 200 - 10, 150)) << "word 1, letter " << j;
    }
    EXPECT_TRUE(s.HasLine(10, 450, 190, 450)) << "word 2 lies above the window";
    EXPECT_FALSE(s.HasLine(7 * 200 + 10, 150, 8 * 200 - 10, 150));
}

TEST(DictionaryPane, EmptyDictionaryIsAWhitePane) {
    const auto alphabet = StandardAlphabet();
    Dictionary dict;
    RecordingSurface s(300, 80);
    PaintDictionary(s, dict, *alphabet);
    ASSERT_EQ(s.primitives.size(), 1u);
    EXPECT_EQ(s.primitives[0].kind, Primitive::FillClient);
    EXPECT_EQ(s.mapping.windowW, 1000);
}

}  // namespace
}  // namespace quorvane
