/*
 * Checks moving about in a long sequence: zooming by steps, choosing a range with a box, centring
 * on a sample, and clicking in the overview band. The view functions take a visible range and
 * return a new one, so the tests chain them or compare the result with the pixel mapping. Two
 * tests also paint a run and compare the recorded lines and texts with what those functions say,
 * so that picture and navigation cannot drift apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "run/presets.h"
#include "tests/support/completed_run.h"
#include "tests/support/recording_surface.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/results_view.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

TEST(Navigation, ZoomStepsReachTenSamplesFromTenMillionInAboutADozen) {
    const int32_t n = 10'000'000;
    // Up to about 1070 pixels wide the mapping's 32 bits still hold a view of 10 samples at this length.
    const int width = 800;
    // The rest of the test relies on this: if the width forced a larger minimum, the loop below
    // could not reach its goal.
    ASSERT_EQ(FewestVisibleSamples(n, width), kMinVisibleSamples);
    SampleRange view = WholeSequence(n);
    int steps = 0;
    // The limit of 40 turns a zoom that stops making progress into a failed expectation instead of
    // an endless loop.
    while (view.Last - view.First + 1 > kMinVisibleSamples && steps < 40) {
        view = ZoomAround(view, n, kZoomKeyStep, width / 2.0, width);
        ++steps;
    }
    EXPECT_EQ(view.Last - view.First + 1, kMinVisibleSamples);
    // From ten million to ten is a factor of a million, so 13 steps mean that each narrows the
    // view by a factor of about 2.9 on average.
    EXPECT_LE(steps, 13);
    int back = 0;
    while (view != WholeSequence(n) && back < 40) {
        // The reciprocal factor undoes a step. The last one may overshoot the sequence and has to
        // be cut to exactly the whole range.
        view = ZoomAround(view, n, 1 / kZoomKeyStep, width / 2.0, width);
        ++back;
    }
    EXPECT_EQ(view, WholeSequence(n)) << "as many steps out come back to the whole";
    EXPECT_LE(back, steps);
}

TEST(Navigation, ABoxShowsTheSamplesUnderItsColumnsAndGoToCentresTheAskedPlace) {
    const int width = 1040;
    const SampleRange whole = WholeSequence(1000);
    struct Box {
        SampleRange visible;
        // The ends may come in either order, as when a box is dragged leftwards, and may lie
        // outside the client, where the result is cut to samples 0 and 999.
        double from, to;
    } const boxes[] = {{whole, 200, 400}, {whole, 400, 200}, {{100, 299}, 10, 700}, {whole, -50, 2000}};
    for (const Box& b : boxes) {
        const SampleRange got = BoxRange(b.visible, 1000, b.from, b.to, width);
        const double lo = SampleAtPixel(b.visible, std::min(b.from, b.to), width);
        const double hi = SampleAtPixel(b.visible, std::max(b.from, b.to), width);
        // Rounding inwards, up at the left and down at the right, keeps out samples whose own
        // place lies outside the box.
        EXPECT_EQ(got.First, std::clamp<int64_t>(static_cast<int64_t>(std::ceil(lo)), 0, 999)) << b.from;
        EXPECT_EQ(got.Last, std::clamp<int64_t>(static_cast<int64_t>(std::floor(hi)), 0, 999)) << b.from;
    }
    // A box narrower than the fewest samples a view shows is widened about its middle.
    const SampleRange narrow = BoxRange({100, 299}, 1000, 300, 302, width);
    EXPECT_EQ(narrow.Last - narrow.First + 1, kMinVisibleSamples);

    // An even span has one more sample after the centre than before it: 500 with 200 gives 401 to
    // 600. At the ends the view is shifted, not shortened; a span of 5 is raised to 10 samples and
    // one of 5000 is cut to the sequence.
    const struct {
        int64_t sample, span;
        SampleRange view;
    } goes[] = {
        {500, 200, {401, 600}}, {0, 200, {0, 199}}, {999, 200, {800, 999}}, {37, 5, {33, 42}}, {500, 5000, {0, 999}}};
    for (const auto& g : goes) EXPECT_EQ(CentredOn(g.sample, g.span, 1000, width), g.view) << g.sample;
    // One fragment length is shown on either side of the fragment: 300 - 20 = 280 to 300 + 2 * 20
    // - 1 = 339.
    EXPECT_EQ(AroundFragment(300, 20, 1000, width), (SampleRange{280, 339}));
}

TEST(Navigation, TheReadoutNamesExactlyTheSamplesTheColumnsShowAtEveryZoomStep) {
    const SeriesTask task = testing::CompletedRun({1, 2}, false, 30, kPreset600, 5);
    const int width = 800;
    SampleRange view = WholeSequence(task.N);
    for (int step = 0; step < 8; ++step) {
        // Zooming about a point left of the centre makes the view lopsided, so that an error at
        // one margin is not hidden by symmetry.
        view = ZoomAround(view, task.N, kZoomKeyStep, 0.4 * width, width);
        RecordingSurface s(width, 600);
        PaintResults(s, task, view);
        const SampleRange drawn = DrawnRange(view, task.N);
        const std::string readout = VisibleRangeText(drawn, task.N);
        int found = 0;
        for (const Primitive& p : s.Of(Primitive::Text)) found += p.text == readout ? 1 : 0;
        EXPECT_EQ(found, 1) << "step " << step << ": " << readout;
        // The first and last samples whose columns lie inside the client are the readout's ends.
        const double first = std::max(0.0, std::ceil(SampleAtPixel(view, 0, width) - 1e-9));
        // The small tolerance keeps a sample that lies exactly on the client's edge from being
        // lost to floating-point rounding in ceil and floor.
        const double last = std::min(task.N - 1.0, std::floor(SampleAtPixel(view, width, width) + 1e-9));
        EXPECT_NEAR(static_cast<double>(drawn.First), first, 1.0) << step;
        EXPECT_NEAR(static_cast<double>(drawn.Last), last, 1.0) << step;
    }
}

TEST(Navigation, TheOverviewShowsTheWholeRunFramesTheViewAndTellsWhereAClickGoes) {
    const SeriesTask task = testing::CompletedRun({1, 2}, false, 30, kPreset600, 5);
    ResultsLook look;
    look.Overview = true;
    const int width = 640;
    const int height = 480;
    const SampleRange view{200, 299};
    RecordingSurface s(width, height);
    PaintResults(s, task, view, look);
    // The plots keep their places; the band above them takes 1110..1200 of 1200 logical units.
    EXPECT_EQ(s.mapping.windowH, 1200);
    EXPECT_EQ(s.mapping.orgY, height);
    std::vector<Primitive> frame;
    std::size_t columns = 0;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        // The frame is recognised by its orange pen, the curve in the band by vertical grey lines
        // that stay within the band's height.
        if (p.pen.Color == Rgb{255, 140, 0}) frame.push_back(p);
        if (p.x1 == p.x2 && p.y1 >= kOverviewBottom && p.y2 <= kOverviewTop && p.pen.Color == Rgb{170, 170, 170}) {
            ++columns;
        }
    }
    // Drawn in the whole sequence's mapping: the frame's left edge at x = 20 + 200, its right just past 299.
    ASSERT_EQ(frame.size(), 4u);
    // The right edge is 20 + 299 + 1 = 320, so the last visible sample lies inside the frame.
    EXPECT_EQ(frame[0].x1, 220);
    EXPECT_EQ(frame[1].x2, 320);
    EXPECT_EQ(columns, 600u) << "one column a pixel, here one a sample: 640 logical units over 640 pixels";

    const double px = SamplePixel(WholeSequence(task.N), 450, width);
    // Logical 1150 is inside the band. Pixels count downwards, so it lands at about 480 * (1 -
    // 1150 / 1200) = 20.
    const int bandY = static_cast<int>(height * (1 - 1150.0 / 1200));
    EXPECT_EQ(OverviewSampleAt(look, task.N, width, height, static_cast<int>(std::lround(px)), bandY), 450);
    // Pixel 5 lies in the left margin, before sample 0, and is taken as the nearest sample. A
    // click below the band, or with the overview switched off, gives no sample at all.
    EXPECT_EQ(OverviewSampleAt(look, task.N, width, height, 5, bandY), 0);
    EXPECT_EQ(OverviewSampleAt(look, task.N, width, height, 100, height / 2), std::nullopt) << "below the band";
    EXPECT_EQ(OverviewSampleAt(ResultsLook{}, task.N, width, height, 100, bandY), std::nullopt);
}

}  // namespace
}  // namespace quorvane
