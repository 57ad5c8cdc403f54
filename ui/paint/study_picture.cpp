/*
 * Draws a study's summary as panels of curves against the noise level, in logical units with y
 * growing upward. PaintStudyCurves sets the mapping first, then draws the frames and the title,
 * and last the labels and curves of each shown panel. StudyPointAt is where a level becomes a
 * point, and the drawing goes through it too, so a point looked up from outside matches the one on
 * the picture. Nothing is stored between calls: the value axis, the noise span and the shift
 * between the two counts are worked out from the summary each time.
 */
#include "ui/paint/study_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "io/numbers.h"

namespace quorvane {
namespace {

constexpr Rgb kKnownColor{0, 0, 255};
constexpr Rgb kUnknownColor{200, 0, 0};
constexpr Rgb kGridColor{190, 190, 190};
constexpr int kCap = 6;          // half the width of an error bar's ends
constexpr int kMarker = 7;       // half the size of a point's marker
constexpr int kCountOffset = 6;  // how far the two counts of one level sit from its x
constexpr int kLabelLine = 30;   // logical height of a line of text
constexpr int kMargin = 8;       // labels keep this far from the picture's edges

// Ties a curve to its place and heading. The frame's numbers are in the order left, right, bottom,
// top.
struct PanelInfo {
    StudyCurve Curve;
    StudyPanelFrame Frame;
    const char* Title;
};

// Two columns of two panels under the title band; each panel leaves room left of it for its value
// labels and under it for the noise and NSR labels.
constexpr PanelInfo kPanels[] = {
    {StudyCurve::Recall, {90, 470, 590, 870}, "Recall (mean, 95% interval)"},
    {StudyCurve::ExactRate, {590, 970, 590, 870}, "Exact rate (exact / true count, mean)"},
    {StudyCurve::PositionError, {90, 470, 110, 390}, "Position error (samples, mean)"},
    {StudyCurve::Recovered, {590, 970, 110, 390}, "Recovered (fraction, 95% Wilson interval)"},
    {StudyCurve::LetterErrorRate, {90, 470, -370, -90}, "Letter error rate (word errors / L, mean)"},
    {StudyCurve::WordsRight, {590, 970, -370, -90}, "Words right (fraction, 95% Wilson interval)"},
};

// The one test for whether a panel exists in this picture; drawing and point lookup both use it,
// so a hidden panel has no points either.
bool Shown(const StudySummary& summary, StudyCurve curve) {
    return summary.WithWord || (curve != StudyCurve::LetterErrorRate && curve != StudyCurve::WordsRight);
}

const PanelInfo& PanelOf(StudyCurve curve) {
    for (const PanelInfo& panel : kPanels) {
        if (panel.Curve == curve) return panel;
    }
    // Each curve of the enum has a row in kPanels, so this is reached only by a value outside it.
    return kPanels[0];
}

// One shape for means and fractions alike, so the drawing code need not know which a curve holds.
// Each part may be missing.
struct Value {
    std::optional<double> Mean;
    std::optional<double> Low;
    std::optional<double> High;
};

// For the two curves that are fractions of runs or words, Fraction takes the place of the mean.
Value ValueOf(const LevelSummary& level, StudyCurve curve) {
    switch (curve) {
        case StudyCurve::Recall:
            return {level.Recall.Mean, level.Recall.Low, level.Recall.High};
        case StudyCurve::ExactRate:
            return {level.ExactRatio.Mean, level.ExactRatio.Low, level.ExactRatio.High};
        case StudyCurve::PositionError:
            return {level.PositionError.Mean, level.PositionError.Low, level.PositionError.High};
        case StudyCurve::Recovered:
            return {level.Recovered.Fraction, level.Recovered.Low, level.Recovered.High};
        case StudyCurve::LetterErrorRate:
            return {level.LetterErrorRate.Mean, level.LetterErrorRate.Low, level.LetterErrorRate.High};
        case StudyCurve::WordsRight:
            return {level.WordRight.Fraction, level.WordRight.Low, level.WordRight.High};
    }
    return {};
}

// The top of a panel's value axis: 1 for the fractions; for the position error the least of 1, 2
// or 5 times a power of ten that holds every mean and interval end.
double AxisTop(const StudySummary& summary, StudyCurve curve) {
    if (curve != StudyCurve::PositionError) return 1.0;
    double most = 0;
    for (const LevelSummary& level : summary.Levels) {
        const Value v = ValueOf(level, curve);
        for (const std::optional<double>& x : {v.Mean, v.High}) {
            // An infinite or undefined value is skipped, as it would leave the axis without a
            // usable scale.
            if (x && std::isfinite(*x)) most = std::max(most, *x);
        }
    }
    // The logarithm below needs a positive value, so a study whose errors are all zero gets an
    // axis up to 1.
    if (most <= 0) return 1.0;
    // With a largest value of 37 the power is 10; steps 10 and 20 are too low and 50 is taken.
    // With 0.3 the power is 0.1 and the top becomes 0.5.
    double top = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        if (top * step >= most) return top * step;
    }
    // Reached only if rounding in the power leaves even ten times it below the largest value.
    return top * 10;
}

struct Span {
    int32_t Lo = 0;
    int32_t Hi = 0;
};

// Needs at least one level, since it starts from the first. StudyPointAt checks the entry before
// calling it, and PaintStudyCurves returns early on an empty summary.
Span NoiseSpan(const StudySummary& summary) {
    Span span{summary.Levels.front().Noise, summary.Levels.front().Noise};
    for (const LevelSummary& level : summary.Levels) {
        span.Lo = std::min(span.Lo, level.Noise);
        span.Hi = std::max(span.Hi, level.Noise);
    }
    return span;
}

// The x of a noise level in a panel, kept clear of the frame's sides by the counts' offset.
int XOf(const StudyPanelFrame& frame, const Span& span, int32_t noise) {
    const int left = frame.Left + 2 * kCountOffset;
    const int right = frame.Right - 2 * kCountOffset;
    // A single noise level has no span to divide by, so it goes in the middle.
    if (span.Hi == span.Lo) return (left + right) / 2;
    // The differences are taken in double, so noise levels far apart cannot overflow 32 bits. In a
    // frame from 90 to 470 the usable range is 102 to 458, and noise 25 of 0 to 100 lands at 102 +
    // 89 = 191.
    const double f = (static_cast<double>(noise) - span.Lo) / (static_cast<double>(span.Hi) - span.Lo);
    return left + static_cast<int>(std::lround(f * (right - left)));
}

int YOf(const StudyPanelFrame& frame, double value, double top) {
    // Values beyond the axis are drawn on its edge rather than outside the panel. The value must
    // be finite, which the callers check. With bottom 590 and top 870, half the axis is 730.
    const double v = std::clamp(value / top, 0.0, 1.0);
    return frame.Bottom + static_cast<int>(std::lround(v * (frame.Top - frame.Bottom)));
}

// Looks at the whole summary, not at one noise level, so a curve is shifted by the same amount
// along its length.
bool HasBothCounts(const StudySummary& summary) {
    const auto has = [&](bool known) {
        return std::any_of(summary.Levels.begin(), summary.Levels.end(),
                           [&](const LevelSummary& l) { return l.Known == known; });
    };
    return has(true) && has(false);
}

int CountOffset(const StudySummary& summary, bool known) {
    // With one count only there is nothing to keep apart, and the points sit exactly over their
    // noise labels.
    if (!HasBothCounts(summary)) return 0;
    return known ? -kCountOffset : kCountOffset;
}

// Logical units a text of `text` takes across, from the surface's pixels.
int LogicalWidth(const Surface& surface, const std::string& text) {
    const int w = std::max(1, surface.ClientWidth());
    // The picture is 1000 units wide at any pixel width, so a text of 60 pixels on a 500 pixel
    // surface takes 120 units.
    return static_cast<int>(std::lround(static_cast<double>(surface.TextWidth(text)) * kStudyLogicalSize / w));
}

// Where TextInside puts `text` centred on x: its left edge, kept inside the picture.
int LeftOfText(const Surface& surface, int x, const std::string& text) {
    const int width = LogicalWidth(surface, text);
    // The inner maximum keeps the upper bound from falling below the lower one, which clamp
    // requires. A text wider than the picture therefore starts at the left margin and runs out on
    // the right.
    return std::clamp(x - width / 2, kMargin, std::max(kMargin, kStudyLogicalSize - kMargin - width));
}

// Writes `text` centred on x where it fits, moved in so it stays inside the picture.
void TextInside(Surface& surface, int x, int y, const std::string& text) {
    surface.TextOut(LeftOfText(surface, x, text), y, text);
}

void DrawFrame(Surface& surface, const PanelInfo& panel, double top) {
    const StudyPanelFrame& f = panel.Frame;
    // The grid goes first, so the solid frame covers the ends of its dotted lines.
    surface.SelectPen({PenStyle::Dot, 1, kGridColor});
    for (const double v : {0.25, 0.5, 0.75}) {
        surface.MoveTo(f.Left, YOf(f, v * top, top));
        surface.LineTo(f.Right, YOf(f, v * top, top));
    }
    surface.SelectPen({PenStyle::Solid, 1, kBlack});
    surface.MoveTo(f.Left, f.Bottom);
    surface.LineTo(f.Right, f.Bottom);
    surface.LineTo(f.Right, f.Top);
    surface.LineTo(f.Left, f.Top);
    surface.LineTo(f.Left, f.Bottom);
    for (const double v : {0.0, 0.5, 1.0}) {
        // A top of 1 is written with one decimal, as 0.0, 0.5 and 1.0; other tops are scaled, so a
        // top of 50 labels its middle with 25.
        const std::string label = top == 1.0 ? FormatFixed(v, 1) : FormatGeneral(v * top, 4);
        const int width = LogicalWidth(surface, label);
        // Labels end 10 units left of the frame, or start at the margin when too long. Half a line
        // is added because y grows upward and the text hangs down from its point.
        surface.TextOut(std::max(kMargin, f.Left - 10 - width), YOf(f, v * top, top) + kLabelLine / 2, label);
    }
    const int titleWidth = LogicalWidth(surface, panel.Title);
    // The title lines up with the frame's left side, but moves left when it would otherwise cross
    // the right margin.
    surface.TextOut(std::max(kMargin, std::min(f.Left, kStudyLogicalSize - kMargin - titleWidth)),
                    f.Top + kLabelLine + 5, panel.Title);
}

// The noise levels under a panel, and their mean NSR under them: left to right, a level is labelled
// when both its labels clear the last ones written, so labels never overlap however levels crowd.
void DrawNoiseLabels(Surface& surface, const StudySummary& summary, const Span& span, const StudyPanelFrame& f) {
    std::vector<const LevelSummary*> levels;
    for (const LevelSummary& level : summary.Levels) {
        // A noise level can be listed once for each count, but gets one label; the first entry
        // listed supplies the NSR written under it.
        const auto same = [&](const LevelSummary* l) { return l->Noise == level.Noise; };
        if (std::none_of(levels.begin(), levels.end(), same)) levels.push_back(&level);
    }
    std::stable_sort(levels.begin(), levels.end(),
                     [](const LevelSummary* a, const LevelSummary* b) { return a->Noise < b->Noise; });
    constexpr int kGap = 12;
    // Starts left of any label's possible place, so the first level is labelled.
    int clear = -kStudyLogicalSize;
    for (const LevelSummary* level : levels) {
        const int x = XOf(f, span, level->Noise);
        const std::string noise = std::to_string(level->Noise);
        const std::string nsr = level->Nsr ? "NSR " + FormatGeneral(*level->Nsr, 3) : std::string();
        // The pair starts at the wider label's left edge. Without an NSR the full picture width
        // stands in, which never wins the minimum.
        const int left =
            std::min(LeftOfText(surface, x, noise), nsr.empty() ? kStudyLogicalSize : LeftOfText(surface, x, nsr));
        // If the last pair ended at 150, clear is 162: a pair starting at 155 is skipped and one
        // starting at 162 is written. A skipped level leaves clear as it was, so the next one is
        // measured against the last written pair.
        if (left < clear) continue;
        TextInside(surface, x, f.Bottom - 8, noise);
        int right = LeftOfText(surface, x, noise) + LogicalWidth(surface, noise);
        if (!nsr.empty()) {
            TextInside(surface, x, f.Bottom - 8 - kLabelLine, nsr);
            right = std::max(right, LeftOfText(surface, x, nsr) + LogicalWidth(surface, nsr));
        }
        clear = right + kGap;
    }
}

// Draws with whatever pen is selected, so callers pick the colour and a solid line first. The
// outline returns to its starting corner to close the shape.
void DrawMarker(Surface& surface, bool known, int x, int y) {
    if (known) {
        surface.MoveTo(x - kMarker, y - kMarker);
        surface.LineTo(x + kMarker, y - kMarker);
        surface.LineTo(x + kMarker, y + kMarker);
        surface.LineTo(x - kMarker, y + kMarker);
        surface.LineTo(x - kMarker, y - kMarker);
    } else {
        surface.MoveTo(x, y - kMarker);
        surface.LineTo(x + kMarker, y);
        surface.LineTo(x, y + kMarker);
        surface.LineTo(x - kMarker, y);
        surface.LineTo(x, y - kMarker);
    }
}

// Low and High are set together or not at all, so a bar has both its ends.
struct Placed {
    StudyPoint At;
    std::optional<StudyPoint> Low;
    std::optional<StudyPoint> High;
};

// The points of one count's curve in increasing noise; a level without a value breaks the line.
std::vector<std::optional<Placed>> CurvePoints(const StudySummary& summary, bool known, StudyCurve curve) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < summary.Levels.size(); ++i) {
        if (summary.Levels[i].Known == known) order.push_back(i);
    }
    // The summary may list levels in any order, and the line must run left to right. Levels of
    // equal noise keep the order they are listed in.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return summary.Levels[a].Noise < summary.Levels[b].Noise; });
    const StudyPanelFrame& f = PanelOf(curve).Frame;
    const double top = AxisTop(summary, curve);
    std::vector<std::optional<Placed>> points;
    for (const std::size_t i : order) {
        const std::optional<StudyPoint> at = StudyPointAt(summary, i, curve);
        if (!at) {
            // The gap is kept as an empty entry, since dropping it would let DrawCurve join the
            // neighbours across it.
            points.emplace_back();
            continue;
        }
        Placed p{*at, {}, {}};
        const Value v = ValueOf(summary.Levels[i], curve);
        // An interval with a missing or infinite end gives a point without a bar. Ends outside the
        // axis are moved onto its edge by YOf.
        if (v.Low && v.High && std::isfinite(*v.Low) && std::isfinite(*v.High)) {
            p.Low = StudyPoint{at->X, YOf(f, *v.Low, top)};
            p.High = StudyPoint{at->X, YOf(f, *v.High, top)};
        }
        points.emplace_back(p);
    }
    return points;
}

// The line in the count's pen, then the markers and error bars solid and thin, so a dotted curve
// under a solid one still shows its own markers and bars beside it.
void DrawCurve(Surface& surface, const StudySummary& summary, bool known, StudyCurve curve) {
    const std::vector<std::optional<Placed>> points = CurvePoints(summary, known, curve);
    const Rgb color = known ? kKnownColor : kUnknownColor;
    surface.SelectPen({known ? PenStyle::Solid : PenStyle::Dot, 2, color});
    // True while the surface's position is the last point drawn. For points A, B, a gap and D it
    // moves to A, draws to B, lifts, then moves to D, which shows by its marker alone.
    bool open = false;
    for (const std::optional<Placed>& p : points) {
        if (!p) {
            open = false;
            continue;
        }
        if (open) {
            surface.LineTo(p->At.X, p->At.Y);
        } else {
            surface.MoveTo(p->At.X, p->At.Y);
            open = true;
        }
    }
    // The pen changes only after the whole line is done, since line and markers need different
    // styles.
    surface.SelectPen({PenStyle::Solid, 1, color});
    for (const std::optional<Placed>& p : points) {
        if (!p) continue;
        DrawMarker(surface, known, p->At.X, p->At.Y);
        if (!p->Low || !p->High) continue;
        const int x = p->At.X;
        surface.MoveTo(x, p->Low->Y);
        surface.LineTo(x, p->High->Y);
        for (const int y : {p->Low->Y, p->High->Y}) {
            surface.MoveTo(x - kCap, y);
            surface.LineTo(x + kCap, y);
        }
    }
}

// How many noise levels the summary lists (each with one entry per count).
int64_t NoiseLevels(const StudySummary& summary) {
    // Known and unknown entries of the same noise count once here, because the trials asked for
    // are per noise level.
    std::vector<int32_t> seen;
    for (const LevelSummary& level : summary.Levels) {
        if (std::find(seen.begin(), seen.end(), level.Noise) == seen.end()) seen.push_back(level.Noise);
    }
    return static_cast<int64_t>(seen.size());
}

// "Trials 50 per level", as the study asks them; a study not whole says how far it got.
std::string TrialsText(const StudySummary& summary) {
    // Without an asked number there is no total to compare with, so only the trials done are
    // named.
    if (summary.TrialsPerLevel <= 0) return "Trials " + std::to_string(summary.TrialsDone);
    std::string text = "Trials " + std::to_string(summary.TrialsPerLevel) + " per level";
    // With 50 trials per level, 4 noise levels and 120 trials done this writes "Trials 50 per
    // level, 120 of 200 done".
    const int64_t total = summary.TrialsPerLevel * NoiseLevels(summary);
    if (summary.TrialsDone < total) {
        text += ", " + std::to_string(summary.TrialsDone) + " of " + std::to_string(total) + " done";
    }
    return text;
}

void DrawTitleAndLegend(Surface& surface, const StudySummary& summary) {
    std::string title = TrialsText(summary);
    if (summary.Tolerance > 0) title += ", tolerance " + std::to_string(summary.Tolerance) + " samples";
    surface.TextOut(kMargin + 2, kStudyLogicalSize - 10, title);
    int y = kStudyLogicalSize - 10;
    for (const bool known : {true, false}) {
        const bool present = std::any_of(summary.Levels.begin(), summary.Levels.end(),
                                         [&](const LevelSummary& l) { return l.Known == known; });
        // Skipping before y moves lets a lone count take the top line, beside the title.
        if (!present) continue;
        const char* label = known ? "count known" : "count unknown";
        // The 90 units hold a 60 unit sample line, a 15 unit gap before the label and 15 units to
        // spare before the margin.
        const int x = kStudyLogicalSize - kMargin - LogicalWidth(surface, label) - 90;
        surface.SelectPen({known ? PenStyle::Solid : PenStyle::Dot, 2, known ? kKnownColor : kUnknownColor});
        surface.MoveTo(x, y - kLabelLine / 2);
        surface.LineTo(x + 60, y - kLabelLine / 2);
        // The sample marker gets the thin solid pen, as on the curves, even when the sample line
        // is dotted.
        surface.SelectPen({PenStyle::Solid, 1, known ? kKnownColor : kUnknownColor});
        DrawMarker(surface, known, x + 30, y - kLabelLine / 2);
        surface.TextOut(x + 75, y, label);
        y -= kLabelLine;
    }
    surface.SelectPen({});
}

}  // namespace

StudyPanelFrame StudyPanelOf(StudyCurve curve) {
    return PanelOf(curve).Frame;
}

int StudyPictureBottom(const StudySummary& summary) {
    return summary.WithWord ? kStudyWordRowBottom : 0;
}

// The same mapping that PaintStudyCurves sets, but in fractions of a pixel. Without the word row,
// the point (500, 590) in a picture of 800 x 600 is at pixel (400, 246).
std::pair<double, double> StudyPixelOf(const StudySummary& summary, int x, int y, int width, int height) {
    const double bottom = StudyPictureBottom(summary);
    const double span = kStudyLogicalSize - bottom;
    return {x * static_cast<double>(width) / kStudyLogicalSize, height - (y - bottom) * height / span};
}

std::optional<StudyPoint> StudyPointAt(const StudySummary& summary, std::size_t entry, StudyCurve curve) {
    // An entry past the end is refused before anything reads the levels, so an empty summary is
    // allowed here.
    if (entry >= summary.Levels.size() || !Shown(summary, curve)) return std::nullopt;
    const LevelSummary& level = summary.Levels[entry];
    const Value v = ValueOf(level, curve);
    if (!v.Mean || !std::isfinite(*v.Mean)) return std::nullopt;
    const StudyPanelFrame& f = PanelOf(curve).Frame;
    // The span covers both counts, so the same noise has the same base position on either curve.
    const int x = XOf(f, NoiseSpan(summary), level.Noise) + CountOffset(summary, level.Known);
    return StudyPoint{x, YOf(f, *v.Mean, AxisTop(summary, curve))};
}

void PaintStudyCurves(Surface& surface, const StudySummary& summary) {
    surface.FillClient(kWhite);
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    const int bottom = StudyPictureBottom(summary);
    const int span = kStudyLogicalSize - bottom;
    // The negative height turns y upward, and the origin is placed so that the lowest logical y
    // meets the client's bottom. With the word row and 740 pixels the origin is 740 - 480 * 740 /
    // 1480 = 500, which puts y -480 at pixel 740. The product is taken in 64 bits to hold large
    // heights.
    surface.SetMapping(kStudyLogicalSize, span, w, -h, 0,
                       static_cast<int>(h + static_cast<int64_t>(bottom) * h / span));
    surface.SetTransparentBackground();
    for (const PanelInfo& panel : kPanels) {
        if (Shown(summary, panel.Curve)) DrawFrame(surface, panel, AxisTop(summary, panel.Curve));
    }
    DrawTitleAndLegend(surface, summary);
    // Frames and title are already drawn, so a study without results shows empty panels.
    if (summary.Levels.empty()) return;
    const Span noise = NoiseSpan(summary);
    for (const PanelInfo& panel : kPanels) {
        if (!Shown(summary, panel.Curve)) continue;
        DrawNoiseLabels(surface, summary, noise, panel.Frame);
        // The unknown count comes second, so its dotted line lies over the solid one where they
        // cross.
        for (const bool known : {true, false}) {
            DrawCurve(surface, summary, known, panel.Curve);
        }
    }
    // Back to the default pen, so the last curve's colour is not left selected.
    surface.SelectPen({});
    // The axis is named once, under the lowest row shown, two lines below the frame to clear the
    // noise and NSR labels.
    const PanelInfo& lowest =
        summary.WithWord ? PanelOf(StudyCurve::LetterErrorRate) : PanelOf(StudyCurve::PositionError);
    TextInside(surface, kStudyLogicalSize / 2, lowest.Frame.Bottom - 8 - 2 * kLabelLine, "noise level");
}

}  // namespace quorvane
