#include "ui/paint/results_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algorithms/sets.h"
#include "run/experiment.h"
#include "tests/support/completed_run.h"
#include "tests/support/recording_surface.h"

namespace quorvane {
namespace {

using testing::CompletedRun;
using testing::Primitive;
using testing::RecordingSurface;

constexpr Pen kBlackPen{PenStyle::Solid, 1, kBlack};
constexpr Pen kBluePen{PenStyle::Solid, 1, kBlue};
constexpr Pen kDotPen{PenStyle::Dot, 1, kBlack};
constexpr Rgb kOdd{255, 255, 55};
constexpr Rgb kEven{55, 255, 255};
constexpr int32_t kNoPattern = INT32_MIN;

struct BandRect {
    int left;
    int right;
    Rgb color;
    friend bool operator==(const BandRect&, const BandRect&) = default;
};

void PrintTo(const BandRect& b, std::ostream* os) {
    *os << "[" << b.left << ", " << b.right << "] (" << b.color.R << "," << b.color.G << "," << b.color.B << ")";
}

RecordingSurface Paint(const SeriesTask& task, int width = 800, int height = 600) {
    RecordingSurface surface(width, height);
    PaintResults(surface, task);
    return surface;
}

/** A task of length n whose pattern has `count` letters (no Word at all for kNoPattern). */
SeriesTask HandMade(int32_t n, int32_t count) {
    SeriesTask task;
    task.N = n;
    task.FragLen = 20;
    if (count != kNoPattern) {
        task.Pattern = std::make_unique<Word>();
        if (count >= 0) {
            task.Pattern->Fill(count);
        } else {
            task.Pattern->Count = count;
        }
    }
    return task;
}

SeriesSignal Record(std::vector<int32_t> pos, std::vector<int32_t> seriesEnd, int32_t fragCount) {
    SeriesSignal r;
    r.Pos = std::move(pos);
    r.SeriesEnd = std::move(seriesEnd);
    r.FragCount = fragCount;
    return r;
}

std::vector<BandRect> BandsAt(const RecordingSurface& s, int bottom, int top) {
    std::vector<BandRect> out;
    for (const Primitive& p : s.Of(Primitive::FillRect)) {
        if (p.y1 == bottom && p.y2 == top) out.push_back({p.x1, p.x2, p.fill});
    }
    return out;
}

bool HasLine(const RecordingSurface& s, int x1, int y1, int x2, int y2, const Pen& pen) {
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2 && p.pen == pen) return true;
    }
    return false;
}

/** Index of the first line drawn from (x1, y1) to (x2, y2) with `pen`, or npos. */
std::size_t IndexOfLine(const RecordingSurface& s, int x1, int y1, int x2, int y2, const Pen& pen) {
    for (std::size_t i = 0; i < s.primitives.size(); ++i) {
        const Primitive& p = s.primitives[i];
        if (p.kind == Primitive::Line && p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2 && p.pen == pen) {
            return i;
        }
    }
    return std::string::npos;
}

/**
 * The samples of the curve drawn with `pen` on `baseline`: it starts with a vertical step at x = 20
 * from the baseline and then advances one unit of x per sample. Empty when no such curve exists.
 */
std::vector<int64_t> CurveSamples(const RecordingSurface& s, int baseline, const Pen& pen) {
    std::vector<int64_t> samples;
    const std::vector<Primitive>& ps = s.primitives;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const Primitive& p = ps[i];
        if (p.kind != Primitive::Line || p.pen != pen || p.x1 != 20 || p.y1 != baseline || p.x2 != 20) continue;
        samples.push_back(int64_t{p.y2} - baseline);
        for (std::size_t j = i + 1; j < ps.size(); ++j) {
            const Primitive& q = ps[j];
            const Primitive& prev = ps[j - 1];
            if (q.kind != Primitive::Line || q.pen != pen || q.x1 != prev.x2 || q.y1 != prev.y2 || q.x2 != q.x1 + 1) {
                break;
            }
            samples.push_back(int64_t{q.y2} - baseline);
        }
        break;
    }
    return samples;
}

std::vector<std::pair<std::string, std::pair<int, int>>> TextsAt(const RecordingSurface& s, int y) {
    std::vector<std::pair<std::string, std::pair<int, int>>> out;
    for (const Primitive& p : s.Of(Primitive::Text)) {
        if (p.y1 == y) out.push_back({p.text, {p.x1, p.y1}});
    }
    return out;
}

// --- Mapping and layering -------------------------------------------------------------------------

TEST(ResultsPictureTest, WhiteClientThenYUpMappingOverNPlusMargins) {
    const struct {
        int32_t n;
        int width;
        int height;
    } cases[] = {{200, 800, 600}, {600, 1000, 300}, {1200, 333, 777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const RecordingSurface s = Paint(HandMade(c.n, 1), c.width, c.height);
        ASSERT_FALSE(s.primitives.empty());
        EXPECT_EQ(s.primitives[0].kind, Primitive::FillClient);
        EXPECT_EQ(s.primitives[0].fill, kWhite);
        EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{c.n + 40, 1100, c.width, -c.height, 0, c.height}));
    }
}

TEST(ResultsPictureTest, LayersComeInDrawingOrder) {
    const SeriesTask task = CompletedRun({2, 9, 4, 17}, true, 10, kPreset600, 7);
    const RecordingSurface s = Paint(task);
    const std::vector<Primitive>& ps = s.primitives;

    // Bands lie under everything else: all of them come straight after the white fill.
    std::size_t i = 1;
    while (i < ps.size() && ps[i].kind == Primitive::FillRect) ++i;
    EXPECT_EQ(i, 1 + BandsAt(s, 830, 1080).size() + BandsAt(s, 30, 280).size());
    EXPECT_EQ(i, 1 + s.Of(Primitive::FillRect).size());

    // Outlines after the blue overlay, estimation first; dotted boxes and ticks last.
    const auto outlineIndices = [&](int bottom, int top) {
        std::vector<std::size_t> indices;
        for (const BandRect& b : BandsAt(s, bottom, top)) {
            for (const auto& [x1, y1, x2, y2] :
                 {std::tuple{b.left, bottom, b.left, top}, std::tuple{b.left, top, b.right, top},
                  std::tuple{b.right, top, b.right, bottom}, std::tuple{b.right, bottom, b.left, bottom}}) {
                indices.push_back(IndexOfLine(s, x1, y1, x2, y2, kBlackPen));
                EXPECT_NE(indices.back(), std::string::npos) << x1 << " " << y1 << " " << x2 << " " << y2;
            }
        }
        return indices;
    };
    const std::vector<std::size_t> estimation = outlineIndices(30, 280);
    const std::vector<std::size_t> unobservable = outlineIndices(830, 1080);
    ASSERT_EQ(estimation.size(), 16u);
    ASSERT_EQ(unobservable.size(), 16u);
    std::size_t lastBlue = 0, firstDotted = ps.size();
    for (std::size_t k = 0; k < ps.size(); ++k) {
        if (ps[k].kind != Primitive::Line) continue;
        if (ps[k].pen == kBluePen) lastBlue = k;
        if (ps[k].pen == kDotPen) firstDotted = std::min(firstDotted, k);
    }
    EXPECT_LT(lastBlue, *std::min_element(estimation.begin(), estimation.end()));
    EXPECT_LT(*std::max_element(estimation.begin(), estimation.end()),
              *std::min_element(unobservable.begin(), unobservable.end()));
    EXPECT_LT(*std::max_element(unobservable.begin(), unobservable.end()), firstDotted);
    EXPECT_LT(firstDotted, ps.size());
}

// --- Series bands ---------------------------------------------------------------------------------

TEST(ResultsPictureTest, BandsRunFromSeriesEndToSeriesEnd) {
    // FragLen 20, so a series ends 20 + Pos[last fragment] + 20 in logical x.
    const struct {
        const char* name;
        int32_t patternCount;
        std::vector<int32_t> pos;
        std::vector<int32_t> seriesEnd;
        int32_t fragCount;
        std::vector<BandRect> bands;
    } cases[] = {
        {"one letter", 1, {0, 10, 60, 110}, {0, 3}, 3, {{20, 150, kOdd}}},
        {"four letters",
         4,
         {0, 0, 50, 100, 150},
         {0, 1, 2, 3, 4},
         4,
         {{20, 40, kOdd}, {40, 90, kEven}, {90, 140, kOdd}, {140, 190, kEven}}},
        {"series of several fragments",
         2,
         {0, 5, 45, 90, 130, 170},
         {0, 3, 5},
         5,
         {{20, 130, kOdd}, {130, 210, kEven}}},
        {"no pattern: series 1 only", kNoPattern, {0, 10, 60}, {0, 1, 2}, 2, {{20, 50, kOdd}}},
        {"empty pattern: series 1 only", 0, {0, 10, 60}, {0, 1, 2}, 2, {{20, 50, kOdd}}},
        {"fresh pattern: series 1 only", kWordFresh, {0, 10, 60}, {0, 1, 2}, 2, {{20, 50, kOdd}}},
        {"fewer series ends than letters", 3, {0, 10, 60, 110}, {0, 1}, 3, {{20, 50, kOdd}}},
        {"series end past FragCount", 2, {0, 10, 60, 110, 999}, {0, 2, 4}, 3, {{20, 100, kOdd}}},
        {"positions missing", 1, {}, {0, 2}, 2, {}},
        {"series ends missing", 1, {0, 10}, {}, 1, {}},
        {"no fragments", 1, {0}, {0, 0}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesTask task = HandMade(200, c.patternCount);
        task.Unobservable = Record(c.pos, c.seriesEnd, c.fragCount);
        task.Estimation = Record(c.pos, c.seriesEnd, c.fragCount);
        const RecordingSurface s = Paint(task);
        EXPECT_EQ(BandsAt(s, 830, 1080), c.bands);
        EXPECT_EQ(BandsAt(s, 30, 280), c.bands);
        for (const BandRect& b : c.bands) {
            for (const auto& [bottom, top] : {std::pair{830, 1080}, std::pair{30, 280}}) {
                EXPECT_TRUE(HasLine(s, b.left, bottom, b.left, top, kBlackPen)) << b.left << " " << bottom;
                EXPECT_TRUE(HasLine(s, b.left, top, b.right, top, kBlackPen)) << b.left << " " << top;
                EXPECT_TRUE(HasLine(s, b.right, top, b.right, bottom, kBlackPen)) << b.right << " " << top;
                EXPECT_TRUE(HasLine(s, b.right, bottom, b.left, bottom, kBlackPen)) << b.right << " " << bottom;
            }
        }
    }
}

TEST(ResultsPictureTest, GeneratedRunsGetAlternatingTouchingBands) {
    const struct {
        std::vector<int32_t> pattern;
        bool known;
        int32_t noise;
        const char* preset;
    } cases[] = {
        {{5}, true, 0, kPreset200},
        {{5}, false, 40, kPreset200},
        {{1, 2, 3, 4}, true, 0, kPreset600},
        {{1, 2, 3, 4}, false, 30, kPreset600},
        {{21, 8, 13, 8, 2}, false, 60, kPreset1200},
    };
    uint32_t seed = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pattern) + (c.known ? " known" : " unknown"));
        const SeriesTask task = CompletedRun(c.pattern, c.known, c.noise, c.preset, seed++);
        const RecordingSurface s = Paint(task);
        const auto L = static_cast<std::size_t>(task.Pattern->Count);
        for (const auto& [record, bands] :
             {std::pair{&task.Unobservable, BandsAt(s, 830, 1080)}, std::pair{&task.Estimation, BandsAt(s, 30, 280)}}) {
            ASSERT_EQ(bands.size(), L);
            std::set<int> fragmentEnds;
            for (int32_t f = 1; f <= record->FragCount; ++f) fragmentEnds.insert(20 + record->Pos[f] + 20);
            EXPECT_EQ(bands.front().left, 20);
            EXPECT_EQ(bands.back().right, 20 + record->Pos[record->FragCount] + 20);
            for (std::size_t k = 0; k < L; ++k) {
                EXPECT_EQ(bands[k].color, k % 2 == 0 ? kOdd : kEven) << k;
                EXPECT_LT(bands[k].left, bands[k].right) << k;
                EXPECT_TRUE(fragmentEnds.count(bands[k].right)) << k;
                if (k > 0) {
                    EXPECT_EQ(bands[k].left, bands[k - 1].right) << k;
                }
            }
        }
    }
}

// --- Curves, baselines, labels and titles ---------------------------------------------------------

TEST(ResultsPictureTest, CurvesStopAtTheShortestOfNLengthAndStorage) {
    const std::vector<int32_t> u = {0, 30, -20, 150, 7, 7};
    const std::vector<int32_t> o = {5, 44, -31, 160, 2, -9};
    const std::vector<int32_t> e = {0, 28, -19, 151, 0, 3};
    const struct {
        const char* name;
        int32_t n;
        int32_t length;  // the Length of all three sequences
        std::size_t stored;
        std::size_t drawn;
    } cases[] = {
        {"whole sequences", 6, 6, 6, 6},
        {"N beyond Length, as after the dialog enlarged N", 500, 4, 4, 4},
        {"stale storage past Length", 6, 4, 6, 4},
        {"Length beyond storage", 6, 6, 3, 3},
        {"N below Length", 2, 6, 6, 2},
        {"empty sequences", 6, 0, 0, 0},
        {"negative N", -5, 6, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesTask task = HandMade(c.n, 1);
        const auto fill = [&](Signal& sig, const std::vector<int32_t>& v) {
            sig.Length = c.length;
            sig.Samples.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(c.stored));
        };
        fill(task.Unobservable, u);
        fill(task.Observable, o);
        fill(task.Estimation, e);
        const RecordingSurface s = Paint(task);
        const auto first = [&](const std::vector<int32_t>& v) {
            return std::vector<int64_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(c.drawn));
        };
        EXPECT_EQ(CurveSamples(s, 950, kBlackPen), first(u));
        EXPECT_EQ(CurveSamples(s, 550, kBlackPen), first(o));
        EXPECT_EQ(CurveSamples(s, 150, kBlackPen), first(e));
        for (int overlay : {550, 551, 552}) EXPECT_EQ(CurveSamples(s, overlay, kBluePen), first(u)) << overlay;
        for (int y : {150, 950, 550}) EXPECT_TRUE(HasLine(s, 20, y, 20 + c.n, y, kBlackPen)) << y;
    }
}

TEST(ResultsPictureTest, ExtremeSamplesSaturateInsteadOfOverflowing) {
    SeriesTask task = HandMade(3, 1);
    task.Observable.Length = 3;
    task.Observable.Samples = {INT32_MAX, INT32_MIN, 0};
    const RecordingSurface s = Paint(task);
    EXPECT_TRUE(HasLine(s, 20, 550, 20, INT32_MAX, kBlackPen));
    EXPECT_TRUE(HasLine(s, 20, INT32_MAX, 21, INT32_MIN + 550, kBlackPen));
}

TEST(ResultsPictureTest, PositionLabelsNameEachFragmentOfTheirRecord) {
    using Labels = std::vector<std::pair<std::string, std::pair<int, int>>>;
    const struct {
        const char* name;
        std::vector<int32_t> pos;
        int32_t fragCount;
        Labels unobservable;  // at y 930; the estimation's are the same at y 130
    } cases[] = {
        {"every fragment", {0, 10, 60, 110}, 3, {{"10", {25, 930}}, {"60", {75, 930}}, {"110", {125, 930}}}},
        {"stale positions past FragCount", {0, 0, 40, 999, 998}, 2, {{"0", {15, 930}}, {"40", {55, 930}}}},
        {"FragCount past the stored positions", {0, 10}, 4, {{"10", {25, 930}}}},
        {"no fragments", {0, 10}, 0, {}},
        {"negative FragCount", {0, 10}, -3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesTask task = HandMade(200, 1);
        task.Unobservable = Record(c.pos, {0, 1}, c.fragCount);
        task.Estimation = Record(c.pos, {0, 1}, c.fragCount);
        const RecordingSurface s = Paint(task);
        EXPECT_EQ(TextsAt(s, 930), c.unobservable);
        Labels estimation = c.unobservable;
        for (auto& label : estimation) label.second.second = 130;
        EXPECT_EQ(TextsAt(s, 130), estimation);
    }
}

TEST(ResultsPictureTest, LabelCountsFollowEachRecordsOwnFragCount) {
    bool countsDiffered = false;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const SeriesTask task = CompletedRun({3, 14}, false, 70, kPreset600, seed);
        const RecordingSurface s = Paint(task);
        for (const auto& [record, y] : {std::pair{&task.Unobservable, 930}, std::pair{&task.Estimation, 130}}) {
            const auto labels = TextsAt(s, y);
            ASSERT_EQ(labels.size(), static_cast<std::size_t>(record->FragCount)) << y;
            for (int32_t f = 1; f <= record->FragCount; ++f) {
                EXPECT_EQ(labels[f - 1].first, std::to_string(record->Pos[f]));
                EXPECT_EQ(labels[f - 1].second.first, 20 + record->Pos[f] - 5);
            }
        }
        countsDiffered |= task.Estimation.FragCount != task.Unobservable.FragCount;
    }
    // The point of the test: an unknown-count division that found a different number of fragments.
    EXPECT_TRUE(countsDiffered);
}

TEST(ResultsPictureTest, TitlesSitAtTheLeftOfEachPlotOverATransparentBackground) {
    const RecordingSurface s = Paint(CompletedRun({6}, true, 0, kPreset200, 3));
    const struct {
        const char* text;
        int y;
    } titles[] = {{"Unobservable Sequence", 1105}, {"Observable Sequence", 695}, {"Estimation", 305}};
    for (const auto& t : titles) {
        const auto at = TextsAt(s, t.y);
        ASSERT_EQ(at.size(), 1u) << t.text;
        EXPECT_EQ(at[0].first, t.text);
        EXPECT_EQ(at[0].second.first, 5);
    }
    for (const Primitive& p : s.Of(Primitive::Text)) {
        EXPECT_TRUE(p.transparent) << p.text;
        EXPECT_EQ(p.pen.Color, kBlack) << p.text;
    }
}

// --- Dotted boxes and ticks -----------------------------------------------------------------------

TEST(ResultsPictureTest, TrueFragmentBoxesAreDottedInTheEstimationPlot) {
    SeriesTask task = HandMade(200, 1);
    task.Unobservable = Record({0, 10, 60}, {0, 2}, 2);
    task.Estimation = Record({0, 12, 999}, {0, 1}, 1);
    const RecordingSurface s = Paint(task);  // TMin 0: no ticks to tell apart
    std::vector<std::vector<int>> dotted;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.pen == kDotPen) dotted.push_back({p.x1, p.y1, p.x2, p.y2});
    }
    const std::vector<std::vector<int>> expected = {
        {30, 50, 30, 250}, {30, 250, 50, 250},  {50, 250, 50, 50},   {50, 50, 30, 50},
        {80, 50, 80, 250}, {80, 250, 100, 250}, {100, 250, 100, 50}, {100, 50, 80, 50},
    };
    EXPECT_EQ(dotted, expected);
}

std::vector<int32_t> TickedStarts(const RecordingSurface& s) {
    std::vector<int32_t> starts;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.y1 == 940 && p.y2 == 945 && p.x1 == p.x2) {
            EXPECT_EQ(p.pen, kDotPen);
            starts.push_back(p.x1 - 20);
        }
    }
    return starts;
}

TEST(ResultsPictureTest, TicksMarkAdmissibleStartsBelowBMax) {
    const struct {
        int32_t n, tMin, tMax;
        bool someInadmissible;  // the presets admit every start below BMax; 90/100 leaves gaps
    } cases[] = {{200, 40, 135, false}, {600, 40, 135, false}, {1200, 40, 135, false}, {200, 90, 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " " << c.tMin << " " << c.tMax);
        SeriesTask task = HandMade(c.n, 1);
        task.SetGeometry(c.n, c.tMin, c.tMax, 20);
        std::vector<int32_t> expected;
        for (int32_t start = 0; start < task.BMax; ++start) {
            if (IsAdmissible(task, start)) expected.push_back(start);
        }
        ASSERT_EQ(expected.size() < static_cast<std::size_t>(task.BMax), c.someInadmissible);
        ASSERT_TRUE(IsAdmissible(task, task.BMax));  // admissible, yet BMax itself gets no tick
        EXPECT_EQ(TickedStarts(Paint(task)), expected);
    }
    SeriesTask preset;
    preset.SetGeometry(200, 40, 135, 20);
    EXPECT_EQ(std::make_tuple(preset.AMin, preset.AMid, preset.BMid, preset.BMax), std::make_tuple(0, 115, 65, 180));
}

TEST(ResultsPictureTest, NoTicksWithoutDistances) {
    for (const auto& [tMin, tMax] : {std::pair{0, 135}, std::pair{40, 0}, std::pair{-40, 135}}) {
        SeriesTask task = HandMade(200, 1);
        task.SetGeometry(200, 40, 135, 20);
        task.TMin = tMin;
        task.TMax = tMax;
        EXPECT_TRUE(TickedStarts(Paint(task)).empty()) << tMin << " " << tMax;
    }
}

// --- A geometry changed after the run -------------------------------------------------------------

TEST(ResultsPictureTest, LargerNAfterTheRunDrawsOnlyTheSamplesThatExist) {
    SeriesTask task = CompletedRun({4, 12}, true, 25, kPreset200, 5);
    const std::vector<int32_t> before(task.Observable.Samples.begin(), task.Observable.Samples.end());
    task.SetGeometry(1200, 40, 135, 20);  // as the parameters dialog does before the next run
    const RecordingSurface s = Paint(task);
    EXPECT_EQ(s.mapping.windowW, 1240);
    EXPECT_EQ(CurveSamples(s, 550, kBlackPen), std::vector<int64_t>(before.begin(), before.end()));
    EXPECT_EQ(CurveSamples(s, 950, kBlackPen).size(), 200u);
    EXPECT_EQ(CurveSamples(s, 150, kBlackPen).size(), 200u);
    EXPECT_TRUE(HasLine(s, 20, 550, 1220, 550, kBlackPen));
}

TEST(ResultsPictureTest, LeavesThePenAsItFoundIt) {
    const Pen caller{PenStyle::Dot, 3, Rgb{200, 10, 10}};
    RecordingSurface s(800, 600);
    s.SelectPen(caller);
    PaintResults(s, CompletedRun({7}, true, 5, kPreset200, 9));
    EXPECT_EQ(s.SelectPen(Pen{}), caller);
}

}  // namespace
}  // namespace quorvane
