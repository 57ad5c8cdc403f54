/*
 * Checks the alphabet and dictionary panes through what they record on a test drawing surface,
 * along with the hit test that turns a pixel into a letter. Both panes draw letters in logical
 * cells of 200 by 300 with y pointing up, so the expected coordinates are logical and are turned
 * into pixels only where a text box must fit the pane. The alphabet is a fixed grid of 7 by 3; the
 * dictionary widens its window with the longest word and stacks later words above the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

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
    // The cell size is the pane size divided by 7 and 3, cut to whole pixels, and the letter is
    // row * 7 + column + 1: (350, 150) in 700 x 300 has cells of 100 x 100, so row 1, column 3
    // gives 11. A result of 0 means no letter.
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
    // The window is 7 * 200 by 3 * 300 units, and the origin sits at half the height, 301 / 2 =
    // 150, so y 0 is the middle of the second row.
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{1400, 900, 700, -301, 0, 150}));
    const std::vector<Primitive> cells = s.Of(Primitive::Rectangle);
    ASSERT_EQ(cells.size(), 21u);
    for (int letter = 1; letter <= 21; ++letter) {
        const int row = (letter - 1) / 7;
        const int column = (letter - 1) % 7;
        const Primitive& cell = cells[static_cast<std::size_t>(letter - 1)];
        // Row 0 is on top, at y 150 to 450, and each further row lies 300 lower: letter 9 has row
        // 1, column 1 and so x 200 to 400, y -150 to 150.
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
    // A curve of 20 samples takes 21 lines: one to each sample and one back to the axis. The last
    // sample stands at x = 200 + 10 + 19 * 9 = 381.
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
    // The width is 1000 per started group of five letters, with one group as the least: 7 letters
    // take two groups, 2000, and 99 take twenty.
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
    // CloseForRun ends the first word, so the 6 appended next opens word 2 instead of becoming the
    // eighth letter of word 1.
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

TEST(DictionaryPane, MoreThanOneWordIsToldInOneLineAlongTheBottom) {
    const auto alphabet = StandardAlphabet();
    const struct {
        std::vector<std::vector<int32_t>> words;  // every word but the last closed by a Shift click
        int32_t maxLength;
        const char* line;  // nullptr: no line
    } cases[] = {
        {{}, 0, nullptr},
        {{{3, 4, 5}}, 3, nullptr},
        {{{3, 4}, {7}}, 2, "1 more word in the Dictionary: a pattern is a single word"},
        {{{3, 4, 5, 6, 7, 8, 9}, {7}, {1, 2}}, 7, "2 more words in the Dictionary: a pattern is a single word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.size());
        Dictionary d;
        for (std::size_t w = 0; w < c.words.size(); ++w) {
            for (std::size_t j = 0; j < c.words[w].size(); ++j) {
                // The flag is set on the last letter of a word when another word follows, so the
                // last word stays open.
                d.AppendLetter(c.words[w][j], j + 1 == c.words[w].size() && w + 1 < c.words.size());
            }
        }
        RecordingSurface s(600, 150);
        PaintDictionary(s, d, *alphabet);
        const std::vector<Primitive> texts = s.Of(Primitive::Text);
        if (c.line == nullptr) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.line);
        // Its box, in pixels, lies inside the pane on a white strip at the bottom drawn after the letters.
        const int logicalW = DictionaryWindowWidth(c.maxLength);
        // Text positions are logical while text sizes are in pixels, so the corner is scaled to
        // the 600 x 150 pane. The y value is turned over because logical y grows upward: 300 would
        // give a top of 0.
        const double left = texts[0].x1 * 600.0 / logicalW;
        const double top = 150 - texts[0].y1 * 150.0 / 300;
        EXPECT_GE(left, 0);
        EXPECT_LE(left + s.TextWidth(c.line), 600);
        EXPECT_GE(top, 0);
        EXPECT_LE(top + s.lineHeight, 150);
        // Starting from the list's size marks a strip that was not found; the assertion below
        // stops the test before that index is used.
        std::size_t stripAt = s.primitives.size();
        std::size_t lastLine = 0;
        for (std::size_t k = 0; k < s.primitives.size(); ++k) {
            if (s.primitives[k].kind == Primitive::FillRect) stripAt = k;
            if (s.primitives[k].kind == Primitive::Line) lastLine = k;
        }
        ASSERT_LT(stripAt, s.primitives.size());
        const Primitive& strip = s.primitives[stripAt];
        EXPECT_GT(stripAt, lastLine) << "the strip covers the letters, not the other way round";
        EXPECT_EQ(strip.fill, kWhite);
        EXPECT_LE(strip.x1, texts[0].x1);
        EXPECT_EQ(strip.y1, 0);
        EXPECT_GE(strip.y2, texts[0].y1);
        EXPECT_GE(strip.x2 * 600.0 / logicalW, left + s.TextWidth(c.line));
    }
}

}  // namespace
}  // namespace quorvane
