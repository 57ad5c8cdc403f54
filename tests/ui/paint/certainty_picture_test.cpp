/*
 * Checks how the certainty of an estimation becomes colours, text and a painted strip. Some tests
 * build a run by hand with known costs, paint it onto a surface that records primitives, and
 * compare lines, labels and colours with figures worked out from the likelihood exp(-delta / 2
 * sigma^2). Later ones generate runs from a fixed seed, compute their certainty, and either
 * measure the width of the likelihood peaks or paint the same run from two sources. Cost, seed and
 * noise level have to agree within a run, because the extra costs and sigma are derived from them.
 */
#include "ui/paint/certainty_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/dictionary.h"
#include "core/lcg.h"
#include "run/experiment.h"
#include "run/presets.h"
#include "tests/support/recording_surface.h"
#include "tests/support/task_builders.h"
#include "ui/paint/run_picture.h"
#include "ui/paint/summary_picture.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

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
    // Fragments are numbered from 1, so slot 0 of Pos and SeriesEnd is filler. SeriesEnd[1] = 2
    // puts both fragments into series 1.
    task.Estimation.Pos = {0, 10, 40};
    task.Estimation.SeriesEnd = {0, 2};
    run.Cost = 100;
    // A generated run's noise level is the likelihood's sigma: 2 sigma^2 = 18.
    run.Seed = 1;
    task.NoiseLevel = 3;
    Certainty c;
    // A fragment of 4 samples has 60 - 4 + 1 = 57 possible starts. An entry is a total cost, so
    // the extra cost of a start is its entry less run.Cost.
    c.Profile.assign(57, 100 + 9999);
    c.Profile[10] = 100;
    c.Profile[40] = 100;
    // With 2 sigma^2 = 18, an extra cost of 9 leaves a likelihood of exp(-9 / 18) = 0.61 beside
    // the estimate, where the notch at 10 drops to practically 0.
    c.Profile[39] = c.Profile[41] = 109;
    std::fill(c.Profile.begin() + 20, c.Profile.begin() + 25, kNoValue);
    // The margins have no filler slot: entry 0 belongs to fragment 1 at position 10, entry 1 to
    // fragment 2 at 40.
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
    // Margins beyond the top of the scale are held at its end, and a missing value counts as sure
    // because no alternative exists to compete.
    for (const Case& c : cases) EXPECT_EQ(MarginColor(c.margin, 99), c.color) << c.margin;
    // On the logarithmic scale a margin of 2 lies at log 3 / log 100 = 0.24 and one of 40 at 0.81,
    // so the two fall on either side of the half-sure colour.
    const Rgb low = MarginColor(2, 99);
    const Rgb high = MarginColor(40, 99);
    EXPECT_GT(low.R, 0);
    EXPECT_LT(high.R, kHalfSureColor.R) << "past halfway the red fades";
    EXPECT_GT(high.G, low.G);
}

TEST(CertaintyPicture, LikelihoodColoursRunFromSureAtZeroToUnsureAtOne) {
    const std::pair<double, Rgb> cases[] = {
        {0.0, kSureColor}, {0.5, kHalfSureColor}, {1.0, kUnsureColor}, {-1.0, kSureColor}, {7.0, kUnsureColor}};
    // Inputs outside 0 to 1 take the colour of the nearer end, as the cases -1 and 7 show.
    for (const auto& [l, color] : cases) EXPECT_EQ(LikelihoodColor(l), color) << l;
    EXPECT_LT(LikelihoodColor(0.9).G, LikelihoodColor(0.6).G) << "towards 1 the orange turns red";
    EXPECT_LT(LikelihoodColor(0.1).R, LikelihoodColor(0.4).R) << "from 0 the green takes on red";
}

TEST(CertaintyPicture, LabelsAreColouredByTheirMarginsLikelihoodAndTheCurveSpikesToOneAtTheEstimate) {
    const CompletedRun run = NotchAndValley();
    const RecordingSurface s = Strip(run);
    ASSERT_EQ(CertaintySigma(run), 3.0);
    // The labels' row: one text line (14) and a gap of 2 under the title's row at the top.
    const int labelRow = 120 - 2 - 16;
    std::vector<std::pair<std::string, Rgb>> labels;
    for (const Primitive& p : s.Of(Primitive::Text)) {
        if (p.y1 == labelRow) labels.emplace_back(p.text, p.fill);
    }
    // A label is coloured by the likelihood of its best alternative, so 0 is the good end. A
    // margin of 9999 gives exp(-555), as good as 0, and a margin of 9 gives exp(-0.5).
    EXPECT_EQ(labels, (std::vector<std::pair<std::string, Rgb>>{{"10", LikelihoodColor(0)},
                                                                {"40", LikelihoodColor(std::exp(-0.5))}}));
    EXPECT_EQ(labels[0].second, kSureColor);
    EXPECT_GT(labels[1].second.R, labels[1].second.G) << "a margin of 9 at sigma 3 is unsure";

    // Pixel columns are wider than a sample here, so every entry is its own point: the estimate's
    // cost has likelihood 1 on the curve's top row (86), 9999 above it 0 on the bottom row (3).
    const int bottom = 3;
    const int top = 120 - 2 - 2 * 16;
    bool spikeAt10 = false, floorAt12 = false, gap = false;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        // Logical x is the sample plus a left margin of 20. Looking at the end of a line is
        // enough, since the curve is drawn from left to right.
        if (p.x2 == 20 + 10 && p.y2 == top) spikeAt10 = true;
        if (p.x2 == 20 + 12 && p.y2 == bottom) floorAt12 = true;
        // Nothing is drawn to or from the positions without a value (x 40..44).
        if ((p.x1 >= 40 && p.x1 <= 44) || (p.x2 >= 40 && p.x2 <= 44)) gap = true;
    }
    EXPECT_TRUE(spikeAt10);
    EXPECT_TRUE(floorAt12);
    EXPECT_FALSE(gap);
    EXPECT_EQ(s.Texts().front(), CertaintyTitle(run));
    EXPECT_EQ(CertaintyTitle(run),
              "Certainty: relative likelihood exp(\u2212\u0394/2\u03c3\u00b2), \u03c3 = 3, the noise level");
    // The axis at the right edge: 0, 1 and 0.5 in grey, and the key's three colours.
    std::vector<std::string> grey;
    // The recorded order is the drawing order, so the comparison below also fixes that the ends of
    // the axis are labelled before its middle.
    for (const Primitive& p : s.Of(Primitive::Text)) {
        if (p.fill == Rgb{96, 96, 96}) grey.push_back(p.text);
    }
    EXPECT_EQ(grey, (std::vector<std::string>{"0", "1", "0.5"}));
}

TEST(CertaintyPicture, AFileRunsSigmaComesFromItsResidual) {
    CompletedRun run = NotchAndValley();
    // Without a seed the run counts as read from a file, and its noise level is no longer taken as
    // sigma.
    run.Seed.reset();
    run.Task.Observable.Length = 60;
    run.Task.Observable.Samples.assign(60, 0);
    // The estimation is 0 throughout, so the squared residual is 16 on 30 of 60 samples: a mean of
    // 8 and a sigma of sqrt(8).
    for (int i = 0; i < 60; i += 2) run.Task.Observable.Samples[i] = 4;  // residual 4 on half the samples
    EXPECT_DOUBLE_EQ(CertaintySigma(run), std::sqrt(8.0));
    // The samples still give sqrt(8), so a result of 5.25 proves that the stored figure takes
    // precedence.
    run.Certainty->ResidualNoise = 5.25;
    EXPECT_DOUBLE_EQ(CertaintySigma(run), 5.25) << "the figure made on the worker is read, not summed again";
    EXPECT_EQ(CertaintyTitle(run),
              "Certainty: relative likelihood exp(\u2212\u0394/2\u03c3\u00b2), \u03c3 = 5.2, from the residual");
}

TEST(CertaintyPicture, CountMarginNamesTheNeighbouringCountsTheirExtraCostAndLikelihood) {
    struct Case {
        std::vector<CountCost> costs;
        int32_t estimated;
        int64_t cost;
        double sigma;
        std::string text;
    };
    // The first case has 2 sigma^2 = 45000: exp(-8344 / 45000) = 0.83 and exp(-16100 / 45000) =
    // 0.70. A neighbour that costs no more than the estimate has likelihood 1 even at sigma 0. In
    // the fifth case count 4 is cheapest but not adjacent to 2, so it goes unnamed.
    const Case cases[] = {
        {{{8, 108344}, {9, 100000}, {10, 116100}}, 9, 100000, 150, "Count 9; 8: +8344 (0.83), 10: +16100 (0.70)"},
        {{{25, 1334}, {26, 100}, {27, 2445}}, 26, 100, 100, "Count 26; 25: +1234 (0.94), 27: +2345 (0.89)"},
        {{{25, 1334}, {26, 100}, {27, 2445}}, 26, 100, 10, "Count 26; 25: +1234 (0.00), 27: +2345 (0.00)"},
        {{{1, 70}, {2, 100}, {3, 100}}, 2, 100, 0, "Count 2; 1: -30 (1.00), 3: +0 (1.00)"},
        {{{2, 100}, {3, 150}, {4, 90}}, 2, 100, 5, "Count 2; 3: +50 (0.37)"},
        {{{2, 100}}, 2, 100, 5, "Count 2; no other count"},
    };
    for (const Case& c : cases) {
        Certainty certainty;
        certainty.CostByCount = c.costs;
        EXPECT_EQ(CountMarginText(certainty, c.estimated, c.cost, c.sigma), c.text);
    }
}

TEST(CertaintyPicture, TheSummaryAndASavedPictureCarryTheCertainty) {
    CompletedRun run = NotchAndValley();
    run.HasTruth = false;
    const std::vector<std::string> lines = RunFactLines(run);
    // With 2 sigma^2 = 18 these are exp(-80 / 18) = 0.01 and exp(-60 / 18) = 0.04.
    EXPECT_EQ(lines.back(), "Count 2; 1: +80 (0.01), 3: +60 (0.04)");
    run.CertaintyNote = "Other counts not priced: 9 cells of work, at most 1 allowed.";
    // Both the note and an empty cost list are set here, and the summary then says that the counts
    // were not priced instead of claiming that there are none.
    run.Certainty->CostByCount.clear();
    EXPECT_EQ(RunFactLines(run).back(), "Count 2; other counts not priced");

    for (const PictureContent content : {PictureContent::Results, PictureContent::ResultsAndSummary}) {
        RecordingSurface picture(1000, 700);
        PaintRunPicture(picture, run, content);
        const std::vector<std::string> texts = picture.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Estimation"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), CertaintyTitle(run)), texts.end());
    }
    // The note has to go together with the certainty, or a text about it could still reach the
    // picture.
    run.Certainty.reset();
    run.CertaintyNote.clear();
    RecordingSurface plain(1000, 700);
    PaintRunPicture(plain, run, PictureContent::Results);
    const std::vector<std::string> texts = plain.Texts();
    EXPECT_TRUE(
        std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("Certainty"); }));
}

/** A generated 1200-sample run at `noise` with the count known, and its certainty as the window makes it. */
CompletedRun GeneratedRun(int32_t noise, bool summary) {
    CompletedRun run;
    run.Task.Alphabet = testing::StandardAlphabet();
    run.Task.SetGeometry(200, 40, 135, 20);
    Dictionary dictionary;
    dictionary.Reset();
    for (const int32_t letter : {2, 7, 12}) dictionary.AppendLetter(letter, false);
    Lcg rng;
    // The same seed at each noise level keeps the runs comparable. Storing it in the run as well
    // marks the run as generated, so sigma is its noise level.
    rng.Seed(4);
    run.Seed = 4;
    std::ostringstream diag;
    const RunOutcome out = RunExperiment(run.Task, dictionary, rng, true, noise, kPreset1200, diag);
    // GoogleTest's ASSERT macros return without a value and so cannot be used in a function that
    // returns a run; a failure is recorded here and the function goes on.
    EXPECT_EQ(out.Status, RunStatus::Completed) << out.Message;
    run.KnownCount = true;
    run.Cost = out.Cost;
    run.Certainty = ComputeCertainty(run.Task, true, *out.Cost, std::nullopt);
    // The summary is derived from the very profile stored beside it, which is what lets a painter
    // use either one.
    if (summary) run.Certainty->Summary = std::make_shared<const ProfileExtremes>(run.Certainty->Profile);
    return run;
}

/** Positions around p, contiguous with it, whose likelihood is at least a half. */
int64_t HalfHeightWidth(const CompletedRun& run, int64_t p) {
    const std::vector<int64_t>& profile = run.Certainty->Profile;
    const double sigma = CertaintySigma(run);
    // The bounds check ends both walks below at the edges of the profile. A missing value is
    // handed on unchanged, because subtracting the cost would turn the marker into an ordinary
    // number.
    const auto high = [&](int64_t q) {
        return q >= 0 && q < static_cast<int64_t>(profile.size()) &&
               RelativeLikelihood(profile[static_cast<std::size_t>(q)] == kNoValue
                                      ? kNoValue
                                      : profile[static_cast<std::size_t>(q)] - *run.Cost,
                                  sigma) >= 0.5;
    };
    // A place that is itself below one half has width 0. Otherwise both ends are included: a peak
    // from 99 to 101 has width 3. At sigma 30 one half is reached at an extra cost of about 1800
    // ln 2 = 1247.
    if (!high(p)) return 0;
    int64_t lo = p, hi = p;
    while (high(lo - 1)) --lo;
    while (high(hi + 1)) ++hi;
    return hi - lo + 1;
}

TEST(CertaintyPicture, AtNoiseZeroEachTrueFragmentIsASpikeOfOneNarrowerThanALetterAndNoiseWidensIt) {
    struct Level {
        int32_t noise;
        double meanWidth;
    };
    std::vector<Level> levels;
    for (const int32_t noise : {0, 30, 90, 150}) {
        const CompletedRun run = GeneratedRun(noise, true);
        const SeriesSignal& truth = run.Task.Unobservable;
        double sum = 0;
        for (int32_t f = 1; f <= truth.FragCount; ++f) {
            const int32_t p = truth.Pos[static_cast<std::size_t>(f)];
            const int64_t width = HalfHeightWidth(run, p);
            if (noise == 0) {
                // This holds only if a fragment at the true position costs no more than the
                // estimate, that is, if the noiseless optimum passes through the truth.
                EXPECT_EQ(RelativeLikelihood(run.Certainty->Profile[static_cast<std::size_t>(p)] - *run.Cost, 0), 1.0);
                EXPECT_LT(width, run.Task.FragLen) << "fragment " << f << " at " << p;
            }
            sum += static_cast<double>(width);
        }
        levels.push_back({noise, sum / truth.FragCount});
        if (noise == 0) {
            // The strip one pixel a sample: the curve reaches its top row (1) at every true position.
            RecordingSurface s(run.Task.N + 40, 120);
            PaintCertaintyStrip(s, run, WholeSequence(run.Task.N));
            for (int32_t f = 1; f <= truth.FragCount; ++f) {
                const int x = 20 + truth.Pos[static_cast<std::size_t>(f)];
                const bool reaches = std::any_of(s.primitives.begin(), s.primitives.end(), [&](const Primitive& p) {
                    return p.kind == Primitive::Line && p.pen.Color == kBlack && p.x2 == x && p.y2 == 120 - 2 - 2 * 16;
                });
                EXPECT_TRUE(reaches) << "fragment " << f;
            }
        }
    }
    for (const Level& l : levels)
        std::cout << "noise " << l.noise << ": mean width at half height " << l.meanWidth << "\n";
    // The means come from single runs, so strict growth is asked only between the extremes; the
    // level of 90 is printed but not compared.
    EXPECT_LT(levels.front().meanWidth, levels.back().meanWidth);
    EXPECT_LE(levels[0].meanWidth, levels[1].meanWidth);
    EXPECT_LE(levels[1].meanWidth, levels[3].meanWidth);
}

TEST(CertaintyPicture, TheStripFromTheWorkersSummaryDrawsWhatTheProfileDraws) {
    const CompletedRun plain = GeneratedRun(60, false);
    const CompletedRun summarised = GeneratedRun(60, true);
    // The widths go from about fourteen logical units a pixel down to one, so columns that merge
    // many samples and columns that hold a single one are both compared.
    for (const int width : {90, 300, 1240}) {
        for (const SampleRange visible : {WholeSequence(plain.Task.N), SampleRange{100, 1000}}) {
            RecordingSurface a(width, 120);
            RecordingSurface b(width, 120);
            PaintCertaintyStrip(a, plain, visible);
            PaintCertaintyStrip(b, summarised, visible);
            // Equal sizes must be established first, because the loop indexes both recordings with
            // the same i.
            ASSERT_EQ(a.primitives.size(), b.primitives.size()) << width;
            for (std::size_t i = 0; i < a.primitives.size(); ++i) {
                const Primitive& p = a.primitives[i];
                const Primitive& q = b.primitives[i];
                ASSERT_TRUE(p.kind == q.kind && p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2 &&
                            p.text == q.text)
                    << width << " primitive " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
