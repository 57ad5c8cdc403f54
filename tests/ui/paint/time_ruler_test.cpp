#include "ui/paint/time_ruler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/recording_surface.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/results_view.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

constexpr Pen kRulerPen{PenStyle::Solid, 1, kRulerGrey};

/** The exact pixel the picture's own mapping gives sample (possibly fractional) `sample` of `visible`. */
double PicturePixel(SampleRange visible, double sample, int width) {
    RecordingSurface picture(width, 600);
    PaintResults(picture, SeriesTask{}, visible);
    const RecordingSurface::Mapping& m = picture.mapping;
    return m.orgX + (20 + sample) * m.viewportW / m.windowW;
}

/** The value a label names: "1500" is 1500, "0.25 s" is 0.25. */
double ValueOf(const std::string& label) {
    return std::stod(label.substr(0, label.find(' ')));
}

bool IsNiceStep(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double multiple = step / power;
    return std::abs(multiple - 1) < 1e-6 || std::abs(multiple - 2) < 1e-6 || std::abs(multiple - 5) < 1e-6;
}

/**
 * Marks at equal nice steps, each on the picture's own pixel of its value (samplesPerUnit samples
 * a unit), labels inside the picture and never closer than the gap to the next mark, and as dense
 * as the labels allow: the next finer step of 1, 2, 5 (down to leastStep) could not hold them.
 */
void ExpectGoodMarks(const RecordingSurface& s, const std::vector<RulerMark>& marks, SampleRange visible, int32_t n,
                     int width, double samplesPerUnit, double leastStep) {
    int widest = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const RulerMark& mark = marks[k];
        const double sample = ValueOf(mark.Label) * samplesPerUnit;
        EXPECT_GE(sample, -1e-6) << mark.Label;
        EXPECT_LE(sample, n - 1 + 1e-6) << mark.Label;
        EXPECT_NEAR(mark.Pixel, PicturePixel(visible, sample, width), 0.5 + 1e-6) << mark.Label;
        const int right = mark.Pixel + kRulerLabelPad + s.TextWidth(mark.Label);
        EXPECT_GE(mark.Pixel, 0);
        EXPECT_LE(right, width) << mark.Label;
        widest = std::max(widest, right - mark.Pixel);
        if (k + 1 < marks.size()) {
            EXPECT_LE(right + kRulerGap, marks[k + 1].Pixel) << mark.Label << " overlaps";
        }
    }
    if (marks.size() < 2) return;
    const double step = ValueOf(marks[1].Label) - ValueOf(marks[0].Label);
    EXPECT_TRUE(IsNiceStep(step)) << step;
    for (std::size_t k = 1; k < marks.size(); ++k) {
        EXPECT_NEAR(ValueOf(marks[k].Label) - ValueOf(marks[k - 1].Label), step, step * 1e-6);
    }
    const double stepPixels = (marks.back().Pixel - marks.front().Pixel) / static_cast<double>(marks.size() - 1);
    if (step <= leastStep * (1 + 1e-6)) return;
    EXPECT_LT(stepPixels, 2.5 * (widest + kRulerGap) + 3) << "a finer step would have held the labels";
}

// Views as the pane makes them: whole, zoomed in as deep as it goes at either end and the middle,
// a little and a lot, and panned.
std::vector<SampleRange> ViewsOf(int32_t n, int width) {
    const SampleRange whole = WholeSequence(n);
    std::vector<SampleRange> views = {whole};
    for (const double factor : {3.0, 1000.0, 1e12}) {
        for (const double px : {0.0, width / 2.0, width - 1.0})
            views.push_back(ZoomAround(whole, n, factor, px, width));
    }
    views.push_back(PanByPixels(ZoomAround(whole, n, 50.0, 0, width), n, -width / 3.0, width));
    return views;
}

TEST(TimeRuler, SampleMarksFollowTheZoomAndNeverOverlapAtAnyLength) {
    const int32_t lengths[] = {10, 37, 1000, 123457, 10000000, 100000000};
    const int widths[] = {90, 800, 2400};
    for (const int32_t n : lengths) {
        for (const int width : widths) {
            for (const SampleRange visible : ViewsOf(n, width)) {
                SCOPED_TRACE(::testing::Message() << n << " " << visible.First << ".." << visible.Last << " " << width);
                RecordingSurface s(width, 600);
                // The deepest zoom of the longest sequence still maps without saturating.
                EXPECT_LT(std::abs(static_cast<double>(TimeAxisOf(visible, width).OrgX)), 1 << 30);
                const std::vector<RulerMark> marks = SampleMarks(s, visible, n, width);
                if (width >= 800) {
                    EXPECT_FALSE(marks.empty());
                }
                ExpectGoodMarks(s, marks, visible, n, width, 1.0, 1.0);
                for (const RulerMark& mark : marks) {
                    EXPECT_EQ(mark.Label.find_first_not_of("0123456789"), std::string::npos) << mark.Label;
                    const double v = ValueOf(mark.Label);
                    EXPECT_GE(v, static_cast<double>(visible.First) - 20);
                    EXPECT_LE(v, static_cast<double>(visible.Last) + 20);
                }
            }
        }
    }
}

TEST(TimeRuler, SecondsOfASoundFileAreMarkedAtTheirExactSamples) {
    const struct {
        SampleTiming timing;
        int32_t n;
        SampleRange visible;
        int width;
        std::vector<std::string> someLabels;
    } cases[] = {
        // 200 samples a second (16000 Hz in blocks of 80): ten seconds over 1040 pixels.
        {{16000, 80}, 2000, {0, 1999}, 1040, {"0.0 s", "0.5 s", "1.0 s"}},
        {{16000, 80}, 2000, {1000, 1019}, 1040, {"5.00 s", "5.02 s", "5.04 s"}},
        // Every sample of a 44100 Hz file, zoomed to ten of them: steps finer than a sample.
        {{44100, 1}, 100000, {1000, 1009}, 800, {}},
        {{48000, 1}, 100000000, WholeSequence(100000000), 1200, {}},
        {{8000, 256}, 10, WholeSequence(10), 300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timing.Rate << " " << c.visible.First << " " << c.width);
        RecordingSurface s(c.width, 600);
        const std::vector<RulerMark> marks = SecondMarks(s, c.visible, c.n, c.width, c.timing);
        ASSERT_FALSE(marks.empty());
        ExpectGoodMarks(s, marks, c.visible, c.n, c.width, static_cast<double>(c.timing.Rate) / c.timing.Block, 1e-9);
        for (const std::string& label : c.someLabels) {
            EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const RulerMark& m) { return m.Label == label; }))
                << label;
        }
        for (const RulerMark& mark : marks) EXPECT_TRUE(mark.Label.ends_with(" s")) << mark.Label;
    }
    RecordingSurface s(800, 600);
    EXPECT_TRUE(SecondMarks(s, WholeSequence(100), 100, 800, SampleTiming{0, 1}).empty());
    // The title's room is kept: no mark left of `from`.
    for (const RulerMark& mark : SecondMarks(s, WholeSequence(2000), 2000, 800, {16000, 80}, 300)) {
        EXPECT_GE(mark.Pixel, 300);
    }
}

/** The primitives of the rulers: drawn in their grey. */
std::vector<Primitive> RulerPrimitives(const RecordingSurface& s) {
    std::vector<Primitive> out;
    for (const Primitive& p : s.primitives) {
        if ((p.kind == Primitive::Line && p.pen == kRulerPen) || (p.kind == Primitive::Text && p.fill == kRulerGrey)) {
            out.push_back(p);
        }
    }
    return out;
}

TEST(TimeRuler, TheWindowsPictureCarriesSamplesAlongTheBottomAndSecondsAlongTheTop) {
    SeriesTask task;
    task.N = 2000;
    const SampleRange whole = WholeSequence(task.N);
    for (const int height : {600, 240}) {
        SCOPED_TRACE(height);
        RecordingSurface s(1040, height);
        PaintResultsWithRulers(s, task, whole, {}, SampleTiming{16000, 80});
        const int line = s.lineHeight;
        const std::vector<RulerMark> samples = SampleMarks(s, whole, task.N, 1040);
        const int titleRight = TopTitleRight(s, whole, task.N);
        const std::vector<RulerMark> seconds = SecondMarks(s, whole, task.N, 1040, {16000, 80}, titleRight + kRulerGap);
        ASSERT_FALSE(samples.empty());
        ASSERT_FALSE(seconds.empty());
        // In client pixels, y downward: each mark a line one text line high at its edge, its label beside it.
        EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{1040, height, 1040, height, 0, 0}));
        std::vector<std::tuple<int, int, int, int, std::string>> expected;
        for (const RulerMark& m : samples) {
            expected.emplace_back(m.Pixel, height - 1, m.Pixel, height - line, "");
            expected.emplace_back(m.Pixel + kRulerLabelPad, height - line, 0, 0, m.Label);
        }
        for (const RulerMark& m : seconds) {
            expected.emplace_back(m.Pixel, 0, m.Pixel, line - 1, "");
            expected.emplace_back(m.Pixel + kRulerLabelPad, 0, 0, 0, m.Label);
        }
        std::vector<std::tuple<int, int, int, int, std::string>> drawn;
        for (const Primitive& p : RulerPrimitives(s)) {
            EXPECT_TRUE(p.transparent);
            EXPECT_FALSE(p.clip);
            if (p.kind == Primitive::Line) {
                drawn.emplace_back(p.x1, p.y1, p.x2, p.y2, "");
            } else {
                drawn.emplace_back(p.x1, p.y1, 0, 0, p.text);
            }
        }
        EXPECT_EQ(drawn, expected);
        // The seconds start right of the top title, which they never cross.
        EXPECT_EQ(titleRight, std::lround(5.0 * 1040 / 2040) + s.TextWidth("Unobservable Sequence"));
        EXPECT_GT(seconds.front().Pixel, titleRight);
    }
    // Without a timing only the samples; too low a picture to keep them clear of the position
    // labels (2 lines of 14 pixels in 130 / 1100 of its height) has no rulers at all; and the
    // picture alone (as the command line draws it) has none.
    RecordingSurface plain(1040, 600);
    PaintResultsWithRulers(plain, task, whole, {}, std::nullopt);
    for (const Primitive& p : RulerPrimitives(plain)) EXPECT_GT(p.y1, 500);
    EXPECT_FALSE(RulerPrimitives(plain).empty());
    RecordingSurface low(1040, 236);
    PaintResultsWithRulers(low, task, whole, {}, SampleTiming{16000, 80});
    EXPECT_TRUE(RulerPrimitives(low).empty());
    RecordingSurface bare(1040, 600);
    PaintResults(bare, task, whole);
    EXPECT_TRUE(RulerPrimitives(bare).empty());
}

}  // namespace
}  // namespace quorvane
