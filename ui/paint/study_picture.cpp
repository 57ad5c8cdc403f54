#include "ui/paint/study_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "io/numbers.h"

namespace quorvane {
namespace {

constexpr Rgb kKnownColor{0, 0, 255};
constexpr Rgb kUnknownColor{200, 0, 0};
constexpr Rgb kGridColor{190, 190, 190};
constexpr int kCap = 6;          // half the width of an error bar's ends
constexpr int kMostLabels = 10;  // noise labels under a plot; with more levels every k-th one
constexpr int kLabelLine = 30;   // logical height of a line of text

struct Plot {
    StudyCurve Curve;
    int Bottom;
    int Top;
    const char* Title;
};

constexpr Plot kPlots[] = {
    {StudyCurve::Recall, kStudyRecallBottom, kStudyRecallTop, "Recall (mean, 95% interval)"},
    {StudyCurve::Recovered, kStudyRecoveredBottom, kStudyRecoveredTop, "Recovered (fraction, 95% Wilson interval)"},
};

struct Span {
    int32_t Lo = 0;
    int32_t Hi = 0;
};

Span NoiseSpan(const StudySummary& summary) {
    Span span{summary.Levels.front().Noise, summary.Levels.front().Noise};
    for (const LevelSummary& level : summary.Levels) {
        span.Lo = std::min(span.Lo, level.Noise);
        span.Hi = std::max(span.Hi, level.Noise);
    }
    return span;
}

int XOf(const Span& span, int32_t noise) {
    if (span.Hi == span.Lo) {
        return (kStudyPlotLeft + kStudyPlotRight) / 2;
    }
    const double f = (static_cast<double>(noise) - span.Lo) / (static_cast<double>(span.Hi) - span.Lo);
    return kStudyPlotLeft + static_cast<int>(std::lround(f * (kStudyPlotRight - kStudyPlotLeft)));
}

int YOf(const Plot& plot, double value) {
    const double v = std::clamp(value, 0.0, 1.0);
    return plot.Bottom + static_cast<int>(std::lround(v * (plot.Top - plot.Bottom)));
}

struct Point {
    int32_t Noise = 0;
    std::optional<double> Value;
    std::optional<double> Low;
    std::optional<double> High;
};

// The points of one count's curve, in increasing noise.
std::vector<Point> CurvePoints(const StudySummary& summary, bool known, StudyCurve curve) {
    std::vector<Point> points;
    for (const LevelSummary& level : summary.Levels) {
        if (level.Known != known) {
            continue;
        }
        if (curve == StudyCurve::Recall) {
            points.push_back({level.Noise, level.Recall.Mean, level.Recall.Low, level.Recall.High});
        } else {
            points.push_back({level.Noise, level.Recovered.Fraction, level.Recovered.Low, level.Recovered.High});
        }
    }
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.Noise < b.Noise; });
    return points;
}

void DrawFrame(Surface& surface, const Plot& plot) {
    surface.SelectPen({PenStyle::Dot, 1, kGridColor});
    for (const double v : {0.25, 0.5, 0.75}) {
        surface.MoveTo(kStudyPlotLeft, YOf(plot, v));
        surface.LineTo(kStudyPlotRight, YOf(plot, v));
    }
    surface.SelectPen({PenStyle::Solid, 1, kBlack});
    surface.MoveTo(kStudyPlotLeft, plot.Bottom);
    surface.LineTo(kStudyPlotRight, plot.Bottom);
    surface.LineTo(kStudyPlotRight, plot.Top);
    surface.LineTo(kStudyPlotLeft, plot.Top);
    surface.LineTo(kStudyPlotLeft, plot.Bottom);
    for (const double v : {0.0, 0.5, 1.0}) {
        surface.TextOut(kStudyPlotLeft - 70, YOf(plot, v) + kLabelLine / 2, FormatFixed(v, 1));
    }
    surface.TextOut(kStudyPlotLeft, plot.Top + 2 * kLabelLine, plot.Title);
}

void DrawNoiseLabels(Surface& surface, const StudySummary& summary, const Span& span, const Plot& plot) {
    std::vector<const LevelSummary*> levels;
    for (const LevelSummary& level : summary.Levels) {
        if (level.Known == summary.Levels.front().Known) {
            levels.push_back(&level);
        }
    }
    const std::size_t step = (levels.size() + kMostLabels - 1) / kMostLabels;
    for (std::size_t i = 0; i < levels.size(); i += step) {
        const int x = XOf(span, levels[i]->Noise) - 15;
        surface.TextOut(x, plot.Bottom - 8, std::to_string(levels[i]->Noise));
        if (levels[i]->Nsr) {
            surface.TextOut(x, plot.Bottom - 8 - kLabelLine, "NSR " + FormatGeneral(*levels[i]->Nsr, 3));
        }
    }
}

// The line in the count's pen, then the error bars solid and thin so dotted curves keep clear bars.
void DrawCurve(Surface& surface, bool known, const std::vector<Point>& points, const Span& span, const Plot& plot) {
    const Rgb color = known ? kKnownColor : kUnknownColor;
    surface.SelectPen({known ? PenStyle::Solid : PenStyle::Dot, 2, color});
    bool open = false;
    for (const Point& p : points) {
        if (!p.Value) {
            open = false;
            continue;
        }
        const int x = XOf(span, p.Noise);
        const int y = YOf(plot, *p.Value);
        if (open) {
            surface.LineTo(x, y);
        } else {
            surface.MoveTo(x, y);
            open = true;
        }
    }
    surface.SelectPen({PenStyle::Solid, 1, color});
    for (const Point& p : points) {
        if (!p.Value || !p.Low || !p.High) {
            continue;
        }
        const int x = XOf(span, p.Noise);
        const int low = YOf(plot, *p.Low);
        const int high = YOf(plot, *p.High);
        surface.MoveTo(x, low);
        surface.LineTo(x, high);
        surface.MoveTo(x - kCap, low);
        surface.LineTo(x + kCap, low);
        surface.MoveTo(x - kCap, high);
        surface.LineTo(x + kCap, high);
    }
}

void DrawLegend(Surface& surface, const StudySummary& summary) {
    int y = kStudyLogicalSize - 10;
    for (const bool known : {true, false}) {
        const bool present = std::any_of(summary.Levels.begin(), summary.Levels.end(),
                                         [&](const LevelSummary& l) { return l.Known == known; });
        if (!present) {
            continue;
        }
        surface.SelectPen({known ? PenStyle::Solid : PenStyle::Dot, 2, known ? kKnownColor : kUnknownColor});
        surface.MoveTo(kStudyPlotRight - 200, y - kLabelLine / 2);
        surface.LineTo(kStudyPlotRight - 140, y - kLabelLine / 2);
        surface.TextOut(kStudyPlotRight - 130, y, known ? "count known" : "count unknown");
        y -= kLabelLine;
    }
    surface.SelectPen({});
}

}  // namespace

void PaintStudyCurves(Surface& surface, const StudySummary& summary) {
    surface.FillClient(kWhite);
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    surface.SetMapping(kStudyLogicalSize, kStudyLogicalSize, w, -h, 0, h);
    surface.SetTransparentBackground();
    for (const Plot& plot : kPlots) {
        DrawFrame(surface, plot);
    }
    if (summary.Levels.empty()) {
        return;
    }
    const Span span = NoiseSpan(summary);
    for (const Plot& plot : kPlots) {
        DrawNoiseLabels(surface, summary, span, plot);
        for (const bool known : {true, false}) {
            DrawCurve(surface, known, CurvePoints(summary, known, plot.Curve), span, plot);
        }
    }
    surface.SelectPen({});
    surface.TextOut(kStudyPlotLeft, kStudyRecoveredBottom - 8 - 2 * kLabelLine, "noise level");
    DrawLegend(surface, summary);
}

}  // namespace quorvane
