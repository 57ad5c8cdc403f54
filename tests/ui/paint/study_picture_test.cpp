#include "ui/paint/study_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/recording_surface.h"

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
    level.Recovered = recovered;
    level.Nsr = nsr;
    return level;
}

// Two levels listed loudest first, known count only at the louder one missing its recall.
StudySummary TwoLevels() {
    StudySummary summary;
    summary.Levels = {
        Level(200, true, MeanInterval{}, WilsonProportion(0, 10), 4.5),
        Level(200, false, Mean(0.5, 0.25, 0.75), WilsonProportion(5, 10), 4.5),
        Level(0, true, Mean(1.0, 1.0, 1.0), WilsonProportion(10, 10), 0.0),
        Level(0, false, Mean(1.0, 1.0, 1.0), WilsonProportion(10, 10), 0.0),
    };
    return summary;
}

std::vector<Primitive> LinesIn(const RecordingSurface& s, Rgb color, PenStyle style) {
    std::vector<Primitive> out;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.pen.Color == color && p.pen.Style == style && p.pen.Width == 2) {
            out.push_back(p);
        }
    }
    return out;
}

TEST(StudyPicture, CurvesRunInNoiseOrderOnTheirPlotsFrame) {
    RecordingSurface s(1200, 700);
    PaintStudyCurves(s, TwoLevels());
    EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{1000, 1000, 1200, -700, 0, 700}));
    // Unknown count, dotted red: recall 1 -> 0.5 from noise 0 (left edge) to 200 (right edge), and
    // the recovered fraction 1 -> 0.5 on the plot below. The legend's sample is the third line.
    const std::vector<Primitive> unknown = LinesIn(s, {200, 0, 0}, PenStyle::Dot);
    ASSERT_EQ(unknown.size(), 3u);
    EXPECT_TRUE(s.HasLine(110, 930, 960, 755));
    EXPECT_TRUE(s.HasLine(110, 460, 960, 285));
    // Known count: no recall at 200 leaves a single point (no line); recovered falls from 1 to 0.
    const std::vector<Primitive> known = LinesIn(s, {0, 0, 255}, PenStyle::Solid);
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0].y1, 460);
    EXPECT_EQ(known[0].y2, 110);
    // The recall interval 0.25..0.75 of the louder level as a bar with its two ends.
    EXPECT_TRUE(s.HasLine(960, 668, 960, 843));
    EXPECT_TRUE(s.HasLine(954, 668, 966, 668));
    EXPECT_TRUE(s.HasLine(954, 843, 966, 843));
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

}  // namespace
}  // namespace quorvane
