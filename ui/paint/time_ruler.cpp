#include "ui/paint/time_ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

namespace {

constexpr int kMargin = 20;
constexpr int kMultiples[] = {1, 2, 5};
constexpr int kMostPowerOfTen = 18;
// Below a nanosecond a step no longer says anything a sound file could hold.
constexpr int kFewestSecondDecimals = -9;
constexpr int kRulerLines = 4;

/** What the marks count: the unit's amount in one sample, its smallest power of ten, its labels' suffix. */
struct Unit {
    double PerSample;
    int LeastPower;
    const char* Suffix;
};

/** The decimal text of q * 10^power, with exactly -power decimals when power is negative. */
std::string Decimal(int64_t q, int power) {
    if (power >= 0) {
        for (int i = 0; i < power; ++i) q *= 10;
        return std::to_string(q);
    }
    const bool negative = q < 0;
    std::string digits = std::to_string(negative ? -q : q);
    const std::size_t decimals = static_cast<std::size_t>(-power);
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
    return negative ? "-" + digits : digits;
}

/** How a picture `width` wide places samples: pixel = OrgX + (20 + sample) * Scale. */
struct Placement {
    double OrgX;
    double Scale;
    double Pixel(double sample) const { return OrgX + (kMargin + sample) * Scale; }
    double SampleAt(double pixel) const { return (pixel - OrgX) / Scale - kMargin; }
};

/**
 * The marks at multiples of (multiple * 10^power) units over samples lo..hi, or nothing when two
 * labels would come closer than the gap or none can be placed.
 */
std::vector<RulerMark> MarksOfStep(const Surface& surface, const Placement& at, const Unit& unit, double lo, double hi,
                                   int width, int from, int multiple, int power) {
    const double step = multiple * std::pow(10.0, power);
    const double stepPixels = step / unit.PerSample * at.Scale;
    const int64_t first = static_cast<int64_t>(std::ceil(lo * unit.PerSample / step - 1e-9));
    const int64_t last = static_cast<int64_t>(std::floor(hi * unit.PerSample / step + 1e-9));
    // A step so fine that two marks share a label's width cannot hold their labels.
    if (last > first && stepPixels < kRulerLabelPad + kRulerGap + surface.TextWidth("0")) return {};
    std::vector<RulerMark> marks;
    double previousRight = -1e18;
    for (int64_t j = first; j <= last; ++j) {
        const double sample = static_cast<double>(j) * step / unit.PerSample;
        const double px = std::round(at.Pixel(sample));
        if (px < from || px >= width) continue;
        std::string label = Decimal(j * multiple, power) + unit.Suffix;
        const double right = px + kRulerLabelPad + surface.TextWidth(label);
        if (right > width) continue;
        if (px < previousRight + kRulerGap) return {};
        marks.push_back({static_cast<int>(px), std::move(label)});
        previousRight = right;
    }
    return marks;
}

/** The marks of the finest step whose labels keep their gaps, over the samples of `visible` right of `from`. */
std::vector<RulerMark> Marks(const Surface& surface, SampleRange visible, int32_t n, int width, int from,
                             const Unit& unit) {
    if (n < 1 || width < 1 || !(unit.PerSample > 0)) return {};
    const TimeAxis axis = TimeAxisOf(visible, width);
    const Placement at{static_cast<double>(axis.OrgX), static_cast<double>(width) / axis.WindowW};
    const double lo = std::max(0.0, at.SampleAt(std::max(from, 0)));
    const double hi = std::min(static_cast<double>(n - 1), at.SampleAt(width - 1));
    if (lo > hi) return {};
    for (int power = unit.LeastPower; power <= kMostPowerOfTen; ++power) {
        for (const int multiple : kMultiples) {
            std::vector<RulerMark> marks =
                MarksOfStep(surface, at, unit, lo, hi, width, std::max(from, 0), multiple, power);
            if (!marks.empty()) return marks;
        }
    }
    return {};
}

void DrawMarks(Surface& surface, const std::vector<RulerMark>& marks, int lineFrom, int lineTo, int textY) {
    for (const RulerMark& mark : marks) {
        surface.MoveTo(mark.Pixel, lineFrom);
        surface.LineTo(mark.Pixel, lineTo);
        surface.TextOut(mark.Pixel + kRulerLabelPad, textY, mark.Label);
    }
}

}  // namespace

std::string SecondsAt(int64_t sample, SampleTiming timing) {
    if (timing.Rate <= 0) return {};
    const double perSecond = static_cast<double>(timing.Rate) / std::max(timing.Block, 1);
    int decimals = 0;
    while (decimals < -kFewestSecondDecimals && std::pow(10.0, decimals) < perSecond) ++decimals;
    const double q = std::round(static_cast<double>(sample) / perSecond * std::pow(10.0, decimals));
    return Decimal(static_cast<int64_t>(q), -decimals) + " s";
}

std::vector<RulerMark> SampleMarks(const Surface& surface, SampleRange visible, int32_t n, int width, int from) {
    return Marks(surface, visible, n, width, from, Unit{1.0, 0, ""});
}

std::vector<RulerMark> SecondMarks(const Surface& surface, SampleRange visible, int32_t n, int width,
                                   SampleTiming timing, int from) {
    if (timing.Rate <= 0) return {};
    const double perSample = static_cast<double>(std::max(timing.Block, 1)) / timing.Rate;
    return Marks(surface, visible, n, width, from, Unit{perSample, kFewestSecondDecimals, " s"});
}

void PaintTimeRulers(Surface& surface, SampleRange visible, int32_t n, std::optional<SampleTiming> timing,
                     int topFrom) {
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    const int line = surface.TextHeight();
    if (w < 1 || line < 1 || h < kRulerLines * line) return;
    surface.SetMapping(w, h, w, h, 0, 0);
    surface.SetTransparentBackground();
    const Pen pen = surface.SelectPen(Pen{PenStyle::Solid, 1, kRulerGrey});
    const Rgb text = surface.SelectTextColor(kRulerGrey);
    DrawMarks(surface, SampleMarks(surface, visible, n, w), h - 1, h - line, h - line);
    if (timing) DrawMarks(surface, SecondMarks(surface, visible, n, w, *timing, topFrom), 0, line - 1, 0);
    surface.SelectTextColor(text);
    surface.SelectPen(pen);
}

void PaintResultsWithRulers(Surface& surface, const SeriesTask& task, SampleRange visible, const ResultsLook& look,
                            std::optional<SampleTiming> timing, const std::vector<int32_t>* estimatedWord) {
    PaintResults(surface, task, visible, look, estimatedWord);
    if (!RoomForTimeRulers(surface)) return;
    PaintTimeRulers(surface, visible, task.N, timing, TopTitleRight(surface, visible, task.N) + kRulerGap);
}

}  // namespace quorvane
