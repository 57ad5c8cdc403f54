/*
 * Paints how far other positions lie above the estimate's cost, as a curve with coloured position
 * labels over it. PaintCertaintyStrip sets the mapping first, since the text, labels and curve are
 * placed in its units, then draws from the top down. The curve's heights and the labels' colours
 * both come from Height with the same top, so they tell the same story. CountMarginText stands
 * apart and puts the neighbouring counts into words.
 */
#include "ui/paint/certainty_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "algorithms/tables.h"
#include "core/numeric.h"

namespace quorvane {
namespace {

constexpr int kMargin = 20;
// As the results' labels: a little left of the position, so the number sits roughly centred on it.
constexpr int kLabelShift = 5;
constexpr int kTitleX = 5;
constexpr int kRowGap = 2;
constexpr int kCurveBottom = 3;
constexpr int kLabelGapPixels = 4;
constexpr const char* kTitle = "Certainty: cost above the estimate's, log scale";

constexpr Pen kCurvePen{PenStyle::Solid, 1, kBlack};
constexpr Pen kBaselinePen{PenStyle::Dot, 1, {128, 128, 128}};

Rgb Mix(Rgb a, Rgb b, double t) {
    const auto c = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {c(a.R, b.R), c(a.G, b.G), c(a.B, b.B)};
}

/** 0 at the cost, 1 at `top` above it, logarithmic in between. */
double Height(int64_t above, int64_t top) {
    const double t = std::log1p(static_cast<double>(std::max<int64_t>(above, 0))) /
                     std::log1p(static_cast<double>(std::max<int64_t>(top, 1)));
    return std::clamp(t, 0.0, 1.0);
}

/** The strip's mapping of positions to pixel columns, as the results picture maps samples. */
struct Columns {
    TimeAxis Time;
    double Scale;
    // Floor comes before the conversion so that positions just left of the edge stay out of column
    // 0: -0.5 becomes -1, where plain truncation would give 0.
    int Column(int64_t p) const { return TruncToInt(std::floor(Time.OrgX + static_cast<double>(kMargin + p) * Scale)); }
    double Pixel(int64_t x) const { return Time.OrgX + static_cast<double>(x) * Scale; }
};

/**
 * The profile from `lo` to `hi` as a polyline broken at entries without a value; the entries of one
 * pixel column beyond two become one vertical line over their span, reached from the column before.
 */
void Curve(Surface& surface, const std::vector<int64_t>& profile, int64_t cost, int64_t top, int64_t lo, int64_t hi,
           int bottom, int height, const Columns& columns) {
    // Not to be called for an entry equal to kNoValue, which is a marker and not a cost; the loops
    // below test for it first.
    const auto y = [&](int64_t p) {
        return bottom + TruncToInt(std::lround(Height(profile[static_cast<std::size_t>(p)] - cost, top) * height));
    };
    const auto x = [](int64_t p) { return SaturateToInt(kMargin + p); };
    bool down = false;
    for (int64_t i = lo; i <= hi;) {
        if (profile[static_cast<std::size_t>(i)] == kNoValue) {
            down = false;
            ++i;
            continue;
        }
        // The entries with a value that share i's column.
        const int column = columns.Column(i);
        int64_t j = i;
        int low = y(i);
        int high = low;
        while (j < hi && profile[static_cast<std::size_t>(j + 1)] != kNoValue && columns.Column(j + 1) == column) {
            ++j;
            low = std::min(low, y(j));
            high = std::max(high, y(j));
        }
        // After a gap the pen is moved without drawing, so the curve does not bridge entries that
        // have no value.
        if (!down) {
            surface.MoveTo(x(i), y(i));
            down = true;
        } else {
            surface.LineTo(x(i), y(i));
        }
        // With heights 5, 9, 2, 7, 6 in one column, the line arrives at 5, a vertical runs from 2
        // to 9, and the pen is then set to 6, so the next column is joined from the last entry and
        // not from the top of the vertical.
        if (j - i + 1 > 2) {
            surface.MoveTo(x(i), low);
            surface.LineTo(x(i), high);
            surface.MoveTo(x(j), y(j));
        } else if (j > i) {
            surface.LineTo(x(j), y(j));
        }
        i = j + 1;
    }
}

void Labels(Surface& surface, const CompletedRun& run, int64_t top, int y, const Columns& columns, int width) {
    const SeriesSignal& est = run.Task.Estimation;
    const std::vector<int64_t>& margins = run.Certainty->Margins;
    double previousRight = -std::numeric_limits<double>::infinity();
    const Rgb original = surface.SelectTextColor(kBlack);
    // Positions are counted from 1 here but margins from 0, hence f - 1 below.
    for (int64_t f = 1; f <= est.FragCount && f < static_cast<int64_t>(est.Pos.size()); ++f) {
        const int32_t pos = est.Pos[static_cast<std::size_t>(f)];
        const int x = SaturateToInt(int64_t{kMargin} + pos - kLabelShift);
        const double left = columns.Pixel(x);
        if (left > width) {
            break;  // positions ascend: every later label lies further right
        }
        // The comparison is with the last label drawn, in pixels: after one ending at 130, the
        // next must start at 134 or later. Skipped labels leave previousRight alone, so a crowded
        // stretch still shows some of its numbers.
        if (left < previousRight + kLabelGapPixels) {
            continue;
        }
        const std::string text = std::to_string(pos);
        const double right = left + surface.TextWidth(text);
        // A label wholly left of the picture must not count as drawn, or it could crowd out the
        // first visible one.
        if (right < 0) {
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(f - 1);
        surface.SelectTextColor(MarginColor(i < margins.size() ? margins[i] : kNoValue, top));
        surface.TextOut(x, y, text);
        previousRight = right;
    }
    surface.SelectTextColor(original);
}

}  // namespace

Rgb MarginColor(int64_t margin, int64_t top) {
    if (margin == kNoValue) {
        return kSureColor;
    }
    // The scale is split at its middle into two blends. With a top of 99, a margin of 9 gives t =
    // 0.5 and kHalfSureColor; t = 0.25 gives {200, 60, 0}, midway between the first two colours.
    const double t = Height(margin, top);
    return t < 0.5 ? Mix(kUnsureColor, kHalfSureColor, 2 * t) : Mix(kHalfSureColor, kSureColor, 2 * t - 1);
}

int64_t ProfileTop(const Certainty& certainty, int64_t cost) {
    int64_t top = 1;
    for (const int64_t v : certainty.Profile) {
        // The marker is skipped so that it cannot set the scale. With cost 500 and entries 500,
        // 530 and 650 the top is 150; a profile without values keeps 1.
        if (v != kNoValue) {
            top = std::max(top, v - cost);
        }
    }
    return top;
}

void PaintCertaintyStrip(Surface& surface, const CompletedRun& run, SampleRange visible) {
    surface.FillClient(kWhite);
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    const TimeAxis time = TimeAxisOf(visible, w);
    const Columns axis{time, static_cast<double>(std::max(w, 0)) / time.WindowW};
    // Vertically one unit is one pixel, with 0 at the bottom edge, so the text height can be used
    // directly as a logical distance.
    surface.SetMapping(axis.Time.WindowW, std::max(h, 1), w, -h, axis.Time.OrgX, h);
    surface.SetTransparentBackground();
    const int rowHeight = surface.TextHeight() + kRowGap;
    const int titleX = SaturateToInt(visible.First + kTitleX);
    std::string title = kTitle;
    if (!run.CertaintyNote.empty()) {
        title += "; " + run.CertaintyNote;
    }
    surface.TextOut(titleX, h - kRowGap, title);
    // The title, with any note, is already drawn at this point, so a run without certainty still
    // shows why.
    if (!run.Certainty || !run.Cost) {
        return;
    }
    const std::vector<int64_t>& profile = run.Certainty->Profile;
    const int64_t cost = *run.Cost;
    const int64_t top = ProfileTop(*run.Certainty, cost);
    Labels(surface, run, top, h - kRowGap - rowHeight, axis, w);
    // With a text height of 16 a row takes 18: in a strip 100 high the title starts at 98, the
    // labels at 80, and the curve has 3 to 62.
    const int curveTop = h - kRowGap - 2 * rowHeight;
    if (curveTop - kCurveBottom < 2 || profile.empty()) {
        return;
    }
    const int64_t last = static_cast<int64_t>(profile.size()) - 1;
    const Pen original = surface.SelectPen(kBaselinePen);
    surface.MoveTo(kMargin, kCurveBottom);
    surface.LineTo(SaturateToInt(kMargin + last), kCurveBottom);
    surface.SelectPen(kCurvePen);
    // One column beyond either edge, so the curve leaves the picture rather than stopping short of it.
    const int64_t lo = std::clamp<int64_t>(visible.First - kMargin - 2, 0, last);
    // Curve indexes the profile unchecked, so both ends are clamped to it; the early return for an
    // empty profile keeps last from being -1.
    const int64_t hi = std::clamp<int64_t>(visible.Last + kMargin + 2, 0, last);
    Curve(surface, profile, cost, top, lo, hi, kCurveBottom, curveTop - kCurveBottom, axis);
    surface.SelectPen(original);
}

std::string CountMarginText(const Certainty& certainty, int32_t estimated, int64_t cost) {
    std::string text = "Count " + std::to_string(estimated) + ";";
    bool any = false;
    for (const CountCost& count : certainty.CostByCount) {
        if (count.Fragments == estimated - 1 || count.Fragments == estimated + 1) {
            const int64_t above = count.Cost - cost;
            // A negative difference brings its own minus sign, so a plus is added just for zero
            // and above: 1500 against a cost of 1200 reads "+300".
            text += std::string(any ? ", " : " ") + std::to_string(count.Fragments) + " costs " +
                    (above >= 0 ? "+" : "") + std::to_string(above);
            any = true;
        }
    }
    return any ? text : text + " no other count";
}

}  // namespace quorvane
