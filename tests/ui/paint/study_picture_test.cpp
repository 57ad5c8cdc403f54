#include "ui/paint/study_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/recording_surface.h"
#include "tests/support/svg_paths.h"
#include "ui/paint/svg_surface.h"

namespace quorvane {
namespace {

using testing::Primitive;
using testing::RecordingSurface;

MeanInterval Mean(double mean, double low, double high) {
    return {10, mean, low, high};
}

LevelSummary Level(int32_t noise, bool known, MeanInterval recall, Proportion recovered, double nsr) {
    LevelSummary level;
    level.Noise = noise;
    level.Known = known;
    level.Recall = recall;
    level.ExactRatio = recall;
    level.PositionError = recall.Mean ? Mean(*recall.Mean * 7, *recall.Low * 7, *recall.High * 7) : MeanInterval{};
    level.Recovered = recovered;
    level.Nsr = nsr;
    return level;
}

// Two levels listed loudest first, known count only at the louder one missing its recall.
StudySummary TwoLevels() {
    StudySummary summary;
    summary.TrialsDone = 10;
    summary.Tolerance = 10;
    summary.Levels = {
        Level(200, true, MeanInterval{}, WilsonProportion(0, 10), 4.5),
        Level(200, false, Mean(0.5, 0.25, 0.75), WilsonProportion(5, 10), 4.5),
        Level(0, true, Mean(1.0, 1.0, 1.0), WilsonProportion(10, 10), 0.0),
        Level(0, false, Mean(1.0, 1.0, 1.0), WilsonProportion(10, 10), 0.0),
    };
    return summary;
}

std::vector<Primitive> LinesIn(const RecordingSurface& s, Rgb color, PenStyle style, int width = 2) {
    std::vector<Primitive> out;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.pen.Color == color && p.pen.Style == style && p.pen.Width == width) {
            out.push_back(p);
        }
    }
    return out;
}

bool HasLineBetween(const RecordingSurface& s, StudyPoint a, StudyPoint b) {
    return s.HasLine(a.X, a.Y, b.X, b.Y);
}

TEST(StudyPicture, EachPanelDrawsItsCurvesInNoiseOrderInsideItsFrame) {
    RecordingSurface s(1200, 700);
    const StudySummary summary = TwoLevels();
    PaintStudyCurves(s, summary);
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{1000, 1000, 1200, -700, 0, 700}));
    for (const StudyCurve curve : kStudyCurves) {
        SCOPED_TRACE(static_cast<int>(curve));
        const StudyPanelFrame f = StudyPanelOf(curve);
        // Unknown count (entries 3 then 1 in noise order): the quiet level left, the loud one right,
        // joined by its dotted line, both inside the frame, the louder lower.
        const std::optional<StudyPoint> quiet = StudyPointAt(summary, 3, curve);
        const std::optional<StudyPoint> loud = StudyPointAt(summary, 1, curve);
        ASSERT_TRUE(quiet && loud);
        EXPECT_TRUE(HasLineBetween(s, *quiet, *loud));
        EXPECT_LT(quiet->X, loud->X);
        EXPECT_GT(quiet->Y, loud->Y);
        for (const StudyPoint p : {*quiet, *loud}) {
            EXPECT_TRUE(p.X > f.Left && p.X < f.Right && p.Y >= f.Bottom && p.Y <= f.Top) << p.X << "," << p.Y;
        }
    }
    // The fractions run 0..1 over the frame's height: recall 1 at the top, 0.5 in the middle.
    const StudyPanelFrame recall = StudyPanelOf(StudyCurve::Recall);
    EXPECT_EQ(StudyPointAt(summary, 3, StudyCurve::Recall)->Y, recall.Top);
    EXPECT_EQ(StudyPointAt(summary, 1, StudyCurve::Recall)->Y, (recall.Top + recall.Bottom) / 2);
    // The position error's axis ends at the next 1, 2 or 5 above its largest value (7 -> 10).
    const StudyPanelFrame error = StudyPanelOf(StudyCurve::PositionError);
    EXPECT_EQ(StudyPointAt(summary, 3, StudyCurve::PositionError)->Y,
              error.Bottom + (error.Top - error.Bottom) * 7 / 10);
    // Known count: no recall at 200 leaves a single point (no line, no entry); recovered falls 1 -> 0.
    EXPECT_FALSE(StudyPointAt(summary, 0, StudyCurve::Recall).has_value());
    EXPECT_TRUE(HasLineBetween(s, *StudyPointAt(summary, 2, StudyCurve::Recovered),
                               *StudyPointAt(summary, 0, StudyCurve::Recovered)));
    // The recall interval 0.25..0.75 of the louder level as a bar with its two ends.
    const StudyPoint loud = *StudyPointAt(summary, 1, StudyCurve::Recall);
    const int quarter = (recall.Top - recall.Bottom) / 4;
    EXPECT_TRUE(s.HasLine(loud.X, recall.Bottom + quarter, loud.X, recall.Top - quarter));
}

TEST(StudyPicture, CoincidingCountsAreBothSeenWithMarkersOfTheirOwn) {
    // Both counts with the same figures at every level: the two curves sit side by side, a few
    // units apart, each with its own markers (a square of four sides, a diamond of four slants).
    const StudySummary summary = TwoLevels();
    StudySummary same = summary;
    same.Levels[0] = same.Levels[1];
    same.Levels[0].Known = true;
    same.Levels[2] = same.Levels[3];
    same.Levels[2].Known = true;
    RecordingSurface s(1200, 700);
    PaintStudyCurves(s, same);
    const StudyPoint known = *StudyPointAt(same, 0, StudyCurve::Recall);
    const StudyPoint unknown = *StudyPointAt(same, 1, StudyCurve::Recall);
    EXPECT_EQ(known.Y, unknown.Y);
    EXPECT_GE(unknown.X - known.X, 10);
    EXPECT_FALSE(LinesIn(s, {0, 0, 255}, PenStyle::Solid).empty());
    EXPECT_FALSE(LinesIn(s, {200, 0, 0}, PenStyle::Dot).empty());
    const auto markerSides = [&](Rgb color, bool square) {
        int sides = 0;
        for (const Primitive& p : LinesIn(s, color, PenStyle::Solid, 1)) {
            const bool slanted = p.x1 != p.x2 && p.y1 != p.y2;
            sides += slanted != square ? 1 : 0;
        }
        return sides;
    };
    EXPECT_GT(markerSides({200, 0, 0}, false), 0) << "diamonds for the unknown count";
    EXPECT_EQ(markerSides({0, 0, 255}, false), 0) << "no slanted side in the known count's squares";
}

TEST(StudyPicture, LabelsStayInsideThePictureAtAnySize) {
    StudySummary summary = TwoLevels();
    // Many levels with long NSR figures: they are thinned, never overlap and stay in the picture.
    for (int32_t noise = 10; noise < 2000; noise += 10) {
        summary.Levels.push_back(Level(noise, false, Mean(0.5, 0.4, 0.6), WilsonProportion(5, 10), 12.987654 + noise));
    }
    for (const auto& [w, h] : {std::pair{600, 400}, std::pair{1200, 700}, std::pair{2000, 1200}}) {
        SCOPED_TRACE(w);
        RecordingSurface s(w, h);
        PaintStudyCurves(s, summary);
        std::vector<std::pair<int, int>> spans;  // per baseline, the labels' x extents
        for (const Primitive& t : s.Of(Primitive::Text)) {
            const int width = static_cast<int>(std::lround(s.TextWidth(t.text) * 1000.0 / w));
            EXPECT_GE(t.x1, 0) << t.text;
            EXPECT_LE(t.x1 + width, 1000) << t.text;
            EXPECT_LE(t.y1, 1000) << t.text;
            EXPECT_GE(t.y1 - s.TextHeight() * 1000 / h, 0) << t.text;
        }
        const std::vector<std::string> texts = s.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Trials 10, tolerance 10 samples"), texts.end());
        // Labels under one panel, on one line, do not overlap.
        std::vector<Primitive> line;
        for (const Primitive& t : s.Of(Primitive::Text)) {
            if (t.text.starts_with("NSR ") && t.y1 == StudyPanelOf(StudyCurve::Recall).Bottom - 38 &&
                t.x1 < StudyPanelOf(StudyCurve::ExactRate).Left - 60) {
                line.push_back(t);
            }
        }
        std::sort(line.begin(), line.end(), [](const Primitive& a, const Primitive& b) { return a.x1 < b.x1; });
        ASSERT_FALSE(line.empty());
        for (std::size_t i = 1; i < line.size(); ++i) {
            const int width = static_cast<int>(std::lround(s.TextWidth(line[i - 1].text) * 1000.0 / w));
            EXPECT_LE(line[i - 1].x1 + width, line[i].x1) << line[i - 1].text << " / " << line[i].text;
        }
    }
}

TEST(StudyPicture, NoiseLevelsAreLabelledWithTheirMeanNsr) {
    RecordingSurface s(1200, 700);
    PaintStudyCurves(s, TwoLevels());
    const std::vector<std::string> texts = s.Texts();
    for (const char* label : {"0", "200", "NSR 0", "NSR 4.5", "count known", "count unknown"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    }
    RecordingSurface empty(1200, 700);
    PaintStudyCurves(empty, StudySummary{});
    EXPECT_TRUE(LinesIn(empty, {0, 0, 255}, PenStyle::Solid).empty());
}

TEST(StudyPicture, TheTitleGivesTheTrialsPerLevelAndHowFarAStudyNotWholeGot) {
    struct Case {
        int64_t perLevel;
        int64_t done;
        const char* title;
    };
    // Two noise levels (TwoLevels has 0 and 200, each with both counts).
    const Case cases[] = {
        {5, 10, "Trials 5 per level, tolerance 10 samples"},
        {50, 37, "Trials 50 per level, 37 of 100 done, tolerance 10 samples"},
        {0, 10, "Trials 10, tolerance 10 samples"},  // a summary that does not know its study
    };
    for (const Case& c : cases) {
        StudySummary summary = TwoLevels();
        summary.TrialsPerLevel = c.perLevel;
        summary.TrialsDone = c.done;
        SvgSurface svg(1200, 700);
        PaintStudyCurves(svg, summary);
        const std::vector<testing::SvgText> texts = testing::SvgTexts(svg.Document());
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const testing::SvgText& t) {
            return t.Text == c.title;
        })) << c.title;
    }
}

TEST(StudyPicture, AStudyThatReadsWordsAddsARowForItsLetterErrorsAndWordsRight) {
    StudySummary summary = TwoLevels();
    const char* titles[] = {"Letter error rate (word errors / L, mean)", "Words right (fraction, 95% Wilson interval)"};
    const auto has = [](const std::vector<testing::SvgText>& texts, const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const testing::SvgText& t) { return t.Text == text; });
    };
    {
        SvgSurface svg(1200, 700);
        PaintStudyCurves(svg, summary);
        const std::vector<testing::SvgText> texts = testing::SvgTexts(svg.Document());
        for (const char* title : titles) EXPECT_FALSE(has(texts, title)) << "a study told its pattern: " << title;
        EXPECT_FALSE(StudyPointAt(summary, 3, StudyCurve::WordsRight).has_value());
    }
    summary.WithWord = true;
    for (LevelSummary& level : summary.Levels) {
        level.LetterErrorRate = level.Noise == 0 ? Mean(0.0, 0.0, 0.0) : Mean(0.5, 0.3, 0.7);
        level.WordRight = level.Noise == 0 ? WilsonProportion(10, 10) : WilsonProportion(2, 10);
    }
    RecordingSurface s(1200, 700);
    PaintStudyCurves(s, summary);
    // The four panels keep their logical places; the row under them maps to the client's bottom.
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{1000, 1000 - kStudyWordRowBottom, 1200, -700, 0,
                                                    700 + kStudyWordRowBottom * 700 / (1000 - kStudyWordRowBottom)}));
    EXPECT_EQ(StudyPictureBottom(summary), kStudyWordRowBottom);
    for (const StudyCurve curve : kWordCurves) {
        SCOPED_TRACE(static_cast<int>(curve));
        const StudyPanelFrame f = StudyPanelOf(curve);
        EXPECT_GT(f.Bottom, kStudyWordRowBottom);
        EXPECT_LT(f.Top, StudyPanelOf(StudyCurve::PositionError).Bottom - 60)
            << "under the noise labels of the row above";
        const std::optional<StudyPoint> quiet = StudyPointAt(summary, 3, curve);
        const std::optional<StudyPoint> loud = StudyPointAt(summary, 1, curve);
        ASSERT_TRUE(quiet && loud);
        EXPECT_TRUE(HasLineBetween(s, *quiet, *loud)) << "the unknown count's curve";
        EXPECT_TRUE(quiet->Y >= f.Bottom && quiet->Y <= f.Top && loud->Y >= f.Bottom && loud->Y <= f.Top);
    }
    // Letter errors 0 at the quiet level (the panel's floor), 0.5 at the loud one (its middle), with
    // the interval 0.3..0.7 as a bar; words right 1 and 0.2.
    const StudyPanelFrame errors = StudyPanelOf(StudyCurve::LetterErrorRate);
    EXPECT_EQ(StudyPointAt(summary, 3, StudyCurve::LetterErrorRate)->Y, errors.Bottom);
    const StudyPoint loud = *StudyPointAt(summary, 1, StudyCurve::LetterErrorRate);
    EXPECT_EQ(loud.Y, (errors.Bottom + errors.Top) / 2);
    const int height = errors.Top - errors.Bottom;
    EXPECT_TRUE(s.HasLine(loud.X, errors.Bottom + static_cast<int>(std::lround(0.3 * height)), loud.X,
                          errors.Bottom + static_cast<int>(std::lround(0.7 * height))));
    const StudyPanelFrame words = StudyPanelOf(StudyCurve::WordsRight);
    EXPECT_EQ(StudyPointAt(summary, 3, StudyCurve::WordsRight)->Y, words.Top);
    EXPECT_EQ(StudyPointAt(summary, 1, StudyCurve::WordsRight)->Y,
              words.Bottom + static_cast<int>(std::lround(0.2 * (words.Top - words.Bottom))));
    // Through the SVG surface: both titles written, and every text inside the picture.
    SvgSurface svg(1200, 700);
    PaintStudyCurves(svg, summary);
    const std::vector<testing::SvgText> texts = testing::SvgTexts(svg.Document());
    for (const char* title : titles) EXPECT_TRUE(has(texts, title)) << title;
    for (const testing::SvgText& t : texts) {
        EXPECT_GE(t.Y - 0.8 * SvgSurface::kFontPixels, 0) << t.Text;
        EXPECT_LE(t.Y, 700) << t.Text;
    }
    // A point of the new row is found where it is drawn, in the client's pixels.
    const auto [px, py] = StudyPixelOf(summary, loud.X, loud.Y, 1200, 700);
    EXPECT_NEAR(px, loud.X * 1.2, 1e-9);
    EXPECT_NEAR(py, 700 - (loud.Y - kStudyWordRowBottom) * 700.0 / (1000 - kStudyWordRowBottom), 1e-9);
}

}  // namespace
}  // namespace quorvane
