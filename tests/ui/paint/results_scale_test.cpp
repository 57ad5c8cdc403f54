#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "core/alphabet.h"
#include "core/dictionary.h"
#include "core/lcg.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "tests/support/completed_run.h"
#include "tests/support/own_letters.h"
#include "tests/support/recording_surface.h"
#include "ui/paint/results_picture.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

constexpr Pen kBlackPen{PenStyle::Solid, 1, kBlack};
constexpr Pen kBluePen{PenStyle::Solid, 1, kBlue};
constexpr Pen kDotPen{PenStyle::Dot, 1, kBlack};
constexpr Pen kOverlayPen{PenStyle::Solid, 1, kEstimatedOverlayColor};

/** A run at noise 0 with letters of one's own, 32 samples long, in the bounds those letters admit. */
SeriesTask OwnLettersRun(int32_t scale, const std::vector<int32_t>& pattern) {
    std::vector<std::vector<int32_t>> letters = testing::OwnLetters(4, 32);
    for (std::vector<int32_t>& letter : letters) {
        for (int32_t& v : letter) v *= scale;
    }
    SeriesTask task;
    task.Alphabet = OwnAlphabet(letters);
    task.SetBounds(512, 95, 420, 45, 150, 32);
    Dictionary dictionary;
    dictionary.Reset();
    for (const int32_t letter : pattern) dictionary.AppendLetter(letter, false);
    Lcg rng;
    rng.Seed(5);
    std::ostringstream diag;
    const RunOutcome out = RunExperiment(task, dictionary, rng, true, 0, kParamsAnother, diag);
    EXPECT_EQ(out.Status, RunStatus::Completed) << out.Message;
    return task;
}

/** The curve drawn with `pen` from (20, baseline): its offsets from the baseline, one a sample. */
std::vector<int64_t> Curve(const RecordingSurface& s, int baseline, const Pen& pen) {
    std::vector<int64_t> out;
    const std::vector<Primitive>& ps = s.primitives;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const Primitive& p = ps[i];
        if (p.kind != Primitive::Line || p.pen != pen || p.x1 != 20 || p.y1 != baseline || p.x2 != 20) continue;
        out.push_back(int64_t{p.y2} - baseline);
        for (std::size_t j = i + 1; j < ps.size() && ps[j].kind == Primitive::Line && ps[j].pen == pen &&
                                    ps[j].x1 == ps[j - 1].x2 && ps[j].x2 == ps[j].x1 + 1;
             ++j) {
            out.push_back(int64_t{ps[j].y2} - baseline);
        }
        break;
    }
    return out;
}

/** A plot: its baseline and how far its samples may reach up and down at their own values. */
struct Plot {
    const char* name;
    int baseline;
    int64_t up;
    int64_t down;
    const Signal& (*signal)(const SeriesTask&);
};
const Plot kPlots[] = {
    {"unobservable", 950, 150, 200, [](const SeriesTask& t) -> const Signal& { return t.Unobservable; }},
    {"observable", 550, 200, 200, [](const SeriesTask& t) -> const Signal& { return t.Observable; }},
    {"estimation", 150, 200, 150, [](const SeriesTask& t) -> const Signal& { return t.Estimation; }},
};

// Each plot follows its own samples: the built-in letters' (within 150) keep their own values, as
// the fixed layout draws them; letters twenty times larger are scaled so the farthest sample lands
// on the plot's reach, one factor for the whole curve.
TEST(ResultsScale, EachPlotFollowsItsSamplesBeyondTheBuiltInReach) {
    const SeriesTask standard = testing::CompletedRun({2, 9, 4, 17}, true, 0, kPreset600, 7);
    const SeriesTask own = OwnLettersRun(20, {1, 2, 3, 4});
    for (const SeriesTask* task : {&standard, &own}) {
        RecordingSurface s(1400, 600);
        PaintResults(s, *task);
        for (const Plot& plot : kPlots) {
            SCOPED_TRACE(::testing::Message() << task->N << " " << plot.name);
            const std::vector<int32_t>& samples = plot.signal(*task).Samples;
            const std::vector<int64_t> drawn = Curve(s, plot.baseline, kBlackPen);
            ASSERT_EQ(drawn.size(), samples.size());
            const int64_t high = *std::max_element(samples.begin(), samples.end());
            const int64_t low = *std::min_element(samples.begin(), samples.end());
            if (task == &standard) {
                EXPECT_EQ(drawn, std::vector<int64_t>(samples.begin(), samples.end()));
                continue;
            }
            ASSERT_TRUE(high > plot.up || -low > plot.down) << "the letters reach beyond the plot";
            const double factor = std::min(high > 0 ? static_cast<double>(plot.up) / high : 1e9,
                                           low < 0 ? static_cast<double>(plot.down) / -low : 1e9);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                EXPECT_NEAR(static_cast<double>(drawn[i]), samples[i] * factor, 1.0) << i;
                EXPECT_LE(drawn[i], plot.up);
                EXPECT_GE(drawn[i], -plot.down);
            }
            const int64_t farUp = *std::max_element(drawn.begin(), drawn.end());
            const int64_t farDown = *std::min_element(drawn.begin(), drawn.end());
            EXPECT_TRUE(farUp >= plot.up - 1 || farDown <= -plot.down + 1) << farUp << " " << farDown;
        }
        // The noiseless curve over the Observable plot is drawn to that plot's scale.
        EXPECT_EQ(Curve(s, 551, kBluePen), Curve(s, 550, kBlackPen));
    }
}

// Boxes and bands are as wide as the letters in use: 32 samples, not the built-in 20.
TEST(ResultsScale, BoxesAndBandsAreAsWideAsTheLettersInUse) {
    const SeriesTask task = OwnLettersRun(1, {3, 1, 4});
    ASSERT_EQ(task.FragLen, 32);
    RecordingSurface s(1400, 600);
    PaintResults(s, task);
    std::vector<int> boxLefts;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        // The box's top edge, drawn left to right.
        if (p.pen == kDotPen && p.y1 == 250 && p.y2 == 250) {
            EXPECT_EQ(p.x2 - p.x1, 32);
            boxLefts.push_back(p.x1);
        }
    }
    std::vector<int> expected;
    for (int32_t f = 1; f <= task.Unobservable.FragCount; ++f) expected.push_back(20 + task.Unobservable.Pos[f]);
    EXPECT_EQ(boxLefts, expected);
    for (const auto& [record, bottom] : {std::pair{&task.Unobservable, 830}, std::pair{&task.Estimation, 30}}) {
        std::vector<int> rights;
        for (const Primitive& p : s.Of(Primitive::FillRect)) {
            if (p.y1 == bottom) rights.push_back(p.x2);
        }
        std::vector<int> ends;
        for (int32_t series = 1; series <= 3; ++series) {
            ends.push_back(20 + record->Pos[static_cast<std::size_t>(record->SeriesEnd[series])] + 32);
        }
        EXPECT_EQ(rights, ends);
    }
}

TEST(ResultsScale, TheEstimatedOverlayIsDrawnOnlyWhenAskedInItsOwnColour) {
    for (const SeriesTask& task :
         {testing::CompletedRun({5, 11}, false, 0, kPreset200, 3), OwnLettersRun(20, {2, 4})}) {
        SCOPED_TRACE(task.N);
        RecordingSurface plain(1000, 600);
        PaintResults(plain, task, WholeSequence(task.N), ResultsLook{});
        for (const Primitive& p : plain.primitives) EXPECT_NE(p.pen, kOverlayPen);
        RecordingSurface s(1000, 600);
        PaintResults(s, task, WholeSequence(task.N), ResultsLook{true});
        // At noise 0 the estimation recovers the sequence, so the estimated curve is the observable
        // one, to its scale, in red over the blue noiseless line.
        ASSERT_EQ(task.Estimation.Samples, task.Observable.Samples);
        EXPECT_EQ(Curve(s, 550, kOverlayPen), Curve(s, 550, kBlackPen));
        std::size_t lastBlue = 0, firstRed = s.primitives.size();
        for (std::size_t k = 0; k < s.primitives.size(); ++k) {
            const Primitive& p = s.primitives[k];
            if (p.pen == kBluePen && p.kind == Primitive::Line) lastBlue = k;
            if (p.pen == kOverlayPen) {
                firstRed = std::min(firstRed, k);
                ASSERT_TRUE(p.clip);
                EXPECT_EQ(p.clip->y1, 350);
                EXPECT_EQ(p.clip->y2, 750);
            }
        }
        EXPECT_LT(lastBlue, firstRed);
        // Everything else is the picture without it, primitive for primitive.
        std::vector<Primitive> rest;
        for (const Primitive& p : s.primitives) {
            if (p.pen != kOverlayPen) rest.push_back(p);
        }
        ASSERT_EQ(rest.size(), plain.primitives.size());
        for (std::size_t k = 0; k < rest.size(); ++k) {
            EXPECT_EQ(rest[k].x1, plain.primitives[k].x1);
            EXPECT_EQ(rest[k].y2, plain.primitives[k].y2);
        }
    }
}

// A long run's overlay, and every plot's scale, come from the record's block extremes: a sample
// changed behind the summary's back, in the middle of a pixel column, shows in neither.
TEST(ResultsScale, ALongSequencesOverlayAndScalesAreDrawnFromTheSummaries) {
    constexpr int32_t kN = 1 << 20;
    SeriesTask task;
    task.N = kN;
    task.FragLen = 20;
    task.Pattern = std::make_unique<Word>();
    task.Pattern->Fill(1);
    Lcg rng;
    rng.Seed(11);
    for (Signal* signal : {static_cast<Signal*>(&task.Unobservable), static_cast<Signal*>(&task.Observable),
                           static_cast<Signal*>(&task.Estimation)}) {
        signal->Length = kN;
        signal->Samples.resize(kN);
        for (int32_t& v : signal->Samples) v = static_cast<int32_t>(rng.Next() % 301) - 150;
    }
    AddExtremes(task);
    ASSERT_NE(task.Estimation.Extremes, nullptr);
    for (Signal* signal : {static_cast<Signal*>(&task.Unobservable), static_cast<Signal*>(&task.Estimation)}) {
        signal->Samples[kN / 2 + 3] = 1000000;
    }
    constexpr int kWidth = 800;
    RecordingSurface s(kWidth, 600);
    PaintResults(s, task, WholeSequence(kN), ResultsLook{true});
    std::size_t red = 0;
    for (const Primitive& p : s.primitives) {
        if (p.kind != Primitive::Line) continue;
        const int highest = std::max(p.y1, p.y2);
        if (p.pen == kOverlayPen) {
            ++red;
            EXPECT_LE(highest, 550 + 150);
        } else if (p.pen == kBlackPen && p.clip && p.clip->y1 == 750) {
            EXPECT_LE(highest, 950 + 150);
        } else if (p.pen == kBlackPen && p.clip && p.clip->y1 == 0) {
            EXPECT_LE(highest, 150 + 150);
        }
    }
    // A few lines a pixel column, never one a sample.
    EXPECT_GT(red, 0u);
    EXPECT_LE(red, 3u * kWidth + 4);
}

}  // namespace
}  // namespace quorvane
