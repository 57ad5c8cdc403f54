/*
 * Paints the certainty strip onto a recording surface and compares the recorded lines, colours and
 * texts with values worked out by hand. NotchAndValley builds the run that the painting tests
 * start from, and Strip paints it over the whole sequence. Margins become colours on a logarithmic
 * scale whose top comes from ProfileTop, so a label's colour depends on both its margin and the
 * profile. The last tests follow the certainty into the count sentence, the summary lines and a
 * whole saved picture.
 */
#include "ui/paint/certainty_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "algorithms/tables.h"
#include "tests/support/recording_surface.h"
#include "ui/paint/run_picture.h"
#include "ui/paint/summary_picture.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

constexpr const char* kTitle = "Certainty: cost above the estimate's, log scale";

/**
 * Two estimated fragments at 10 and 40 in 60 samples, cost 100: the one at 10 sits in a sharp notch,
 * the one at 40 in a valley whose neighbour costs only 9 more; positions 20..24 have no value.
 */
CompletedRun NotchAndValley() {
    CompletedRun run;
    SeriesTask& task = run.Task;
    task.N = 60;
    task.FragLen = 4;
    task.Estimation.Length = 60;
    task.Estimation.Samples.assign(60, 0);
    task.Estimation.FragCount = 2;
    // Entry 0 of Pos and SeriesEnd is a placeholder: fragments and series count from 1, so
    // SeriesEnd[1] = 2 makes fragment 2 the last of the single series.
    task.Estimation.Pos = {0, 10, 40};
    task.Estimation.SeriesEnd = {0, 2};
    run.Cost = 100;
    Certainty c;
    // A fragment of 4 samples can start at 60 - 4 + 1 = 57 places. The fill first puts all of them
    // 9999 above the cost, and the dips are cut in afterwards.
    c.Profile.assign(57, 100 + 9999);
    c.Profile[10] = 100;
    c.Profile[40] = 100;
    c.Profile[39] = c.Profile[41] = 109;
    std::fill(c.Profile.begin() + 20, c.Profile.begin() + 25, kNoValue);
    // Unlike Pos, the margins count from 0: 9999 belongs to the fragment at 10, whose neighbours
    // cost 10099, and 9 to the one at 40, whose neighbours cost 109.
    c.Margins = {9999, 9};
    c.CostByCount = {{1, 180}, {2, 100}, {3, 160}};
    run.Certainty = c;
    return run;
}

RecordingSurface Strip(const CompletedRun& run, int width = 800, int height = 120) {
    RecordingSurface s(width, height);
    PaintCertaintyStrip(s, run, WholeSequence(run.Task.N));
    return s;
}

TEST(CertaintyPicture, MarginColoursRunFromUnsureAtZeroToSureAtTheTopOfTheScale) {
    struct Case {
        int64_t margin;
        Rgb color;
    };
    // log(1 + 9) is half of log(1 + 99): halfway up a scale whose top is 99.
    const Case cases[] = {
        {0, kUnsureColor}, {9, kHalfSureColor}, {99, kSureColor}, {5000, kSureColor}, {kNoValue, kSureColor}};
    for (const Case& c : cases) EXPECT_EQ(MarginColor(c.margin, 99), c.color) << c.margin;
    const Rgb low = MarginColor(2, 99);
    const Rgb high = MarginColor(40, 99);
    EXPECT_GT(low.R, 0);
    EXPECT_LT(high.R, kHalfSureColor.R) << "past halfway the red fades";
    EXPECT_GT(high.G, low.G);
}

TEST(CertaintyPicture, LabelsAreColouredByTheirMarginsAndTheCurveDipsToTheBottomAtTheEstimate) {
    const CompletedRun run = NotchAndValley();
    const RecordingSurface s = Strip(run);
    // The top is the highest profile entry less the cost, 10099 - 100 = 9999; the entries without
    // a value must not affect it. On this scale a margin of 9 stands at log 10 / log 10000, a
    // quarter of the way up.
    const int64_t top = ProfileTop(*run.Certainty, 100);
    ASSERT_EQ(top, 9999);
    std::vector<std::pair<std::string, Rgb>> labels;
    for (const Primitive& p : s.Of(Primitive::Text)) {
        if (p.text != kTitle) labels.emplace_back(p.text, p.fill);
    }
    EXPECT_EQ(labels,
              (std::vector<std::pair<std::string, Rgb>>{{"10", MarginColor(9999, top)}, {"40", MarginColor(9, top)}}));
    EXPECT_EQ(labels[0].second, kSureColor);
    EXPECT_GT(labels[1].second.R, labels[1].second.G) << "a margin of 9 on a scale of 9999 is unsure";

    // Pixel columns are wider than a sample here, so every entry is its own point: 0 above the cost
    // lies on the bottom row (3), the top of the scale on the curve's top row.
    const int bottom = 3;
    bool notchAt10 = false, gap = false;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.x2 == 20 + 10 && p.y2 == bottom) notchAt10 = true;
        // Nothing is drawn to or from the positions without a value (x 40..44).
        if ((p.x1 >= 40 && p.x1 <= 44) || (p.x2 >= 40 && p.x2 <= 44)) gap = true;
    }
    EXPECT_TRUE(notchAt10);
    EXPECT_FALSE(gap);
    EXPECT_EQ(s.Texts().front(), kTitle);
}

TEST(CertaintyPicture, AMissingCertaintyShowsItsNoteAndNoCurve) {
    CompletedRun run = NotchAndValley();
    run.Certainty.reset();
    run.CertaintyNote = "No certainty: it needs about 900 MiB of memory, at most 100 MiB may be used.";
    const RecordingSurface s = Strip(run);
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{std::string(kTitle) + "; " + run.CertaintyNote}));
    EXPECT_TRUE(s.Of(Primitive::Line).empty());
}

TEST(CertaintyPicture, CountMarginNamesTheNeighbouringCountsAndTheirExtraCost) {
    struct Case {
        std::vector<CountCost> costs;
        int32_t estimated;
        int64_t cost;
        std::string text;
    };
    // Only counts directly beside the estimated one are named, and the difference keeps its sign:
    // 1334 - 100 gives +1234, 70 - 100 gives -30, and an equal cost gives +0. In the third case
    // count 4 costs just 90, yet it is left out because it is two away from 2.
    const Case cases[] = {
        {{{25, 1334}, {26, 100}, {27, 2445}}, 26, 100, "Count 26; 25 costs +1234, 27 costs +2345"},
        {{{1, 70}, {2, 100}, {3, 100}}, 2, 100, "Count 2; 1 costs -30, 3 costs +0"},
        {{{2, 100}, {3, 150}, {4, 90}}, 2, 100, "Count 2; 3 costs +50"},
        {{{2, 100}}, 2, 100, "Count 2; no other count"},
    };
    for (const Case& c : cases) {
        Certainty certainty;
        certainty.CostByCount = c.costs;
        EXPECT_EQ(CountMarginText(certainty, c.estimated, c.cost), c.text);
    }
}

TEST(CertaintyPicture, TheSummaryAndASavedPictureCarryTheCertainty) {
    CompletedRun run = NotchAndValley();
    run.HasTruth = false;
    const std::vector<std::string> lines = RunFactLines(run);
    EXPECT_EQ(lines.back(), "Count 2; 1 costs +80, 3 costs +60");
    run.CertaintyNote = "Other counts not priced: 9 cells of work, at most 1 allowed.";
    run.Certainty->CostByCount.clear();
    EXPECT_EQ(RunFactLines(run).back(), "Count 2; other counts not priced");

    for (const PictureContent content : {PictureContent::Results, PictureContent::ResultsAndSummary}) {
        RecordingSurface picture(1000, 700);
        PaintRunPicture(picture, run, content);
        const std::vector<std::string> texts = picture.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Estimation"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(kTitle) + "; " + run.CertaintyNote), texts.end());
    }
    // A run with neither a certainty nor a note must leave the strip's title out of the picture;
    // kTitle begins with the prefix searched for here.
    run.Certainty.reset();
    run.CertaintyNote.clear();
    RecordingSurface plain(1000, 700);
    PaintRunPicture(plain, run, PictureContent::Results);
    const std::vector<std::string> texts = plain.Texts();
    EXPECT_TRUE(
        std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("Certainty"); }));
}

}  // namespace
}  // namespace quorvane
