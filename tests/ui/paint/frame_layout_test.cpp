/*
 * Checks the frame's arithmetic with worked numbers: where the panes go for a client size, whether
 * a panel fits the screen, and which panel template is chosen. Choose wraps ChoosePanelTemplate
 * with callbacks that log their calls, so a test sees which templates were made and discarded as
 * well as the result.
 */
#include "ui/paint/frame_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quorvane {
namespace {

TEST(FrameLayout, PanesFollowTheClientSize) {
    const FrameLayout a = LayOutFrame(1000, 700, 260, 400);
    // A PaneRect is x, y, width, height, with margins of 5: the holder starts at 1000 - 260 - 5 =
    // 735, and the left column is 1000 - 260 - 15 = 725 wide.
    EXPECT_EQ(a.Holder, (PaneRect{735, 5, 260, 395}));
    EXPECT_EQ(a.Dictionary, (PaneRect{5, 525, 725, 165}));
    EXPECT_EQ(a.Alphabet, (PaneRect{5, 5, 725, 505}));
    EXPECT_EQ(a.Results, (PaneRect{5, 5, 725, 690}));
    EXPECT_EQ(a.Summary, (PaneRect{735, 405, 260, 290}));

    // 525.75, 165.25 and 505.75 are cut toward zero.
    const FrameLayout b = LayOutFrame(1000, 701, 260, 400);
    EXPECT_EQ(b.Dictionary, (PaneRect{5, 525, 725, 165}));
    EXPECT_EQ(b.Alphabet, (PaneRect{5, 5, 725, 505}));
}

TEST(FrameLayout, TheCertaintyStripTakesTheBottomOfTheResultsPlaceOnly) {
    const FrameLayout plain = LayOutFrame(1000, 700, 260, 400);
    EXPECT_EQ(plain.Certainty, PaneRect{});
    const FrameLayout strip = LayOutFrame(1000, 700, 260, 400, true);
    // 700 x 0.15 = 105 pixels, with a gap of 5 above them.
    EXPECT_EQ(strip.Results, (PaneRect{5, 5, 725, 580}));
    EXPECT_EQ(strip.Certainty, (PaneRect{5, 590, 725, 105}));
    for (const auto& [a, b] : {std::pair{plain.Holder, strip.Holder}, std::pair{plain.Dictionary, strip.Dictionary},
                               std::pair{plain.Alphabet, strip.Alphabet}, std::pair{plain.Summary, strip.Summary}}) {
        EXPECT_EQ(a, b);
    }
}

TEST(FrameLayout, PanelFitsHalfTheScreenHighAndAQuarterWide) {
    struct Case {
        int w, h, sw, sh;
        bool fits;
    };
    // The limits are inclusive: 1024 / 4 = 256 and 768 / 2 = 384 still fit. On 1023 x 767 the
    // quarter is 255.75 and the half 383.5, so 256 or 384 is already too large.
    const Case cases[] = {
        {256, 384, 1024, 768, true}, {257, 384, 1024, 768, false}, {256, 385, 1024, 768, false},
        {255, 383, 1023, 767, true}, {256, 383, 1023, 767, false}, {255, 384, 1023, 767, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelFitsScreen(c.w, c.h, c.sw, c.sh), c.fits) << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh;
    }
}

struct Choice {
    int chosen;
    std::vector<int> made;
    std::vector<int> discarded;
};

Choice Choose(int sw, int sh, const std::map<int, std::pair<int, int>>& sizes) {
    Choice c;
    c.chosen = ChoosePanelTemplate(
        sw, sh,
        [&](int t) {
            c.made.push_back(t);
            // at() throws for a template that is not in the map, so asking for a number outside
            // the listed ones fails the test.
            return sizes.at(t);
        },
        [&](int t) { c.discarded.push_back(t); });
    return c;
}

TEST(FrameLayout, LargestPanelThatFitsIsKept) {
    const std::map<int, std::pair<int, int>> sizes = {
        {135, {257, 384}}, {134, {256, 384}}, {132, {200, 300}}, {130, {180, 250}}};
    const Choice oneTooWide = Choose(1024, 768, sizes);
    EXPECT_EQ(oneTooWide.chosen, 134);
    EXPECT_EQ(oneTooWide.made, (std::vector<int>{135, 134}));
    EXPECT_EQ(oneTooWide.discarded, (std::vector<int>{135}));

    const Choice fits = Choose(2000, 2000, sizes);
    EXPECT_EQ(fits.chosen, 135);
    EXPECT_TRUE(fits.discarded.empty());

    // A screen of 400 x 300 allows 100 x 150, which even 130 at 180 x 250 exceeds. It is still
    // kept, so it must not appear among the discarded.
    const Choice none = Choose(400, 300, sizes);
    EXPECT_EQ(none.chosen, 130) << "the smallest layout is used even when it does not fit";
    EXPECT_EQ(none.made, (std::vector<int>{135, 134, 132, 130}));
    EXPECT_EQ(none.discarded, (std::vector<int>{135, 134, 132}));
}

}  // namespace
}  // namespace quorvane
