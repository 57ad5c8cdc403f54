/*
 * Checks the results picture: three plots stacked in one logical coordinate system, with series
 * bands, curves, fragment labels, dotted boxes and ticks. Tasks are either hand-made, so that
 * single fields can be stale or inconsistent, or produced by a seeded run. They are painted onto a
 * recording surface, and the helpers pick one layer out of the recording by its pen, its height or
 * its clip. Expected places come from the task or from brute-force counts over its samples. The
 * last test reads an SVG document instead, since label widths matter there.
 */
#include "ui/paint/results_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algorithms/sets.h"
#include "core/lcg.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "tests/support/completed_run.h"
#include "tests/support/recording_surface.h"
#include "tests/support/svg_paths.h"
#include "ui/paint/results_view.h"
#include "ui/paint/svg_surface.h"

namespace quorvane {
namespace {

using testing::ClipRect;
using testing::CompletedRun;
using testing::Primitive;
using testing::RecordingSurface;

// The tests tell layers apart by these pens: black for curves, baselines and outlines, blue for
// the noiseless curve over the observable one, dotted for true fragments and ticks.
constexpr Pen kBlackPen{PenStyle::Solid, 1, kBlack};
constexpr Pen kBluePen{PenStyle::Solid, 1, kBlue};
constexpr Pen kDotPen{PenStyle::Dot, 1, kBlack};
// The fills of series 1, 3, 5 and of series 2, 4, 6, counted from 1.
constexpr Rgb kOdd{255, 255, 55};
constexpr Rgb kEven{55, 255, 255};
// Tells HandMade to leave the task without a Word, which is a different state from a Word with no
// letters.
constexpr int32_t kNoPattern = INT32_MIN;

// Only the horizontal extent and the colour are kept, because BandsAt has already selected the
// plot by its heights. The defaulted comparison lets whole lists of bands be compared at once.
struct BandRect {
    int left;
    int right;
    Rgb color;
    friend bool operator==(const BandRect&, const BandRect&) = default;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print a band in
// failure messages.
void PrintTo(const BandRect& b, std::ostream* os) {
    *os << "[" << b.left << ", " << b.right << "] (" << b.color.R << "," << b.color.G << "," << b.color.B << ")";
}

RecordingSurface Paint(const SeriesTask& task, int width = 800, int height = 600) {
    RecordingSurface surface(width, height);
    // Without a range the whole sequence is painted, so one unit of x is one sample and the curve
    // starts at x = 20.
    PaintResults(surface, task);
    return surface;
}

/** A task of length n whose pattern has `count` letters (no Word at all for kNoPattern). */
SeriesTask HandMade(int32_t n, int32_t count) {
    SeriesTask task;
    task.N = n;
    task.FragLen = 20;
    if (count != kNoPattern) {
        // A count below 0 is written directly, bypassing Fill, so that a pattern can be in a state
        // that filling does not produce. Distances stay unset, which keeps ticks out of hand-made
        // pictures unless a test sets a geometry.
        task.Pattern = std::make_unique<Word>();
        if (count >= 0) {
            task.Pattern->Fill(count);
        } else {
            task.Pattern->Count = count;
        }
    }
    return task;
}

// The fragment count is passed separately from the positions so that a test can make the two
// disagree, as stale records do. Samples stay empty, so no curve is drawn from such a record.
SeriesSignal Record(std::vector<int32_t> pos, std::vector<int32_t> seriesEnd, int32_t fragCount) {
    SeriesSignal r;
    r.Pos = std::move(pos);
    r.SeriesEnd = std::move(seriesEnd);
    r.FragCount = fragCount;
    return r;
}

std::vector<BandRect> BandsAt(const RecordingSurface& s, int bottom, int top) {
    std::vector<BandRect> out;
    // The heights must match exactly: 830 to 1080 selects the bands of the unobservable plot, 30
    // to 280 those of the estimation. The result keeps the drawing order.
    for (const Primitive& p : s.Of(Primitive::FillRect)) {
        if (p.y1 == bottom && p.y2 == top) out.push_back({p.x1, p.x2, p.fill});
    }
    return out;
}

bool HasLine(const RecordingSurface& s, int x1, int y1, int x2, int y2, const Pen& pen) {
    // The direction counts: a line recorded from its other end does not match.
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2 && p.pen == pen) return true;
    }
    return false;
}

/** Index of the first line drawn from (x1, y1) to (x2, y2) with `pen`, or npos. */
std::size_t IndexOfLine(const RecordingSurface& s, int x1, int y1, int x2, int y2, const Pen& pen) {
    // The index is the place in the drawing order, which lets a test say that one layer comes
    // before another.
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
        // The curve's first line is recognised by standing upright at x = 20 and starting on the
        // baseline; a first sample of 0 makes it a line of no length, which still matches.
        if (p.kind != Primitive::Line || p.pen != pen || p.x1 != 20 || p.y1 != baseline || p.x2 != 20) continue;
        samples.push_back(int64_t{p.y2} - baseline);
        // The chain is followed through neighbouring primitives and ends at the first one that
        // does not continue it. This needs a curve drawn sample by sample, so it does not suit
        // dense pictures that merge samples into columns.
        for (std::size_t j = i + 1; j < ps.size(); ++j) {
            const Primitive& q = ps[j];
            const Primitive& prev = ps[j - 1];
            if (q.kind != Primitive::Line || q.pen != pen || q.x1 != prev.x2 || q.y1 != prev.y2 || q.x2 != q.x1 + 1) {
                break;
            }
            samples.push_back(int64_t{q.y2} - baseline);
        }
        // Only the first curve found counts, so a second one on the same baseline would go
        // unnoticed here.
        break;
    }
    return samples;
}

std::vector<std::pair<std::string, std::pair<int, int>>> TextsAt(const RecordingSurface& s, int y) {
    std::vector<std::pair<std::string, std::pair<int, int>>> out;
    // The position is returned along with the text, so that one comparison can check both.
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
        // The window is 20 units of margin on either side of N and 1100 high. The negative
        // viewport height with the origin at the client's bottom makes y grow upwards.
        EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{c.n + 40, 1100, c.width, -c.height, 0, c.height}));
    }
}

TEST(ResultsPictureTest, LayersComeInDrawingOrder) {
    // Four letters with a known count give four series in both plots, which the counts of outline
    // edges below rely on.
    const SeriesTask task = CompletedRun({2, 9, 4, 17}, true, 10, kPreset600, 7);
    const RecordingSurface s = Paint(task);
    const std::vector<Primitive>& ps = s.primitives;

    // Bands lie under everything else: all of them come straight after the white fill.
    std::size_t i = 1;
    while (i < ps.size() && ps[i].kind == Primitive::FillRect) ++i;
    // The run of fills after the background must account for both plots' bands, and the next line
    // makes sure that no fill comes later.
    EXPECT_EQ(i, 1 + BandsAt(s, 830, 1080).size() + BandsAt(s, 30, 280).size());
    EXPECT_EQ(i, 1 + s.Of(Primitive::FillRect).size());

    // Outlines after the blue overlay, estimation first; dotted boxes and ticks last.
    const auto outlineIndices = [&](int bottom, int top) {
        // Rebuilds the four edges of each band in the direction they are drawn, left side upwards
        // first, and collects their places in the drawing order.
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
    // Four series with four edges each.
    ASSERT_EQ(estimation.size(), 16u);
    ASSERT_EQ(unobservable.size(), 16u);
    // Starting firstDotted at the size means "none seen", and the last check of the test then
    // fails if no dotted line was drawn.
    std::size_t lastBlue = 0, firstDotted = ps.size();
    for (std::size_t k = 0; k < ps.size(); ++k) {
        if (ps[k].kind != Primitive::Line) continue;
        if (ps[k].pen == kBluePen) lastBlue = k;
        if (ps[k].pen == kDotPen) firstDotted = std::min(firstDotted, k);
    }
    // The last line of one layer must come before the first line of the next, so the layers do not
    // interleave.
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
        // Both plots get the same record and must show the same bands, since they draw them by the
        // same rule at different heights.
        task.Unobservable = Record(c.pos, c.seriesEnd, c.fragCount);
        task.Estimation = Record(c.pos, c.seriesEnd, c.fragCount);
        const RecordingSurface s = Paint(task);
        EXPECT_EQ(BandsAt(s, 830, 1080), c.bands);
        EXPECT_EQ(BandsAt(s, 30, 280), c.bands);
        // The outline is asked for separately, because a band could be filled in the right place
        // and still lack its frame.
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
    // The seed moves on with each case, so no two cases share their random numbers, yet a failure
    // can be repeated.
    uint32_t seed = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pattern) + (c.known ? " known" : " unknown"));
        const SeriesTask task = CompletedRun(c.pattern, c.known, c.noise, c.preset, seed++);
        const RecordingSurface s = Paint(task);
        const auto L = static_cast<std::size_t>(task.Pattern->Count);
        for (const auto& [record, bands] :
             {std::pair{&task.Unobservable, BandsAt(s, 830, 1080)}, std::pair{&task.Estimation, BandsAt(s, 30, 280)}}) {
            // The band count follows the pattern even when the fragment count was unknown to the
            // estimation. It has to be certain here, as front() and back() below need at least one
            // band.
            ASSERT_EQ(bands.size(), L);
            // Series can end only where a fragment ends, so each band's right edge must be among
            // these places.
            std::set<int> fragmentEnds;
            for (int32_t f = 1; f <= record->FragCount; ++f) fragmentEnds.insert(20 + record->Pos[f] + 20);
            EXPECT_EQ(bands.front().left, 20);
            EXPECT_EQ(bands.back().right, 20 + record->Pos[record->FragCount] + 20);
            for (std::size_t k = 0; k < L; ++k) {
                // The index counts from 0, so an even k is an odd-numbered series.
                EXPECT_EQ(bands[k].color, k % 2 == 0 ? kOdd : kEven) << k;
                EXPECT_LT(bands[k].left, bands[k].right) << k;
                EXPECT_TRUE(fragmentEnds.count(bands[k].right)) << k;
                if (k > 0) {
                    // Touching bands leave no stretch between two series uncoloured.
                    EXPECT_EQ(bands[k].left, bands[k - 1].right) << k;
                }
            }
        }
    }
}

// --- Curves, baselines, labels and titles ---------------------------------------------------------

TEST(ResultsPictureTest, CurvesStopAtTheShortestOfNLengthAndStorage) {
    // The values stay within what the plots show unscaled, so drawn offsets can be compared with
    // the samples themselves.
    const std::vector<int32_t> u = {0, 30, -20, 150, 7, 7};
    const std::vector<int32_t> o = {5, 44, -31, 160, 2, -9};
    const std::vector<int32_t> e = {0, 28, -19, 151, 0, 3};
    // The number drawn is the least of n, length and stored: 500, 4 and 4 give 4, while 6, 6 and 3
    // give 3. A negative n draws no samples.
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
        // Length and storage are set independently, so that they can contradict each other in
        // either direction.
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
        // The noiseless curve is laid over the observable plot three times, each one unit higher,
        // which makes it look thicker.
        for (int overlay : {550, 551, 552}) EXPECT_EQ(CurveSamples(s, overlay, kBluePen), first(u)) << overlay;
        // A baseline spans N whatever the number of samples, so it goes on where the curve stops
        // short.
        for (int y : {150, 950, 550}) EXPECT_TRUE(HasLine(s, 20, y, 20 + c.n, y, kBlackPen)) << y;
    }
}

// The extremes of 32 bits scale each plot without overflowing: the farther of them lands on the
// plot's reach (150 up and 200 down for the Unobservable, 200 up and 150 down for the Estimation).
TEST(ResultsPictureTest, ExtremeSamplesScaleInsteadOfOverflowing) {
    // INT32_MIN is one larger in magnitude than INT32_MAX and cannot be negated in 32 bits, which
    // makes this pair the hardest input for the scaling.
    SeriesTask task = HandMade(3, 1);
    for (Signal* signal : {static_cast<Signal*>(&task.Unobservable), static_cast<Signal*>(&task.Estimation)}) {
        signal->Length = 3;
        signal->Samples = {INT32_MAX, INT32_MIN, 0};
    }
    const RecordingSurface s = Paint(task);
    // The upper reach of 150 sets the scale here, so INT32_MAX lands on 150 exactly, and INT32_MIN
    // goes a hair beyond -150 and is truncated back to it.
    EXPECT_EQ(CurveSamples(s, 950, kBlackPen), (std::vector<int64_t>{150, -150, 0}));
    // The lower reach of 150 decides here, so INT32_MIN lands on -150 and INT32_MAX, one smaller
    // in magnitude, comes to just under 150 and is truncated to 149.
    EXPECT_EQ(CurveSamples(s, 150, kBlackPen), (std::vector<int64_t>{149, -150, 0}));
}

// Samples beyond the built-in letters' reach scale the Observable plot so the largest shown fits
// (and the noiseless curve over it with them); smaller ones keep their own values.
TEST(ResultsPictureTest, TheObservablePlotScalesToItsLargestSample) {
    // The reach is 200 either way. A largest magnitude of 600 divides the samples by 3, exactly
    // 200 needs no scaling, and beside INT32_MIN the value INT32_MAX falls just short of 200 and
    // becomes 199.
    const struct {
        std::vector<int32_t> samples;
        std::vector<int64_t> drawn;  // offsets from the baseline
    } cases[] = {
        {{300, -600, 30}, {100, -200, 10}},
        {{200, -200, 3}, {200, -200, 3}},
        {{INT32_MAX, INT32_MIN, 0}, {199, -200, 0}},
    };
    for (const auto& c : cases) {
        SeriesTask task = HandMade(3, 1);
        task.Observable.Length = 3;
        task.Observable.Samples = c.samples;
        task.Unobservable.Length = 3;
        // The noiseless curve gets the same samples, so that equal drawings prove it uses the
        // observable plot's scale and not its own.
        task.Unobservable.Samples = c.samples;
        const RecordingSurface s = Paint(task);
        EXPECT_EQ(CurveSamples(s, 550, kBlackPen), c.drawn);
        EXPECT_EQ(CurveSamples(s, 551, kBluePen), c.drawn);
    }
}

TEST(ResultsPictureTest, PositionLabelsNameEachFragmentOfTheirRecord) {
    using Labels = std::vector<std::pair<std::string, std::pair<int, int>>>;
    // A label starts 5 units left of its fragment, so position 10 is written at 20 + 10 - 5 = 25.
    // FragCount and the number of stored positions both limit the labels: whichever ends first
    // stops them, and a negative count gives none.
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
        // The estimation's plot lies 800 units lower, so its labels differ in height only.
        for (auto& label : estimation) label.second.second = 130;
        EXPECT_EQ(TextsAt(s, 130), estimation);
    }
}

TEST(ResultsPictureTest, LabelCountsFollowEachRecordsOwnFragCount) {
    bool countsDiffered = false;
    // Several seeds are tried because one run may happen to find the true number of fragments,
    // which would leave the difference between the two records untested.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const SeriesTask task = CompletedRun({3, 14}, false, 70, kPreset600, seed);
        const RecordingSurface s = Paint(task);
        for (const auto& [record, y] : {std::pair{&task.Unobservable, 930}, std::pair{&task.Estimation, 130}}) {
            const auto labels = TextsAt(s, y);
            // The size is asserted so that the loop can index the labels by fragment.
            ASSERT_EQ(labels.size(), static_cast<std::size_t>(record->FragCount)) << y;
            for (int32_t f = 1; f <= record->FragCount; ++f) {
                // The labels count from 0 and the fragments from 1.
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
    // The heights are the logical y at which the titles are put out: one just above each plot's
    // bands or curves.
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
        // Text is drawn over bands and curves, so an opaque background would blot out what lies
        // under it.
        EXPECT_TRUE(p.transparent) << p.text;
        EXPECT_EQ(p.pen.Color, kBlack) << p.text;
    }
}

// --- Dotted boxes and ticks -----------------------------------------------------------------------

TEST(ResultsPictureTest, TrueFragmentBoxesAreDottedInTheEstimationPlot) {
    SeriesTask task = HandMade(200, 1);
    task.Unobservable = Record({0, 10, 60}, {0, 2}, 2);
    // The estimated positions differ from the true ones on purpose: a box at 12 or 999 would
    // betray that the wrong record was used.
    task.Estimation = Record({0, 12, 999}, {0, 1}, 1);
    const RecordingSurface s = Paint(task);  // TMin 0: no ticks to tell apart
    std::vector<std::vector<int>> dotted;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        if (p.pen == kDotPen) dotted.push_back({p.x1, p.y1, p.x2, p.y2});
    }
    // The box of the true fragment at 10 spans 20 + 10 = 30 to 50 and heights 50 to 250, and the
    // one at 60 starts at 80. The sides are listed in drawing order.
    const std::vector<std::vector<int>> expected = {
        {30, 50, 30, 250}, {30, 250, 50, 250},  {50, 250, 50, 50},   {50, 50, 30, 50},
        {80, 50, 80, 250}, {80, 250, 100, 250}, {100, 250, 100, 50}, {100, 50, 80, 50},
    };
    EXPECT_EQ(dotted, expected);
}

std::vector<int32_t> TickedStarts(const RecordingSurface& s) {
    std::vector<int32_t> starts;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        // A tick is an upright line from 940 to 945, just under the unobservable plot's baseline
        // at 950. Taking off the left margin of 20 gives the start it marks.
        if (p.y1 == 940 && p.y2 == 945 && p.x1 == p.x2) {
            EXPECT_EQ(p.pen, kDotPen);
            starts.push_back(p.x1 - 20);
        }
    }
    return starts;
}

TEST(ResultsPictureTest, TicksMarkAdmissibleStartsBelowBMax) {
    // Distances of 90 to 100 leave some starts that cannot be reached by whole steps, so this case
    // has gaps between its ticks, where the wider range of 40 to 135 has none.
    const struct {
        int32_t n, tMin, tMax;
        bool someInadmissible;  // the presets admit every start below BMax; 90/100 leaves gaps
    } cases[] = {{200, 40, 135, false}, {600, 40, 135, false}, {1200, 40, 135, false}, {200, 90, 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " " << c.tMin << " " << c.tMax);
        SeriesTask task = HandMade(c.n, 1);
        task.SetGeometry(c.n, c.tMin, c.tMax, 20);
        std::vector<int32_t> expected;
        // The expected ticks are found by testing the starts one at a time, which is slow but
        // independent of how the picture finds them.
        for (int32_t start = 0; start < task.BMax; ++start) {
            if (IsAdmissible(task, start)) expected.push_back(start);
        }
        // Makes sure that the case is of the kind it claims to be; without gaps the fourth one
        // would prove nothing new.
        ASSERT_EQ(expected.size() < static_cast<std::size_t>(task.BMax), c.someInadmissible);
        ASSERT_TRUE(IsAdmissible(task, task.BMax));  // admissible, yet BMax itself gets no tick
        EXPECT_EQ(TickedStarts(Paint(task)), expected);
    }
    SeriesTask preset;
    preset.SetGeometry(200, 40, 135, 20);
    // BMax is the last start at which a fragment of 20 fits into 200 samples: 200 - 20 = 180.
    EXPECT_EQ(std::make_tuple(preset.AMin, preset.AMid, preset.BMid, preset.BMax), std::make_tuple(0, 115, 65, 180));
}

TEST(ResultsPictureTest, NoTicksWithoutDistances) {
    for (const auto& [tMin, tMax] : {std::pair{0, 135}, std::pair{40, 0}, std::pair{-40, 135}}) {
        SeriesTask task = HandMade(200, 1);
        // The geometry is set first with good distances and then one distance is overwritten, so
        // the start limits stay sensible and the missing ticks can only be due to the distance.
        task.SetGeometry(200, 40, 135, 20);
        task.TMin = tMin;
        task.TMax = tMax;
        EXPECT_TRUE(TickedStarts(Paint(task)).empty()) << tMin << " " << tMax;
    }
}

// --- A geometry changed after the run -------------------------------------------------------------

TEST(ResultsPictureTest, LargerNAfterTheRunDrawsOnlyTheSamplesThatExist) {
    SeriesTask task = CompletedRun({4, 12}, true, 25, kPreset200, 5);
    // The samples are copied before the geometry changes, so the comparison does not depend on
    // what the change leaves in the task.
    const std::vector<int32_t> before(task.Observable.Samples.begin(), task.Observable.Samples.end());
    task.SetGeometry(1200, 40, 135, 20);  // as the parameters dialog does before the next run
    const RecordingSurface s = Paint(task);
    // The window follows the new N, 1200 + 40, although the run left only 200 samples; the curves
    // then take up the left part of the plot.
    EXPECT_EQ(s.mapping.windowW, 1240);
    EXPECT_EQ(CurveSamples(s, 550, kBlackPen), std::vector<int64_t>(before.begin(), before.end()));
    EXPECT_EQ(CurveSamples(s, 950, kBlackPen).size(), 200u);
    EXPECT_EQ(CurveSamples(s, 150, kBlackPen).size(), 200u);
    // The baseline runs to the new end, 20 + 1200.
    EXPECT_TRUE(HasLine(s, 20, 550, 1220, 550, kBlackPen));
}

TEST(ResultsPictureTest, LeavesThePenAsItFoundIt) {
    const Pen caller{PenStyle::Dot, 3, Rgb{200, 10, 10}};
    RecordingSurface s(800, 600);
    s.SelectPen(caller);
    PaintResults(s, CompletedRun({7}, true, 5, kPreset200, 9));
    // Selecting a pen returns the one selected before, so this call reads back what the painter
    // left in place.
    EXPECT_EQ(s.SelectPen(Pen{}), caller);
}

// --- Long sequences, zoom, clipping and labels ----------------------------------------------------

/** A task of n samples in all three sequences, drawn from a seeded generator in -amplitude..amplitude. */
SeriesTask Noisy(int32_t n, int32_t amplitude, uint32_t seed) {
    SeriesTask task = HandMade(n, 1);
    Lcg rng;
    rng.Seed(seed);
    // The element type is spelled out because the pointers have to convert to the common base
    // Signal before they can share a list.
    for (Signal* sig : std::initializer_list<Signal*>{&task.Unobservable, &task.Observable, &task.Estimation}) {
        sig->Length = n;
        sig->Samples.resize(static_cast<std::size_t>(n));
        // The modulus has 2 * amplitude + 1 values, and taking off the amplitude centres them on
        // 0: for an amplitude of 50, 0 to 100 becomes -50 to 50.
        for (int32_t& v : sig->Samples) v = rng.Next() % (2 * amplitude + 1) - amplitude;
    }
    return task;
}

/** The pixel column of logical x under a recorded mapping, in exact integer arithmetic. */
int64_t ColumnOf(const RecordingSurface& s, int64_t x) {
    const int64_t scaled = x * s.mapping.viewportW;
    const int64_t w = s.mapping.windowW;
    // Rounds down for negative values too. C++ division truncates towards zero, which would put
    // the units just left of the origin into its own column: -1 over a window of 240 must give
    // column -1, not 0.
    return s.mapping.orgX + (scaled >= 0 ? scaled / w : -((-scaled + w - 1) / w));
}

/** Black lines whose clip is `strip`: the primitives of one plot. */
std::vector<Primitive> LinesIn(const RecordingSurface& s, const ClipRect& strip, const Pen& pen) {
    std::vector<Primitive> out;
    for (const Primitive& p : s.Of(Primitive::Line)) {
        // Only the vertical limits of the clip are compared, so callers may leave its x values at
        // 0. A line without a clip belongs to no plot.
        if (p.pen == pen && p.clip && p.clip->y1 == strip.y1 && p.clip->y2 == strip.y2) out.push_back(p);
    }
    return out;
}

TEST(ResultsPictureTest, DenseColumnsDrawTheirSpanOnceInsteadOfEverySample) {
    // The cases hold about 125, 1000 and 2.5 samples a pixel column. The last one mixes columns of
    // two and three samples, where the change from single samples to spans takes place.
    const struct {
        int32_t n;
        int width;
    } cases[] = {{100000, 800}, {1000000, 1000}, {5000, 1999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // An amplitude of 180 stays within the plot's reach of 200, so the curve is not scaled and
        // the heights below can be computed directly.
        SeriesTask task = Noisy(c.n, 180, 77);
        const RecordingSurface scanned = Paint(task, c.width, 600);
        // A run's record carries its samples' extremes by blocks: the picture drawn from them is
        // the picture drawn from every sample, line for line.
        AddExtremes(task);
        // Extremes are made only from 65536 samples on. The case of 5000 therefore compares two
        // pictures that were both scanned sample by sample.
        ASSERT_EQ(task.Observable.Extremes != nullptr, c.n >= 65536);
        const RecordingSurface s = Paint(task, c.width, 600);
        const auto ends = [](const RecordingSurface& r) {
            std::vector<std::array<int, 4>> out;
            for (const Primitive& p : r.Of(Primitive::Line)) out.push_back({p.x1, p.y1, p.x2, p.y2});
            return out;
        };
        EXPECT_EQ(ends(s), ends(scanned));
        // The observable plot alone: its curve, its baseline, nothing else in black.
        const std::vector<Primitive> lines = LinesIn(s, {0, 350, 0, 750}, kBlackPen);
        // Built by visiting every sample, so the expectation does not share the picture's way of
        // merging them.
        std::map<int64_t, std::pair<int, int>> span;  // column -> lowest and highest sample
        std::map<int64_t, int> samples;
        for (int32_t i = 0; i < c.n; ++i) {
            const int64_t column = ColumnOf(s, 20 + i);
            const int y = 550 + task.Observable.Samples[static_cast<std::size_t>(i)];
            // A new column starts with its first sample as both ends; for a known one try_emplace
            // changes nothing and returns the existing entry to be widened.
            auto [it, fresh] = span.try_emplace(column, y, y);
            it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
            ++samples[column];
        }
        // At most three lines a column: the step in, its span, and nothing per sample.
        EXPECT_LE(lines.size(), 3 * span.size() + 2);
        for (const auto& [column, range] : span) {
            // One or two samples may be drawn as they are, without a line for their span, so such
            // columns are not examined.
            if (samples[column] <= 2) continue;
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const Primitive& p) {
                // The span is drawn from the lowest sample up to the highest, and the comparison
                // fixes that direction.
                return p.x1 == p.x2 && ColumnOf(s, p.x1) == column && p.y1 == range.first && p.y2 == range.second;
            });
            EXPECT_TRUE(found) << "column " << column;
            // One missing column is enough to report; without this a broken picture would fill the
            // log with hundreds of failures.
            if (!found) break;
        }
    }
}

TEST(ResultsPictureTest, EveryPrimitiveOfAPlotStaysClippedToItsOwnStrip) {
    // Strong noise sends the samples far from the baseline, where the clip and the scaling have
    // work to do.
    const SeriesTask task = CompletedRun({13, 14, 5}, false, 400, kPreset600, 21);
    for (const SampleRange visible : {WholeSequence(task.N), SampleRange{100, 250}}) {
        SCOPED_TRACE(visible.First);
        // Calling the lambda on the spot allows the painted surface to be held as a constant.
        const RecordingSurface s = [&] {
            RecordingSurface r(900, 500);
            PaintResults(r, task, visible);
            return r;
        }();
        // Titles and the readout sit on the borders between plots and are drawn without a clip, so
        // they are exempt from the rule below.
        const std::set<std::string> free = {"Unobservable Sequence", "Observable Sequence", "Estimation",
                                            VisibleRangeText(DrawnRange(visible, task.N), task.N)};
        const int left = static_cast<int>(visible.First);
        // The window is the visible samples plus 40 units of margin: for 100 to 250 it runs from
        // 100 to 250 + 41 = 291.
        const int right = static_cast<int>(visible.Last + 41);
        const std::vector<ClipRect> strips = {{left, 0, right, 350}, {left, 350, right, 750}, {left, 750, right, 1100}};
        for (const Primitive& p : s.primitives) {
            if (p.kind == Primitive::FillClient || (p.kind == Primitive::Text && free.count(p.text))) {
                EXPECT_FALSE(p.clip) << p.text;
                continue;
            }
            ASSERT_TRUE(p.clip) << p.kind << " " << p.x1 << "," << p.y1 << " " << p.text;
            EXPECT_NE(std::find(strips.begin(), strips.end(), *p.clip), strips.end()) << p.clip->y1;
            // Bands, labels, boxes and ticks lie inside their plot's strip and are clipped to it; the
            // curves may leave theirs, which is what the clip is for.
            if (p.kind == Primitive::Line && p.pen != kDotPen) continue;
            for (const ClipRect& strip : strips) {
                // Something that fits wholly inside a strip must be clipped to that strip. Flat
                // lines lying exactly on a border fit into two strips at once and are left out, as
                // they would fail for one of the two.
                if (std::min(p.y1, p.y2) >= strip.y1 && std::max(p.y1, p.y2) <= strip.y2 &&
                    (p.y1 != strip.y1 || p.y2 != strip.y1) && (p.y1 != strip.y2 || p.y2 != strip.y2)) {
                    EXPECT_EQ(p.clip->y1, strip.y1) << p.kind << " " << p.x1 << "," << p.y1 << "-" << p.y2;
                }
            }
        }
        EXPECT_FALSE(LinesIn(s, strips[1], kBluePen).empty());
        // All lines less the black and dotted ones of their own plots must leave just the blue
        // ones of the middle plot. A blue line elsewhere, a line in another pen or a dotted line
        // in the observable plot would upset the sum.
        EXPECT_EQ(LinesIn(s, strips[1], kBluePen).size(),
                  s.Of(Primitive::Line).size() - LinesIn(s, strips[0], kBlackPen).size() -
                      LinesIn(s, strips[1], kBlackPen).size() - LinesIn(s, strips[2], kBlackPen).size() -
                      LinesIn(s, strips[0], kDotPen).size() - LinesIn(s, strips[2], kDotPen).size());
    }
}

TEST(ResultsPictureTest, ZoomShowsTheRangeWithItsReadoutAndTitlesAtTheLeft) {
    SeriesTask task = Noisy(1000, 50, 3);
    // Replaces the generated noiseless signal by fragments without samples, so the picture has
    // boxes and labels but no curve on top.
    task.Unobservable = Record({0, 10, 160, 400}, {0, 3}, 3);
    const struct {
        SampleRange visible;
        RecordingSurface::Mapping mapping;
        int titleX;
        bool readout;
    } cases[] = {
        {{0, 999}, {1040, 1100, 800, -600, 0, 600}, 5, false},
        // 240 logical units over 800 pixels: sample 100 (x 120) lands at -333 + 120 * 800 / 240 = 67.
        // Zoomed, the titles start at the first logical x at or right of pixel 4: 101 lands at 3.7, 102 at 7.
        {{100, 299}, {240, 1100, 800, -600, -333, 600}, 102, true},
        // 16 pixels a unit: x 990 lands at 0, so 991 at 16 is the first at or right of pixel 4.
        {{990, 999}, {50, 1100, 800, -600, -15840, 600}, 991, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible.First);
        RecordingSurface s(800, 600);
        PaintResults(s, task, c.visible);
        // The window is the visible count plus 40, and the origin is moved left by the first
        // sample: -100 * 800 / 240 = -333.
        EXPECT_EQ(s.mapping, c.mapping);
        EXPECT_EQ(
            TextsAt(s, 1105),
            (std::vector<std::pair<std::string, std::pair<int, int>>>{{"Unobservable Sequence", {c.titleX, 1105}}}));
        // The readout names every sample drawn, the margins' too: what the plot and the rulers show.
        const std::string readout = VisibleRangeText(DrawnRange(c.visible, 1000), 1000);
        const auto texts = s.Texts();
        // The whole sequence needs no readout; a zoomed view must show it exactly once.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), readout), c.readout ? 1 : 0);
        for (const Primitive& p : s.Of(Primitive::Text)) {
            if (p.text != readout) continue;
            EXPECT_EQ(p.y1, 305);
            // Its right end sits just inside the client's right edge.
            const int64_t right = ColumnOf(s, p.x1) + s.TextWidth(p.text);
            // The pixels of one logical unit, rounded up: 4 for a window of 240 and 16 for one of
            // 50. Text can start only at whole units, so its right end may miss the intended edge
            // by that much.
            const int unit = (800 + c.mapping.windowW - 1) / c.mapping.windowW;
            EXPECT_GE(right, 800 - 4 - unit - 1);
            EXPECT_LE(right, 800);
        }
        // Only the samples near the visible range are drawn: a zoomed curve costs its width.
        EXPECT_LE(LinesIn(s, {0, 350, 0, 750}, kBlackPen).size(),
                  static_cast<std::size_t>(c.visible.Last - c.visible.First + 1) + 50);
    }
    // The range is written with an en dash, given as an escape so that the source stays plain
    // ASCII here.
    EXPECT_EQ(VisibleRangeText({100, 299}, 1000), "samples 100\u2013299 of 1000");
    // The margins of 20 units on either side show samples too, so 100 to 299 draws 80 to 319. At
    // the ends of the sequence the range is cut: 990 to 999 starts at 970 but still ends at 999.
    const std::pair<SampleRange, SampleRange> drawn[] = {
        {{100, 299}, {80, 319}}, {{990, 999}, {970, 999}}, {{0, 9}, {0, 29}}, {{0, 999}, {0, 999}}};
    for (const auto& [visible, range] : drawn) EXPECT_EQ(DrawnRange(visible, 1000), range) << visible.First;
}

TEST(ResultsPictureTest, LabelsThatWouldOverlapThePreviousOneAreLeftOutUntilZoomedIn) {
    // Thirty fragments 40 apart from 1017: on 400 pixels for 1240 units they are 13 pixels apart
    // and each four-digit label is 28 pixels wide.
    SeriesTask task = HandMade(2400, 1);
    std::vector<int32_t> pos = {0};
    // The last position is 1017 + 29 * 40 = 2177, so the labels all have four digits and the same
    // width.
    for (int32_t f = 0; f < 30; ++f) pos.push_back(1017 + 40 * f);
    task.Unobservable = Record(pos, {0, 30}, 30);
    task.Estimation = Record(pos, {0, 30}, 30);
    // At 1600 pixels for 401 + 40 = 441 units the fragments are about 145 pixels apart and the
    // labels all fit. At 400 pixels for the whole sequence they are under 7 pixels apart and most
    // must go.
    const struct {
        SampleRange visible;
        int width;
        bool all;  // every label inside the picture is drawn
    } cases[] = {{WholeSequence(2400), 400, false}, {{1000, 2300}, 400, false}, {{1000, 1400}, 1600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible.Last);
        RecordingSurface s(c.width, 300);
        PaintResults(s, task, c.visible);
        for (const int y : {930, 130}) {
            const auto labels = TextsAt(s, y);
            ASSERT_FALSE(labels.empty());
            std::vector<int64_t> lefts;
            for (const auto& label : labels) lefts.push_back(ColumnOf(s, label.second.first));
            for (std::size_t k = 1; k < lefts.size(); ++k) {
                // The recording surface makes a four-digit label 28 pixels wide, so the next one
                // may start no earlier than that.
                EXPECT_GE(lefts[k], lefts[k - 1] + 28) << labels[k].first << " overlaps " << labels[k - 1].first;
            }
            // A label left out would have overlapped the last one drawn before it.
            std::size_t drawn = 0;
            // A place far off to the left stands for "nothing drawn yet", which means that the
            // first label inside the picture may not be left out.
            int64_t lastLeft = INT64_MIN / 2;
            int inside = 0;
            for (std::size_t f = 1; f < pos.size(); ++f) {
                const int64_t left = ColumnOf(s, 20 + pos[f] - 5);
                // Labels wholly outside the client are not required either way, so they count
                // neither as inside nor as left out.
                if (left < -28 || left > c.width) continue;
                ++inside;
                // Walks through fragments and drawn labels side by side. A fragment whose label is
                // not the next one drawn must have been left out, and that is allowed only within
                // the last label's 28 pixels and a gap of 4.
                if (drawn < labels.size() && labels[drawn].first == std::to_string(pos[f])) {
                    lastLeft = left;
                    ++drawn;
                } else {
                    EXPECT_LT(left, lastLeft + 28 + 4) << pos[f];
                }
            }
            // If labels remain, the picture drew one that is out of order or belongs to no
            // fragment in view.
            EXPECT_EQ(drawn, labels.size());
            EXPECT_EQ(static_cast<int>(labels.size()) == inside, c.all);
        }
        // The boxes of every fragment stay, labelled or not.
        int boxes = 0;
        // Counts the left sides of the boxes: they are drawn upwards from 50 to 250, the right
        // sides downwards, so a box counts once.
        for (const Primitive& p : s.Of(Primitive::Line)) boxes += p.pen == kDotPen && p.y1 == 50 && p.y2 == 250;
        EXPECT_GT(boxes, 0);
    }
}

/** The pixel columns holding a tick (dense) or the ticked starts (sparse), from the recording. */
std::set<int64_t> TickColumns(const RecordingSurface& s) {
    std::set<int64_t> columns;
    // Using the column and not the start lets pictures be compared in which one tick stands for
    // many starts.
    for (const int32_t start : TickedStarts(s)) columns.insert(ColumnOf(s, 20 + start));
    return columns;
}

TEST(ResultsPictureTest, TicksOfLongSequencesComeOncePerColumnOfAdmissibleStarts) {
    const struct {
        int32_t n, tMin, tMax, aMinShift;
        int width;
    } cases[] = {
        {100000, 40, 135, 0, 800},  // the standard distances: one long run
        {20000, 90, 100, 0, 700},   // runs with gaps between them
        {5000, 90, 100, 0, 2400},   // two or three starts a column
        {400, 90, 100, 7, 800},     // sparse, with starts before AMin tested one by one
        {1500, 60, 61, 0, 650},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " " << c.tMin << " " << c.tMax);
        SeriesTask task = HandMade(c.n, 1);
        task.SetGeometry(c.n, c.tMin, c.tMax, 20);
        // Moves the limit by hand after the geometry was set, so that starts below AMin exist and
        // have to be judged one at a time.
        task.AMin += c.aMinShift;
        RecordingSurface s(c.width, 600);
        PaintResults(s, task);
        // Counts the starts by testing all of them below BMax, independently of how the picture
        // groups them into runs.
        std::map<int64_t, int> admissible;  // column -> admissible starts in it
        for (int32_t start = 0; start < task.BMax; ++start) {
            if (IsAdmissible(task, start)) ++admissible[ColumnOf(s, 20 + start)];
        }
        std::set<int64_t> expected;
        for (const auto& [column, count] : admissible) expected.insert(column);
        // The columns are compared first: none with an admissible start may lack a tick, and none
        // without one may have it.
        EXPECT_EQ(TickColumns(s), expected);
        const std::vector<int32_t> starts = TickedStarts(s);
        std::size_t sparseTicks = 0;
        // At 100000 samples on 800 pixels a column holds about 125 starts and gets a single tick;
        // with two starts it gets two.
        for (const auto& [column, count] : admissible) sparseTicks += count <= 2 ? count : 1;
        // A column of three or more starts gets one tick; fewer are drawn one by one.
        EXPECT_EQ(starts.size(), sparseTicks);
        // A tick that stands for a whole column must still sit on a start that is itself
        // admissible, not just anywhere in the column.
        for (const int32_t start : starts) EXPECT_TRUE(IsAdmissible(task, start)) << start;
    }
}

// The fill rectangles of the estimation's bands in an SVG document of height h: left and right pixels.
std::vector<std::pair<double, double>> EstimationBandsIn(const std::string& svg, int h) {
    std::vector<std::pair<double, double>> bands;
    for (const auto& [element, rest] : testing::SvgElements(svg, "rect")) {
        const std::string fill = testing::SvgAttribute(element, "fill");
        // These are kOdd and kEven written in hexadecimal: 255, 255, 55 is ffff37. Other
        // rectangles, such as the background, are passed over.
        if (fill != "#ffff37" && fill != "#37ffff") continue;
        // The estimation's bands hang from logical y 280, low in the picture.
        const double x = std::stod(testing::SvgAttribute(element, "x"));
        // SVG counts y downwards, so the estimation's bands start below the middle: logical 280 at
        // height 600 is pixel 447, while the upper plot's bands start at about 11.
        if (std::stod(testing::SvgAttribute(element, "y")) > h / 2.0) {
            bands.emplace_back(x, x + std::stod(testing::SvgAttribute(element, "width")));
        }
    }
    return bands;
}

TEST(ResultsPicture, ARecognizedEstimationsBandsSayTheirLettersInsideThem) {
    SeriesTask task = CompletedRun({3, 7}, false, 0, kPreset200, 11);
    // SeriesEnd has a filler slot in front, so a size of 3 means two series. The labels below need
    // exactly one series for each letter of the word.
    ASSERT_EQ(task.Estimation.SeriesEnd.size(), 3u) << "two series estimated";
    const std::vector<int32_t> word = {3, 7};
    const char* labels[] = {"letter 3", "letter 7"};
    for (const int width : {800, 1600}) {
        SCOPED_TRACE(width);
        SvgSurface svg(width, 600);
        PaintResults(svg, task, WholeSequence(task.N), ResultsLook{}, &word);
        const std::string doc = svg.Document();
        const std::vector<std::pair<double, double>> bands = EstimationBandsIn(doc, 600);
        ASSERT_EQ(bands.size(), 2u);
        const std::vector<testing::SvgText> texts = testing::SvgTexts(doc);
        for (std::size_t s = 0; s < bands.size(); ++s) {
            // The search is by the full text, so a label shortened to its number would not be
            // accepted at these widths.
            const auto label = std::find_if(texts.begin(), texts.end(),
                                            [&](const testing::SvgText& t) { return t.Text == labels[s]; });
            ASSERT_NE(label, texts.end()) << labels[s];
            // Inside its band, just under the band's top edge (logical 280, pixel 600 - 280 * 600 / 1100).
            EXPECT_GE(label->X, bands[s].first);
            EXPECT_LE(label->X + svg.TextWidth(label->Text), bands[s].second);
            // SVG places text by its baseline, so the top is estimated as 0.8 of the font size
            // above it.
            const double top = label->Y - 0.8 * SvgSurface::kFontPixels;
            // Logical 276 is 4 units under the band's top edge at 280, which comes to about pixel
            // 449.
            EXPECT_NEAR(top, 600 - 276 * 600.0 / 1100, 1.0);
        }
    }
    // Narrow bands give way: the number alone, or nothing, never a label wider than its band.
    SvgSurface narrow(60, 600);
    PaintResults(narrow, task, WholeSequence(task.N), ResultsLook{}, &word);
    const std::vector<std::pair<double, double>> bands = EstimationBandsIn(narrow.Document(), 600);
    for (const testing::SvgText& t : testing::SvgTexts(narrow.Document())) {
        if (t.Text != "3" && t.Text != "7" && !t.Text.starts_with("letter")) continue;
        // Fragment positions may read "3" or "7" as well, so only texts at the height of the
        // letter labels are examined.
        if (std::abs(t.Y - 0.8 * SvgSurface::kFontPixels - (600 - 276 * 600.0 / 1100)) > 1.0) continue;
        const bool inside = std::any_of(bands.begin(), bands.end(), [&](const auto& b) {
            return t.X >= b.first && t.X + narrow.TextWidth(t.Text) <= b.second;
        });
        EXPECT_TRUE(inside) << t.Text << " at " << t.X;
    }
    // On a short picture the title's row reaches down to the labels: they keep clear of the title,
    // and of a zoomed view's readout at the row's right end.
    for (const SampleRange view : {WholeSequence(task.N), SampleRange{30, 150}}) {
        // At a height of 260 the title at 305 and the labels at 276 are only 29 * 260 / 1100, or
        // about 7 pixels, apart, so they can collide.
        SvgSurface shortOne(800, 260);
        PaintResults(shortOne, task, view, ResultsLook{}, &word);
        const std::vector<testing::SvgText> texts = testing::SvgTexts(shortOne.Document());
        std::vector<const testing::SvgText*> row;  // the title's row: the title and the readout
        for (const testing::SvgText& t : texts) {
            if (t.Text == "Estimation" || t.Text.starts_with("samples ")) row.push_back(&t);
        }
        ASSERT_FALSE(row.empty());
        int said = 0;
        for (const testing::SvgText& t : texts) {
            if (!t.Text.starts_with("letter ") && t.Text != "3" && t.Text != "7") continue;
            ++said;
            for (const testing::SvgText* r : row) {
                // Two texts are apart if one begins after the other ends, in either order, or if
                // their baselines differ by at least a line's height.
                const bool apart = t.X >= r->X + shortOne.TextWidth(r->Text) ||
                                   r->X >= t.X + shortOne.TextWidth(t.Text) ||
                                   std::abs(t.Y - r->Y) >= shortOne.TextHeight();
                EXPECT_TRUE(apart) << t.Text << " and " << r->Text;
            }
        }
        // Without this the check above would also pass if the labels were simply dropped.
        EXPECT_GT(said, 0) << "a band wide enough still says its letter";
    }
    // A task told its word draws no letters; a word read longer than the pattern has a band per letter.
    SvgSurface told(800, 600);
    PaintResults(told, task);
    for (const testing::SvgText& t : testing::SvgTexts(told.Document())) EXPECT_FALSE(t.Text.starts_with("letter"));
    // The estimation keeps its two series while the pattern now has one letter, so the next two
    // pictures show which of the two lengths decides the number of bands.
    task.Pattern = MakeWord({3});
    SvgSurface shorter(800, 600);
    PaintResults(shorter, task);
    EXPECT_EQ(EstimationBandsIn(shorter.Document(), 600).size(), 1u) << "the pattern's one series";
    SvgSurface read(800, 600);
    // The word that is passed in takes the place of the pattern's count, and both estimated series
    // get their band again.
    PaintResults(read, task, WholeSequence(task.N), ResultsLook{}, &word);
    EXPECT_EQ(EstimationBandsIn(read.Document(), 600).size(), 2u) << "one band per letter read";
}

}  // namespace
}  // namespace quorvane
