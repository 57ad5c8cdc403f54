/*
 * Checks the value axes, the residual plot, the light envelope and the spacing of labels by
 * painting into surfaces that record what is drawn and reading the primitives back. Synthetic
 * runs, scaled or merely laid out by hand, go through the painting functions; the tests then
 * filter lines and texts by colour, clip and position. Plot positions are in the picture's own
 * units, with y growing upward and sample i at x = 20 + i. Two tests compare text boxes pair by
 * pair instead, on a surface that records where each text lies.
 */
#include "ui/paint/value_axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/series_task.h"
#include "run/experiment.h"
#include "run/presets.h"
#include "tests/support/completed_run.h"
#include "tests/support/pixel_text_surface.h"
#include "tests/support/recording_surface.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/time_ruler.h"

namespace quorvane {
namespace {

using testing::Overlap;
using testing::PixelTextSurface;
using testing::Primitive;
using testing::RecordingSurface;

// The tests tell axis ticks and labels from other drawing by this colour alone, so it has to equal
// the colour the axes are painted in.
constexpr Rgb kAxisGrey{96, 96, 96};

// A step fits when step times perUnit is at least the gap, equality included: at 2.8 a step of 10
// spans exactly 28 and is taken, while at 2.79 it spans 27.9 and the step becomes 20. Steps are
// whole numbers, so 1 is the finest.
TEST(ValueAxis, StepIsTheSmallestOneTwoFiveThatKeepsTheGap) {
    struct Case {
        double perUnit;
        double gap;
        int64_t step;
    } const cases[] = {
        {1.0, 28, 50},      {0.436, 28, 100},    {10.0, 28, 5}, {30.0, 28, 1},
        {0.001, 28, 50000}, {0.0007, 28, 50000}, {2.8, 28, 10}, {2.79, 28, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueStep(c.perUnit, c.gap), c.step) << c.perUnit;
    }
    // Both ends are inclusive and ticks are multiples of the step: -200 and 150 appear here, but
    // narrowing the range by one at each end loses both. A reversed range or a zero scale gives no
    // ticks.
    EXPECT_EQ(ValueTicks(-200, 150, 1.0, 28), (std::vector<int64_t>{-200, -150, -100, -50, 0, 50, 100, 150}));
    EXPECT_EQ(ValueTicks(-199, 149, 1.0, 28), (std::vector<int64_t>{-150, -100, -50, 0, 50, 100}));
    EXPECT_EQ(ValueTicks(7, 99, 1.0, 28), (std::vector<int64_t>{50}));
    EXPECT_TRUE(ValueTicks(5, 4, 1.0, 28).empty());
    EXPECT_TRUE(ValueTicks(-5, 5, 0.0, 28).empty());
}

TEST(ValueAxis, LabelsGroupLongNumbersAndUseTheMinusSign) {
    // Grouping starts at five digits, so 1234 stays whole. The sign is U+2212 rather than the
    // ASCII hyphen, which matters to code that parses a label back.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {-5, "\u22125"},
        {1234, "1234"},
        {12345, "12 345"},
        {-1234567, "\u22121 234 567"},
        {100000, "100 000"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(ValueLabel(v), text) << v;
}

/** The 200 preset at `noise`, its samples multiplied by `factor`, as letters of one's own would give. */
SeriesTask ScaledRun(int32_t factor, int32_t noise) {
    SeriesTask task = testing::CompletedRun({1, 2}, true, noise, kPreset200, 3);
    for (Signal* s : std::initializer_list<Signal*>{&task.Unobservable, &task.Observable, &task.Estimation}) {
        // The product must stay within int32_t: at a factor of 3000, samples may reach about
        // 715,000 in magnitude.
        for (int32_t& v : s->Samples) v *= factor;
        // Reset because the samples have just changed, so nothing held from before the scaling
        // reaches the painter.
        s->Extremes = nullptr;
    }
    return task;
}

/** The factor the picture documents for samples low..high against a reach of up and down. */
double DocumentedScale(const std::vector<int32_t>& samples, double up, double down) {
    // Both extremes are clamped at zero and low is kept as a magnitude, so a side without samples
    // counts as 0. The samples must not be empty, since the iterators are dereferenced unchecked.
    const double high = std::max(0, *std::max_element(samples.begin(), samples.end()));
    const double low = std::max(0, -*std::min_element(samples.begin(), samples.end()));
    // Small signals are never magnified. Otherwise the tighter side decides: samples from -600 to
    // 300 with up 150 and down 200 give min(150/300, 200/600), about 0.33. The 1e18 stands for no
    // limit and avoids dividing by zero.
    if (high <= up && low <= down) return 1;
    return std::min(high > 0 ? up / high : 1e18, low > 0 ? down / low : 1e18);
}

TEST(ValueAxis, TicksSitAtTheirValuesOnEachPlotsScale) {
    // The bands stack without gaps, and each baseline plus up or minus down lands on its band's
    // edge: 550 + 200 = 750 and 550 - 200 = 350.
    struct Plot {
        int baseline, bottom, top;
        double up, down;
        const Signal& (*signal)(const SeriesTask&);
    } const plots[] = {
        {950, 750, 1100, 150, 200, [](const SeriesTask& t) -> const Signal& { return t.Unobservable; }},
        {550, 350, 750, 200, 200, [](const SeriesTask& t) -> const Signal& { return t.Observable; }},
        {150, 0, 350, 200, 150, [](const SeriesTask& t) -> const Signal& { return t.Estimation; }},
    };
    for (const int32_t factor : {1, 40, 3000}) {
        const SeriesTask task = ScaledRun(factor, 10);
        RecordingSurface s(800, 600);
        ResultsLook look;
        look.ValueAxes = true;
        PaintResults(s, task, WholeSequence(task.N), look);
        for (const Plot& plot : plots) {
            const double scale = DocumentedScale(plot.signal(task).Samples, plot.up, plot.down);
            std::vector<int> ticks;
            for (const Primitive& p : s.Of(Primitive::Line)) {
                // Strict bounds keep out lines lying on an edge, which neighbouring bands share.
                if (p.pen.Color == kAxisGrey && p.y1 > plot.bottom && p.y1 < plot.top) ticks.push_back(p.y1);
            }
            std::vector<int64_t> values;
            for (const Primitive& p : s.Of(Primitive::Text)) {
                // Labels are accepted up to 20 units above the band, as a label's y1 need not
                // equal that of its tick.
                if (p.fill != kAxisGrey || p.y1 <= plot.bottom || p.y1 >= plot.top + 20) continue;
                std::string digits = p.text;
                const bool negative = digits.rfind("\u2212", 0) == 0;
                // The minus sign takes three bytes in UTF-8. Group spaces must go too, because
                // stoll stops at the first one and would read "12 345" as 12.
                if (negative) digits.erase(0, 3);
                std::erase(digits, ' ');
                values.push_back((negative ? -1 : 1) * std::stoll(digits));
            }
            // Ticks and labels are paired by index below, so their counts must agree first.
            ASSERT_EQ(ticks.size(), values.size()) << factor;
            ASSERT_GE(values.size(), 3u) << "factor " << factor << " baseline " << plot.baseline;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // One unit of tolerance covers rounding to whole coordinates. At a scale of 0.5,
                // value 100 on baseline 550 belongs at 600.
                EXPECT_NEAR(ticks[i], plot.baseline + values[i] * scale, 1.0)
                    << "factor " << factor << " baseline " << plot.baseline << " value " << values[i];
            }
            EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
            // A step of 1, 2 or 5 times a power of ten; a label left out for a title leaves a gap of whole steps.
            int64_t step = values[1] - values[0];
            // The first difference may span an omitted label, so the smallest difference is taken
            // as the step.
            for (std::size_t i = 1; i < values.size(); ++i) step = std::min(step, values[i] - values[i - 1]);
            for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ((values[i] - values[i - 1]) % step, 0);
            // Stripping trailing zeros leaves the leading digit of a valid step: 500 becomes 5 and
            // passes, while 250 becomes 25 and fails.
            int64_t m = step;
            while (m % 10 == 0) m /= 10;
            EXPECT_TRUE(m == 1 || m == 2 || m == 5) << step;
        }
    }
}

TEST(ValueAxis, ResidualIsObservableMinusEstimateOnAPlotOfItsOwn) {
    const SeriesTask task = testing::CompletedRun({1, 2, 3}, false, 20, kPreset200, 11);
    RecordingSurface plain(800, 600);
    PaintResults(plain, task);
    EXPECT_EQ(plain.mapping, (RecordingSurface::Mapping{240, 1100, 800, -600, 0, 600}));

    RecordingSurface s(800, 600);
    ResultsLook look;
    look.Residual = true;
    PaintResults(s, task, WholeSequence(task.N), look);
    // The residual adds 400 units below zero, so the window grows from 1100 to 1500 units. The
    // origin moves up to pixel 600 * 1100 / 1500 = 440, leaving 160 pixels for the strip.
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{240, 1500, 800, -600, 0, 440}));
    std::vector<int64_t> drawn;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        // Within the residual's clip, a line counts only if it ends at the next expected sample.
        // This skips the strip's other lines and makes drawn[i] the height at sample i.
        if (p.clip && p.clip->y1 == kResidualStripBottom && p.x2 >= 20 && p.x2 < 20 + task.N &&
            p.x2 == 20 + static_cast<int>(drawn.size())) {
            drawn.push_back(p.y2 - kResidualBaseline);
        }
    }
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(task.N));
    for (int32_t i = 0; i < task.N; ++i) {
        // Widening the first operand makes the subtraction 64-bit, so it cannot overflow int32_t.
        ASSERT_EQ(drawn[i], int64_t{task.Observable.Samples[i]} - task.Estimation.Samples[i]) << i;
    }
    const std::vector<std::string> texts = s.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), kResidualTitle), texts.end());
}

TEST(ValueAxis, NoTwoLabelsTouchAtAnySizeOrLength) {
    struct Run {
        const char* preset;
        std::vector<int32_t> pattern;
    } const runs[] = {{kPreset200, {1, 2}}, {kPreset1200, {3, 1, 4, 1, 5}}};
    const std::pair<int, int> sizes[] = {{640, 480}, {800, 600}, {1600, 1000}, {4000, 2400}};
    for (const Run& run : runs) {
        const SeriesTask task = testing::CompletedRun(run.pattern, false, 30, run.preset, 7);
        for (const auto& [w, h] : sizes) {
            for (const SampleRange visible : {WholeSequence(task.N), SampleRange{40, 90}}) {
                PixelTextSurface s(w, h);
                ResultsLook look;
                // Every optional element is switched on together, so that all their labels compete
                // for room.
                look.ValueAxes = true;
                look.Residual = true;
                look.Envelope = true;
                PaintResultsWithRulers(s, task, visible, look, SampleTiming{8000, 1});
                for (std::size_t i = 0; i < s.boxes.size(); ++i) {
                    for (std::size_t j = i + 1; j < s.boxes.size(); ++j) {
                        EXPECT_FALSE(Overlap(s.boxes[i], s.boxes[j]))
                            << run.preset << " " << w << "x" << h << " from " << visible.First << ": \""
                            << s.boxes[i].text << "\" and \"" << s.boxes[j].text << "\"";
                    }
                }
            }
        }
    }
}

TEST(ValueAxis, ALongRunReadsAsALightEnvelopeWithItsTitlesOnWhite) {
    SeriesTask task = testing::CompletedRun({1, 2, 3}, false, 60, kPreset1200, 2);
    // 1200 samples over 300 pixels: four samples a column, none resolves.
    RecordingSurface s(300, 600);
    ResultsLook look;
    look.Envelope = true;
    PaintResults(s, task, WholeSequence(task.N), look);
    std::size_t grey = 0, blackInObservable = 0, lastCurve = 0;
    for (std::size_t i = 0; i < s.primitives.size(); ++i) {
        const Primitive& p = s.primitives[i];
        // A clip starting at 350 selects the observable plot, whose baseline is 550.
        if (p.kind != Primitive::Line || !p.clip || p.clip->y1 != 350) continue;
        lastCurve = i;
        if (p.pen.Color == kEnvelopeColor) ++grey;
        // Besides the baseline the noisy line never crosses the envelope's columns.
        if (p.pen.Color == kBlack && !(p.y1 == 550 && p.y2 == 550)) ++blackInObservable;
    }
    // The window is 1240 units wide, 1200 samples plus 40 of margin, so the samples cover about
    // 290 of the 300 pixels.
    EXPECT_GE(grey, 250u) << "about one light column a pixel";
    EXPECT_LE(blackInObservable, 2u) << "only at an end, where a column may hold two samples or fewer";
    for (const char* title : {"Unobservable Sequence", "Observable Sequence", "Estimation"}) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < s.primitives.size(); ++i) {
            if (s.primitives[i].kind == Primitive::Text && s.primitives[i].text == title) last = i;
        }
        // A missing title leaves last at 0 and fails here, which also protects the last - 1 below.
        ASSERT_GT(last, lastCurve) << title << " is drawn after every curve";
        const Primitive& ground = s.primitives[last - 1];
        EXPECT_EQ(ground.kind, Primitive::FillRect) << title;
        EXPECT_EQ(ground.fill, kWhite) << title;
    }

    // Zoomed in until samples stand apart, the line is the plain line again.
    RecordingSurface zoomed(1200, 600);
    // 200 samples plus the margin make 240 units over 1200 pixels, or five pixels a sample.
    PaintResults(zoomed, task, SampleRange{100, 299}, look);
    for (const Primitive& p : zoomed.Of(Primitive::Line)) EXPECT_NE(p.pen.Color, kEnvelopeColor);
}

TEST(ValueAxis, RulersAndPositionLabelsNeverTouchFromAHundredToAHundredMillionSamples) {
    for (const int64_t n : {int64_t{100}, int64_t{10'000}, int64_t{1'000'000}, int64_t{100'000'000}}) {
        // Only what labels read: the length and the fragments, one every 60 samples; no samples.
        SeriesTask task;
        task.N = static_cast<int32_t>(n);
        task.FragLen = 20;
        task.TMin = 0;  // no admissible-start ticks to work out
        for (SeriesSignal* record : {&task.Unobservable, &task.Estimation}) {
            record->FragCount = static_cast<int32_t>((n - 20) / 60 + 1);
            // Positions are indexed from 1, hence the extra entry. For n = 100 there are (100 -
            // 20) / 60 + 1 = 2 fragments, at 0 and 60.
            record->Pos.assign(static_cast<std::size_t>(record->FragCount) + 1, 0);
            for (int32_t f = 1; f <= record->FragCount; ++f) {
                // Shifting the estimate by 3 gives the two records close but different positions
                // to label.
                record->Pos[static_cast<std::size_t>(f)] = (f - 1) * 60 + (record == &task.Estimation ? 3 : 0);
            }
        }
        for (const auto& [w, h] : {std::pair{640, 480}, std::pair{4000, 2400}}) {
            // The second view spans 1000 samples from the middle; for n = 100 it runs from 50 to
            // 1049, past the end of the sequence.
            for (const SampleRange visible : {WholeSequence(task.N), SampleRange{n / 2, n / 2 + 999}}) {
                PixelTextSurface s(w, h);
                ResultsLook look;
                look.ValueAxes = true;
                PaintResultsWithRulers(s, task, visible, look, SampleTiming{44100, 1});
                // Without enough boxes the pairwise check would pass with nothing compared.
                ASSERT_GT(s.boxes.size(), 5u);
                for (std::size_t i = 0; i < s.boxes.size(); ++i) {
                    for (std::size_t j = i + 1; j < s.boxes.size(); ++j) {
                        ASSERT_FALSE(Overlap(s.boxes[i], s.boxes[j]))
                            << n << " samples, " << w << "x" << h << " from " << visible.First << ": \""
                            << s.boxes[i].text << "\" and \"" << s.boxes[j].text << "\"";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
