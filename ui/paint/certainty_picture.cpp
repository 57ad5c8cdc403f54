/*
 * Draws the strip that shows how sure a run's result is, and supplies the texts and colours that
 * go with it. PaintCertaintyStrip sets one mapping, then draws from the top down: title with
 * colour key, a row of position labels, and a curve of relative likelihood with its axis. One
 * sigma from CertaintySigma feeds the title, the label colours and the curve, so they agree. Text
 * is laid out in client pixels but drawn at logical coordinates, so Columns and LogicalAt convert
 * between the two. Helpers that select a pen or text colour put the earlier one back before they
 * return.
 */
#include "ui/paint/certainty_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "algorithms/likelihood.h"
#include "algorithms/tables.h"
#include "core/numeric.h"

namespace quorvane {
namespace {

// Logical units left of the first entry: entry p lies at logical x = 20 + p.
constexpr int kMargin = 20;
// As the results' labels: a little left of the position, so the number sits roughly centred on it.
constexpr int kLabelShift = 5;
constexpr int kTitleX = 5;
constexpr int kRowGap = 2;
constexpr int kCurveBottom = 3;
constexpr int kLabelGapPixels = 4;
constexpr const char* kKeyLead = "labels, likelihood beside:";
constexpr int kKeyGap = 6;
constexpr int kAxisTickPixels = 5;
constexpr int kAxisLabelPad = 3;
constexpr int kAxisRightPixels = 2;
constexpr Pen kAxisPen{PenStyle::Solid, 1, {96, 96, 96}};

constexpr Pen kCurvePen{PenStyle::Solid, 1, kBlack};
constexpr Pen kBaselinePen{PenStyle::Dot, 1, {128, 128, 128}};

// t = 0 gives `a` and t = 1 gives `b`, each channel rounded: from 0 to 255 at t = 0.5 gives 128.
// Callers keep t within 0..1, since a value outside would run past the two colours.
Rgb Mix(Rgb a, Rgb b, double t) {
    const auto c = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {c(a.R, b.R), c(a.G, b.G), c(a.B, b.B)};
}

/** 0 at the cost, 1 at `top` above it, logarithmic in between. */
double Height(int64_t above, int64_t top) {
    // Raising `top` to at least 1 keeps the divisor above zero, and a negative `above` counts as
    // 0. With top = 99, above = 9 gives log 10 / log 100 = 0.5.
    const double t = std::log1p(static_cast<double>(std::max<int64_t>(above, 0))) /
                     std::log1p(static_cast<double>(std::max<int64_t>(top, 1)));
    return std::clamp(t, 0.0, 1.0);
}

/** The strip's mapping of positions to pixel columns, as the results picture maps samples. */
struct Columns {
    TimeAxis Time;
    double Scale;
    int64_t Column(int64_t p) const {
        // Takes a profile entry and adds the margin itself, whereas Pixel takes a logical x that
        // already includes it.
        return static_cast<int64_t>(std::floor(Time.OrgX + static_cast<double>(kMargin + p) * Scale));
    }
    double Pixel(int64_t x) const { return Time.OrgX + static_cast<double>(x) * Scale; }
    /** The last entry in p..limit whose column is p's; columns never decrease along the profile. */
    int64_t ColumnEnd(int64_t p, int64_t limit) const {
        const int64_t column = Column(p);
        // The inverse mapping jumps near the column's end, so a long profile isn't walked entry by
        // entry; the loops below then correct by the few entries that rounding may leave. With
        // Scale 0.5, OrgX 0 and p = 0, the column is 10, the jump lands on entry 2 in column 11,
        // and one step back gives 1. A zero Scale puts everything in one column, so the answer is
        // `limit`.
        const double next = Scale > 0 ? std::floor((static_cast<double>(column + 1) - Time.OrgX) / Scale) : 4e18;
        int64_t q = std::clamp<int64_t>(static_cast<int64_t>(std::clamp(next, -4e18, 4e18)) - kMargin, p, limit);
        while (q < limit && Column(q + 1) == column) ++q;
        while (q > p && Column(q) != column) --q;
        return q;
    }
};

/** Where the curve lies: likelihood 0 at Bottom, 1 at Bottom + Height. */
struct Rise {
    int Bottom;
    int Height;
    double Sigma;
    int64_t Cost;
    int At(int64_t entry) const {
        // The no-value mark must pass through unchanged; subtracting the cost would turn it into
        // an ordinary number.
        const int64_t above = entry == kNoValue ? kNoValue : entry - Cost;
        return Bottom + TruncToInt(std::lround(RelativeLikelihood(above, Sigma) * Height));
    }
};

/**
 * The likelihood of the profile from `lo` to `hi` as a polyline broken at entries without a value.
 * The entries of one pixel column beyond two become one vertical line over their span, its ends
 * read from the profile's block extremes when the figures carry them: the likelihood falls as the
 * cost rises, so the column's dearest entry gives its lowest point and its cheapest the highest.
 */
void Curve(Surface& surface, const Certainty& certainty, const Rise& rise, int64_t lo, int64_t hi,
           const Columns& columns) {
    const std::vector<int64_t>& profile = certainty.Profile;
    // The block extremes are used only if they fit this very profile; otherwise each crowded
    // column is scanned below.
    const ProfileExtremes* summary =
        certainty.Summary && certainty.Summary->Fits(profile) ? certainty.Summary.get() : nullptr;
    const auto entry = [&](int64_t p) { return profile[static_cast<std::size_t>(p)]; };
    const auto x = [](int64_t p) { return SaturateToInt(kMargin + p); };
    // True while the pen stands on the curve. Clearing it makes the next point start a new line
    // instead of bridging a gap.
    bool down = false;
    const auto to = [&](int64_t p, int y) {
        if (down) {
            surface.LineTo(x(p), y);
        } else {
            surface.MoveTo(x(p), y);
            down = true;
        }
    };
    for (int64_t i = lo; i <= hi;) {
        const int64_t j = columns.ColumnEnd(i, hi);
        if (j - i + 1 <= 2) {
            for (int64_t k = i; k <= j; ++k) {
                if (entry(k) == kNoValue) {
                    down = false;
                } else {
                    to(k, rise.At(entry(k)));
                }
            }
        } else {
            // Lowest and highest cost in the column; both stay kNoValue when no entry there has a
            // value.
            std::pair<int64_t, int64_t> span{kNoValue, kNoValue};
            if (summary != nullptr) {
                span = summary->MinMax(profile, static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            } else {
                for (int64_t k = i; k <= j; ++k) {
                    if (entry(k) == kNoValue) continue;
                    span.first = span.first == kNoValue ? entry(k) : std::min(span.first, entry(k));
                    span.second = span.second == kNoValue ? entry(k) : std::max(span.second, entry(k));
                }
            }
            if (span.first == kNoValue) {
                down = false;
            } else {
                // Joins the curve to this column at its first entry, or at its lowest point if
                // that entry has no value, before the vertical line is drawn.
                to(i, rise.At(entry(i) == kNoValue ? span.second : entry(i)));
                surface.MoveTo(x(i), rise.At(span.second));
                surface.LineTo(x(i), rise.At(span.first));
                if (entry(j) == kNoValue) {
                    down = false;
                } else {
                    // Leaves the pen at the column's last entry, so the line into the next column
                    // starts from the true value and not from the top of the vertical line.
                    surface.MoveTo(x(j), rise.At(entry(j)));
                }
            }
        }
        i = j + 1;
    }
}

void Labels(Surface& surface, const CompletedRun& run, double sigma, int y, const Columns& columns, int width) {
    const SeriesSignal& est = run.Task.Estimation;
    const std::vector<int64_t>& margins = run.Certainty->Margins;
    // Minus infinity lets the first label pass the gap test.
    double previousRight = -std::numeric_limits<double>::infinity();
    const Rgb original = surface.SelectTextColor(kBlack);
    for (int64_t f = 1; f <= est.FragCount && f < static_cast<int64_t>(est.Pos.size()); ++f) {
        const int32_t pos = est.Pos[static_cast<std::size_t>(f)];
        const int x = SaturateToInt(int64_t{kMargin} + pos - kLabelShift);
        const double left = columns.Pixel(x);
        if (left > width) {
            break;  // positions ascend: every later label lies further right
        }
        // A label too close to the last one drawn is dropped, so when zoomed out the earlier of
        // two crowded labels wins.
        if (left < previousRight + kLabelGapPixels) {
            continue;
        }
        const std::string text = std::to_string(pos);
        const double right = left + surface.TextWidth(text);
        if (right < 0) {
            continue;
        }
        // Pos is read from index 1 but Margins from index 0, so fragment f has margin f - 1. A
        // fragment beyond the margins counts as having no value.
        const std::size_t i = static_cast<std::size_t>(f - 1);
        surface.SelectTextColor(LikelihoodColor(RelativeLikelihood(i < margins.size() ? margins[i] : kNoValue, sigma)));
        surface.TextOut(x, y, text);
        previousRight = right;
    }
    surface.SelectTextColor(original);
}

/** Logical x at client pixel `px` under the strip's mapping. */
int LogicalAt(const Columns& columns, double px) {
    // Undoes Columns::Pixel, rounding down. The clamp keeps the result within 32 bits when a tiny
    // Scale makes the quotient huge.
    const double x = columns.Scale > 0 ? std::floor((px - columns.Time.OrgX) / columns.Scale) : 0;
    return TruncToInt(std::clamp(x, -2e9, 2e9));
}

/**
 * The key to the labels' colours at the right end of the title row, when it fits right of the
 * title: "labels: likelihood beside" and 0, 0.5 and 1 each in its colour.
 */
void Key(Surface& surface, const Columns& columns, int width, int y, double titleRight) {
    const std::pair<const char*, double> marks[] = {{"0", 0.0}, {"0.5", 0.5}, {"1", 1.0}};
    const std::string lead = kKeyLead;
    int total = surface.TextWidth(lead);
    for (const auto& [text, l] : marks) total += kKeyGap + surface.TextWidth(text);
    double left = width - kAxisRightPixels - total;
    // The key is left out whole rather than cut. In a 600 pixel strip with a key of 200, it starts
    // at 398, so the title must end by 386.
    if (left < titleRight + 2 * kKeyGap) return;
    const Rgb original = surface.SelectTextColor(kBlack);
    surface.TextOut(LogicalAt(columns, left), y, lead);
    left += surface.TextWidth(lead);
    for (const auto& [text, l] : marks) {
        left += kKeyGap;
        surface.SelectTextColor(LikelihoodColor(l));
        surface.TextOut(LogicalAt(columns, left), y, text);
        left += surface.TextWidth(text);
    }
    surface.SelectTextColor(original);
}

/** The linear 0..1 axis at the right edge: ticks at 0 and 1 (and 0.5 where there is room), labels left of them. */
void Axis(Surface& surface, const Columns& columns, int width, const Rise& rise) {
    const int line = surface.TextHeight();
    struct Mark {
        const char* text;
        int y;
        int top;  // the label's top edge
    };
    // y grows upward and a label hangs down from its top edge, so "0" stands on the baseline while
    // "1" hangs from the top of the curve.
    std::vector<Mark> marks{{"0", rise.Bottom, rise.Bottom + line},
                            {"1", rise.Bottom + rise.Height, rise.Bottom + rise.Height}};
    if (rise.Height >= 3 * line)
        marks.push_back({"0.5", rise.Bottom + rise.Height / 2, rise.Bottom + rise.Height / 2 + line / 2});
    // With a text height of 15, a curve 45 high gets all three marks, one of 30 gets "0" and "1",
    // and one of 29 keeps only "0".
    if (rise.Height < 2 * line) marks.resize(1);
    const Pen original = surface.SelectPen(kAxisPen);
    const Rgb text = surface.SelectTextColor(kAxisPen.Color);
    for (const Mark& m : marks) {
        surface.MoveTo(LogicalAt(columns, width - kAxisTickPixels), m.y);
        surface.LineTo(LogicalAt(columns, width), m.y);
        const double left = width - kAxisTickPixels - kAxisLabelPad - surface.TextWidth(m.text);
        surface.TextOut(LogicalAt(columns, left), m.top, m.text);
    }
    surface.SelectTextColor(text);
    surface.SelectPen(original);
}

}  // namespace

// The larger the margin, the surer the colour, on the logarithmic scale of Height. A margin
// without a value counts as sure.
Rgb MarginColor(int64_t margin, int64_t top) {
    if (margin == kNoValue) {
        return kSureColor;
    }
    const double t = Height(margin, top);
    return t < 0.5 ? Mix(kUnsureColor, kHalfSureColor, 2 * t) : Mix(kHalfSureColor, kSureColor, 2 * t - 1);
}

// The largest excess over `cost` among entries that have a value; never below 1, even for an empty
// profile.
int64_t ProfileTop(const Certainty& certainty, int64_t cost) {
    int64_t top = 1;
    for (const int64_t v : certainty.Profile) {
        if (v != kNoValue) {
            top = std::max(top, v - cost);
        }
    }
    return top;
}

// A run with a seed uses its noise level, with negatives taken as 0. Otherwise the residual noise
// stored with the certainty is preferred, and it is worked out from the task only when none is
// stored.
double CertaintySigma(const CompletedRun& run) {
    if (run.Seed) return std::max(run.Task.NoiseLevel, 0);
    if (run.Certainty && run.Certainty->ResidualNoise) return *run.Certainty->ResidualNoise;
    return ResidualSigma(run.Task);
}

std::string CertaintyTitle(const CompletedRun& run) {
    std::string title = "Certainty: relative likelihood exp(\u2212\u0394/2\u03c3\u00b2), \u03c3 = ";
    if (run.Seed) {
        title += std::to_string(std::max(run.Task.NoiseLevel, 0)) + ", the noise level";
    } else {
        title += SigmaText(CertaintySigma(run)) + ", from the residual";
    }
    if (!run.CertaintyNote.empty()) {
        title += "; " + run.CertaintyNote;
    }
    return title;
}

std::string SigmaText(double sigma) {
    char text[32];
    // to_chars writes no terminating zero, hence the string is built up to `end`. It ignores the
    // locale, so 12.34 gives "12.3" everywhere; a number too long for the buffer gives "?".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, sigma, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Runs opposite to MarginColor: likelihood 0 gives the sure colour and 1 the unsure one, with the
// half-sure colour at 0.5.
Rgb LikelihoodColor(double likelihood) {
    const double t = std::clamp(likelihood, 0.0, 1.0);
    return t < 0.5 ? Mix(kSureColor, kHalfSureColor, 2 * t) : Mix(kHalfSureColor, kUnsureColor, 2 * t - 1);
}

void PaintCertaintyStrip(Surface& surface, const CompletedRun& run, SampleRange visible) {
    surface.FillClient(kWhite);
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    const TimeAxis time = TimeAxisOf(visible, w);
    const Columns axis{time, static_cast<double>(std::max(w, 0)) / time.WindowW};
    // The negative height with its origin at h turns y upward from the bottom edge, one unit per
    // pixel, so rows are placed by subtracting from h.
    surface.SetMapping(axis.Time.WindowW, std::max(h, 1), w, -h, axis.Time.OrgX, h);
    surface.SetTransparentBackground();
    const int rowHeight = surface.TextHeight() + kRowGap;
    const int titleX = SaturateToInt(visible.First + kTitleX);
    const std::string title = CertaintyTitle(run);
    surface.TextOut(titleX, h - kRowGap, title);
    // Without a certainty or a cost the strip shows its title alone.
    if (!run.Certainty || !run.Cost) {
        return;
    }
    const double sigma = CertaintySigma(run);
    Key(surface, axis, w, h - kRowGap, axis.Pixel(titleX) + surface.TextWidth(title));
    const std::vector<int64_t>& profile = run.Certainty->Profile;
    Labels(surface, run, sigma, h - kRowGap - rowHeight, axis, w);
    // Two text rows lie above the curve. With h = 100 and a text height of 14, a row takes 16:
    // title at 98, labels at 82, curve top at 66.
    const int curveTop = h - kRowGap - 2 * rowHeight;
    if (curveTop - kCurveBottom < 2 || profile.empty()) {
        return;
    }
    const Rise rise{kCurveBottom, curveTop - kCurveBottom, sigma, *run.Cost};
    const int64_t last = static_cast<int64_t>(profile.size()) - 1;
    // Keeps the caller's pen for the last line; selected after the early returns, so those have
    // nothing to restore.
    const Pen original = surface.SelectPen(kBaselinePen);
    surface.MoveTo(kMargin, kCurveBottom);
    surface.LineTo(SaturateToInt(kMargin + last), kCurveBottom);
    surface.SelectPen(kCurvePen);
    // One column beyond either edge, so the curve leaves the picture rather than stopping short of it.
    const int64_t lo = std::clamp<int64_t>(visible.First - kMargin - 2, 0, last);
    const int64_t hi = std::clamp<int64_t>(visible.Last + kMargin + 2, 0, last);
    Curve(surface, *run.Certainty, rise, lo, hi, axis);
    Axis(surface, axis, w, rise);
    surface.SelectPen(original);
}

// Lists only the counts one below and one above the estimate, in the order CostByCount holds them.
// For estimate 5 at cost 100, with 4 costing 130, it gives "Count 5; 4: +30" and the likelihood in
// brackets; with neither neighbour present, "Count 5; no other count".
std::string CountMarginText(const Certainty& certainty, int32_t estimated, int64_t cost, double sigma) {
    std::string text = "Count " + std::to_string(estimated) + ";";
    bool any = false;
    for (const CountCost& count : certainty.CostByCount) {
        if (count.Fragments == estimated - 1 || count.Fragments == estimated + 1) {
            const int64_t above = count.Cost - cost;
            // Only the plus sign is added here, as to_string already writes a minus.
            text += std::string(any ? ", " : " ") + std::to_string(count.Fragments) + ": " + (above >= 0 ? "+" : "") +
                    std::to_string(above) + " (" + LikelihoodText(RelativeLikelihood(above, sigma)) + ")";
            any = true;
        }
    }
    return any ? text : text + " no other count";
}

}  // namespace quorvane
