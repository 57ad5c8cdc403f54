#include "ui/paint/results_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/sets.h"
#include "core/numeric.h"
#include "ui/paint/value_axis.h"

namespace quorvane {

namespace {

constexpr int kMargin = 20;
constexpr int kLogicalHeight = 1100;

constexpr Rgb kOddSeries{255, 255, 55};
constexpr Rgb kEvenSeries{55, 255, 255};

/** A plot that shows series: its band's bottom and top and the sequence's baseline. */
struct SeriesPlot {
    int Bottom;
    int Baseline;
    int Top;
    int LabelY;
};
constexpr SeriesPlot kUnobservablePlot{830, 950, 1080, 930};
constexpr SeriesPlot kEstimationPlot{30, 150, 280, 130};
constexpr int kObservableBaseline = 550;
// The noiseless curve is drawn once per baseline so it shows three pixels thick at any scale.
constexpr int kOverlayBaselines[] = {550, 551, 552};

constexpr int kBoxBottom = 50;
constexpr int kBoxTop = 250;
constexpr int kTickFrom = 940;
constexpr int kTickTo = 945;
// Labels start a little left of the position so the number sits roughly centred on it.
constexpr int kLabelShift = 5;
constexpr int kTitleX = 5;
constexpr double kZoomedTitlePixels = 4;
constexpr int kEstimationTitleY = 305;
constexpr const char* kUnobservableTitle = "Unobservable Sequence";
// Labels closer than this to the one before them on their row are left out.
constexpr int kLabelGapPixels = 4;
constexpr int kReadoutRightPixels = 4;
// Wider than any position's label at any font the panes use; labels further left are not measured.
constexpr double kLongestLabelPixels = 400;

/** Each plot's strip of the picture: it is clipped to it. The boundaries lie halfway between baselines. */
struct Strip {
    int Bottom;
    int Top;
};
constexpr Strip kEstimationStrip{0, 350};
constexpr Strip kObservableStrip{350, 750};
constexpr Strip kUnobservableStrip{750, kLogicalHeight};

constexpr Pen kSolidBlack{PenStyle::Solid, 1, kBlack};
constexpr Pen kSolidBlue{PenStyle::Solid, 1, kBlue};
constexpr Pen kDottedBlack{PenStyle::Dot, 1, kBlack};
constexpr Pen kEstimatedOverlay{PenStyle::Solid, 1, kEstimatedOverlayColor};
constexpr Pen kEnvelopePen{PenStyle::Solid, 1, kEnvelopeColor};
constexpr Pen kEnvelopeBluePen{PenStyle::Solid, 1, kEnvelopeBlueColor};
constexpr Pen kOverviewFrame{PenStyle::Solid, 2, {255, 140, 0}};
constexpr Rgb kOverviewGround{245, 245, 245};

struct Band {
    int Left;
    int Right;
    Rgb Color;
};

int X(int64_t offset) {
    return SaturateToInt(kMargin + offset);
}

/** The time axis of one picture: which logical x the client's columns show. */
struct Axis {
    int64_t Left;  // logical x at the client's left edge
    int WindowW;   // logical width of the client area
    int OrgX;      // device x of logical x 0
    int Width;     // client width in pixels
    double Scale;  // pixels per logical unit, as the surfaces map it

    static Axis Of(SampleRange visible, int width) {
        Axis a{};
        const TimeAxis time = TimeAxisOf(visible, width);
        a.Left = visible.First;
        a.WindowW = time.WindowW;
        a.Width = width;
        a.Scale = static_cast<double>(std::max(width, 0)) / a.WindowW;
        a.OrgX = time.OrgX;
        return a;
    }
    double Pixel(int64_t x) const { return OrgX + static_cast<double>(x) * Scale; }
    int64_t Column(int64_t x) const { return static_cast<int64_t>(std::floor(Pixel(x))); }
    /** First and last sample worth drawing: one column beyond either edge, so lines leave the picture. */
    int64_t FirstSample() const { return std::max<int64_t>(0, Left - kMargin - 2); }
    int64_t LastSample() const { return Left + WindowW - kMargin + 2; }
    /** Logical x whose pixel is `px`, cut toward the left. */
    int64_t LogicalAt(double px) const {
        // A client without width maps every x to one column; nothing then lies right of it.
        const double x = Scale > 0 ? std::floor((px - OrgX) / Scale) : 4e18;
        return static_cast<int64_t>(std::clamp(x, -4e18, 4e18));
    }
    /**
     * The last index q in p..limit whose sample column (x = 20 + q) is p's. Columns never decrease
     * along x, so the estimate from the column's right boundary is only corrected by a step or two.
     */
    int64_t ColumnEnd(int64_t p, int64_t limit) const {
        const int64_t column = Column(kMargin + p);
        int64_t q = std::clamp<int64_t>(LogicalAt(static_cast<double>(column + 1)) - kMargin, p, limit);
        while (q < limit && Column(kMargin + q + 1) == column) ++q;
        while (q > p && Column(kMargin + q) != column) --q;
        return q;
    }
};

/** Samples of `signal` that exist among the first n: never past Length nor past the storage. */
int64_t DrawableCount(const Signal& signal, int32_t n) {
    const int64_t count = std::min<int64_t>({n, signal.Length, static_cast<int64_t>(signal.Samples.size())});
    return std::max<int64_t>(count, 0);
}

/** Position of fragment f (1-based) when f is one of the record's fragments and is stored. */
std::optional<int32_t> FragmentPos(const SeriesSignal& record, int64_t f) {
    if (f < 1 || f > record.FragCount || f >= static_cast<int64_t>(record.Pos.size())) {
        return std::nullopt;
    }
    return record.Pos[static_cast<std::size_t>(f)];
}

/** Logical x of the end of series s's last fragment, when the record holds that series. */
std::optional<int> SeriesEndX(const SeriesSignal& record, int64_t s, int32_t fragLen) {
    if (s < 1 || s >= static_cast<int64_t>(record.SeriesEnd.size())) {
        return std::nullopt;
    }
    const std::optional<int32_t> pos = FragmentPos(record, record.SeriesEnd[static_cast<std::size_t>(s)]);
    if (!pos) {
        return std::nullopt;
    }
    return X(int64_t{*pos} + fragLen);
}

/**
 * Bands of series 1..seriesCount (series 1 even when seriesCount < 1, as after a run that stopped
 * once the pattern was replaced). A series whose edges the record cannot give has no band.
 */
std::vector<Band> SeriesBands(const SeriesSignal& record, int32_t seriesCount, int32_t fragLen) {
    std::vector<Band> bands;
    const int64_t last =
        std::min<int64_t>(std::max<int32_t>(seriesCount, 1), static_cast<int64_t>(record.SeriesEnd.size()) - 1);
    for (int64_t s = 1; s <= last; ++s) {
        const std::optional<int> right = SeriesEndX(record, s, fragLen);
        const std::optional<int> left = s == 1 ? std::optional<int>(kMargin) : SeriesEndX(record, s - 1, fragLen);
        if (left && right) {
            bands.push_back({*left, *right, s % 2 == 1 ? kOddSeries : kEvenSeries});
        }
    }
    return bands;
}

/**
 * Each estimated series' letter inside the top of its band: "letter 7", or "7" where that is too
 * wide, or nothing where even that would not fit inside the band's visible part. Nothing is
 * written left of pixel column `clearOf` or right of `clearUntil`: the title's row (the title,
 * and the readout of a zoomed view) reaches down to the labels there on a short picture.
 */
void BandLetters(Surface& surface, const std::vector<Band>& bands, const std::vector<int32_t>& word, const Axis& axis,
                 double clearOf, double clearUntil) {
    constexpr double kPad = 3;
    for (std::size_t s = 0; s < bands.size() && s < word.size(); ++s) {
        const double left = std::max({axis.Pixel(bands[s].Left), 0.0, clearOf}) + kPad;
        const double right = std::min({axis.Pixel(bands[s].Right), static_cast<double>(axis.Width), clearUntil}) - kPad;
        if (right <= left) continue;
        for (const std::string& text : {"letter " + std::to_string(word[s]), std::to_string(word[s])}) {
            if (left + surface.TextWidth(text) > right) continue;
            // The first logical x whose pixel lies at or right of `left`, so the text stays in its band.
            const int64_t x = axis.LogicalAt(left) + 1;
            surface.TextOut(SaturateToInt(x), kEstimationPlot.Top - 4, text);
            break;
        }
    }
}

bool IsWhole(SampleRange visible, int32_t n) {
    return visible.First <= 0 && visible.Last >= int64_t{n} - 1;
}

/**
 * Logical x of the titles: 5 in the whole view; zoomed, the first logical x at or right of
 * kZoomedTitlePixels, so a deep zoom, where a logical unit is many pixels wide, keeps them at
 * the left edge instead of carrying them right.
 */
int TitleX(const Axis& axis, SampleRange visible, int32_t n) {
    if (IsWhole(visible, n) || axis.Scale <= 0) return SaturateToInt(axis.Left + kTitleX);
    const double x = std::ceil((kZoomedTitlePixels - axis.OrgX) / axis.Scale);
    return SaturateToInt(static_cast<int64_t>(std::clamp(x, -4e18, 4e18)));
}

void ClipToStrip(Surface& surface, const Axis& axis, Strip strip) {
    surface.ClipTo(SaturateToInt(axis.Left), strip.Bottom, SaturateToInt(axis.Left + axis.WindowW), strip.Top);
}

void Outline(Surface& surface, int left, int bottom, int right, int top) {
    surface.MoveTo(left, bottom);
    surface.LineTo(left, top);
    surface.LineTo(right, top);
    surface.LineTo(right, bottom);
    surface.LineTo(left, bottom);
}

/** Samples are drawn times Num / Den logical units; 1 / 1 keeps their own values. */
struct Scale {
    int64_t Num = 1;
    int64_t Den = 1;
};

/** How far a plot's samples may reach from its baseline, up and down, at their own values. */
struct Reach {
    int64_t Up;
    int64_t Down;
};
constexpr Reach kUnobservableReach{kUnobservableStrip.Top - kUnobservablePlot.Baseline,
                                   kUnobservablePlot.Baseline - kUnobservableStrip.Bottom};
constexpr Reach kObservableReach{kObservableStrip.Top - kObservableBaseline,
                                 kObservableBaseline - kObservableStrip.Bottom};
constexpr Reach kEstimationReach{kEstimationStrip.Top - kEstimationPlot.Baseline,
                                 kEstimationPlot.Baseline - kEstimationStrip.Bottom};

// The least and greatest of samples i..j: from the run's summary when it has one for these very
// samples, so a column of a million samples costs a few lookups, else by looking at each.
std::pair<int32_t, int32_t> ColumnExtremes(const Signal& signal, int64_t i, int64_t j) {
    if (signal.Extremes && signal.Extremes->Views(signal.Samples)) {
        return signal.Extremes->MinMax(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    }
    const auto first = signal.Samples.begin() + static_cast<std::ptrdiff_t>(i);
    const auto [low, high] = std::minmax_element(first, first + static_cast<std::ptrdiff_t>(j - i + 1));
    return {*low, *high};
}

/**
 * The scale of a plot of `signal` over the samples `axis` shows: their own values while they stay
 * within `reach`, else the larger of Up / highest and Down / -lowest brought down to the smaller,
 * so the farthest sample lands just on the reach. Samples that recordings, strong noise or one's
 * own letters give may lie far beyond the built-in letters' 150.
 */
Scale ScaleWithin(int64_t low, int64_t high, Reach reach);

Scale PlotScale(const Signal& signal, int32_t n, const Axis& axis, Reach reach) {
    const int64_t lo = axis.FirstSample();
    const int64_t hi = std::min(DrawableCount(signal, n) - 1, axis.LastSample());
    if (lo > hi) return {};
    const auto [low, high] = ColumnExtremes(signal, lo, hi);
    return ScaleWithin(low, high, reach);
}

Scale ScaleWithin(int64_t low, int64_t high, Reach reach) {
    const int64_t up = std::max<int64_t>(high, 0);
    const int64_t down = std::max<int64_t>(-int64_t{low}, 0);
    if (up <= reach.Up && down <= reach.Down) return {};
    // Up / up against Down / down, compared without division.
    if (down == 0 || (up > 0 && reach.Up * down < reach.Down * up)) return {reach.Up, up};
    return {reach.Down, down};
}

/**
 * The curve rises from (20, baseline) to the first sample, then runs through every drawable one;
 * a zoomed view starts at the first sample left of the picture instead. A pixel column holding
 * more than two samples gets one vertical line over their span, reached from the column before
 * and left from its last sample, which inks the same pixels as the samples one by one.
 * `value(i)` gives sample i, `extremes(i, j)` the least and greatest of samples i..j.
 */
template <typename Value, typename ExtremesOf>
void CurveOf(Surface& surface, int64_t count, int baseline, const Axis& axis, Scale scale, Value value,
             ExtremesOf extremes, const Pen* envelope = nullptr) {
    const int64_t lo = axis.FirstSample();
    const int64_t hi = std::min(count - 1, axis.LastSample());
    const auto at = [&](int64_t v) { return SaturateToInt(int64_t{baseline} + v * scale.Num / scale.Den); };
    const auto y = [&](int64_t i) { return at(value(i)); };
    if (lo == 0) {
        surface.MoveTo(kMargin, baseline);
    } else if (lo <= hi) {
        surface.MoveTo(X(lo), y(lo));
    }
    for (int64_t i = lo == 0 ? 0 : lo + 1; i <= hi;) {
        const int64_t j = axis.ColumnEnd(i, hi);
        if (j - i + 1 > 2 && envelope != nullptr) {
            // The column's span in the envelope's light pen, and no line into or out of it: the
            // line shows only where its samples stand apart.
            const auto [low, high] = extremes(i, j);
            const Pen line = surface.SelectPen(*envelope);
            surface.MoveTo(X(i), at(low));
            surface.LineTo(X(i), at(high));
            surface.SelectPen(line);
            surface.MoveTo(X(j), y(j));
        } else if (j - i + 1 > 2) {
            const auto [low, high] = extremes(i, j);
            surface.LineTo(X(i), y(i));
            surface.MoveTo(X(i), at(low));
            surface.LineTo(X(i), at(high));
            surface.MoveTo(X(j), y(j));
        } else {
            for (int64_t k = i; k <= j; ++k) surface.LineTo(X(k), y(k));
        }
        i = j + 1;
    }
}

void Polyline(Surface& surface, const Signal& signal, int32_t n, int baseline, const Axis& axis, Scale scale = {},
              const Pen* envelope = nullptr) {
    CurveOf(
        surface, DrawableCount(signal, n), baseline, axis, scale,
        [&](int64_t i) { return int64_t{signal.Samples[static_cast<std::size_t>(i)]}; },
        [&](int64_t i, int64_t j) {
            const auto [low, high] = ColumnExtremes(signal, i, j);
            return std::pair<int64_t, int64_t>{low, high};
        },
        envelope);
}

void PositionLabels(Surface& surface, const SeriesSignal& record, int y, const Axis& axis) {
    double previousRight = -std::numeric_limits<double>::infinity();
    for (int64_t f = 1; f <= record.FragCount; ++f) {
        const std::optional<int32_t> pos = FragmentPos(record, f);
        if (!pos) {
            break;
        }
        const int x = X(int64_t{*pos} - kLabelShift);
        const double left = axis.Pixel(x);
        if (left > axis.Width) {
            break;  // positions ascend: every later label lies further right
        }
        // Measuring a text costs far more than placing it: only labels that may show are measured.
        if (left < previousRight + kLabelGapPixels || left < -kLongestLabelPixels) {
            continue;
        }
        const std::string text = std::to_string(*pos);
        const int width = surface.TextWidth(text);
        if (left + width < 0) {
            continue;
        }
        // The surfaces move a label that crosses an edge just inside it: it is measured where it shows.
        const double shown = std::clamp(left, 0.0, std::max(0.0, static_cast<double>(axis.Width - width)));
        if (shown < previousRight + kLabelGapPixels) {
            continue;
        }
        surface.TextOut(x, y, text);
        previousRight = shown + width;
    }
}

struct Run {
    int64_t From;
    int64_t To;
};

/**
 * Runs of n in max(lo, a0)..hi with n <= mid + ((n - a0) div tMin) * tMax, ascending: the test
 * toward one end of the sequence, which holds on the head of every block of tMin positions.
 */
std::vector<Run> EndRuns(int64_t lo, int64_t hi, int64_t a0, int64_t mid, int64_t tMin, int64_t tMax) {
    std::vector<Run> runs;
    const int64_t start = std::max(lo, a0);
    for (int64_t q = start > hi ? 0 : (start - a0) / tMin; start <= hi; ++q) {
        const int64_t block = a0 + q * tMin;
        if (block > hi) break;
        const int64_t from = std::max(start, block);
        const int64_t to = std::min({hi, block + tMin - 1, mid + q * tMax});
        if (from <= to) runs.push_back({from, to});
    }
    return runs;
}

/** Appends from..to, joined to the last run when they touch: blocks of tMin often follow on whole. */
void Append(std::vector<Run>& runs, int64_t from, int64_t to) {
    if (!runs.empty() && runs.back().To + 1 >= from) {
        runs.back().To = std::max(runs.back().To, to);
    } else {
        runs.push_back({from, to});
    }
}

void AddPositionByPosition(const SeriesTask& task, int64_t lo, int64_t hi, std::vector<Run>& runs) {
    for (int64_t n = lo; n <= hi; ++n) {
        if (IsAdmissible(task, static_cast<int32_t>(n))) Append(runs, n, n);
    }
}

/**
 * The admissible starts lo..hi as runs, ascending. Between AMin and BMax both tests are runs per
 * block of TMin positions, intersected; outside (never in a run's geometry) position by position.
 */
std::vector<Run> AdmissibleRuns(const SeriesTask& task, int64_t lo, int64_t hi) {
    std::vector<Run> runs;
    const int64_t aMin = task.AMin;
    const int64_t bMax = task.BMax;
    AddPositionByPosition(task, lo, std::min(hi, aMin - 1), runs);
    const int64_t from = std::max(lo, aMin);
    const int64_t to = std::min(hi, bMax);
    if (from <= to) {
        const std::vector<Run> first = EndRuns(from, to, aMin, task.AMid, task.TMin, task.TMax);
        // The test toward the last window is the same test on the distance m = BMax - n.
        std::vector<Run> last = EndRuns(bMax - to, bMax - from, 0, bMax - task.BMid, task.TMin, task.TMax);
        std::reverse(last.begin(), last.end());
        for (Run& r : last) r = {bMax - r.To, bMax - r.From};
        for (std::size_t i = 0, j = 0; i < first.size() && j < last.size();) {
            const int64_t a = std::max(first[i].From, last[j].From);
            const int64_t b = std::min(first[i].To, last[j].To);
            if (a <= b) Append(runs, a, b);
            (first[i].To < last[j].To ? i : j)++;
        }
    }
    AddPositionByPosition(task, std::max({lo, bMax + 1, aMin}), hi, runs);
    return runs;
}

void Tick(Surface& surface, int64_t c) {
    surface.MoveTo(X(c), kTickFrom);
    surface.LineTo(X(c), kTickTo);
}

/** Ticks run by run: a column holding more than two admissible starts gets one tick, at its first. */
void Ticks(Surface& surface, const SeriesTask& task, const Axis& axis) {
    // The admissibility test divides by both distances; a task without them has no ticks to show.
    if (task.TMin <= 0 || task.TMax <= 0) {
        return;
    }
    // The starts of the current column: how many, and the first two of them.
    int64_t column = 0;
    int64_t count = 0;
    int64_t firstTwo[2] = {0, 0};
    const auto flush = [&] {
        for (int64_t k = 0; k < (count > 2 ? 1 : count); ++k) Tick(surface, firstTwo[k]);
        count = 0;
    };
    const int64_t hi = std::min<int64_t>(int64_t{task.BMax} - 1, axis.LastSample());
    for (const Run& run : AdmissibleRuns(task, axis.FirstSample(), hi)) {
        for (int64_t p = run.From; p <= run.To;) {
            const int64_t end = axis.ColumnEnd(p, run.To);
            const int64_t c = axis.Column(kMargin + p);
            if (count > 0 && c != column) flush();
            column = c;
            for (int64_t k = p; k <= end && count + (k - p) < 2; ++k) firstTwo[count + (k - p)] = k;
            count += end - p + 1;
            p = end + 1;
        }
    }
    flush();
}

void PaintCurvesAndTexts(Surface& surface, const SeriesTask& task, const Axis& axis, SampleRange visible,
                         const ResultsLook& look) {
    surface.SelectPen(kSolidBlack);
    const Pen* envelope = look.Envelope ? &kEnvelopePen : nullptr;
    ClipToStrip(surface, axis, kUnobservableStrip);
    Polyline(surface, task.Unobservable, task.N, kUnobservablePlot.Baseline, axis,
             PlotScale(task.Unobservable, task.N, axis, kUnobservableReach), envelope);
    ClipToStrip(surface, axis, kObservableStrip);
    const Scale observable = PlotScale(task.Observable, task.N, axis, kObservableReach);
    Polyline(surface, task.Observable, task.N, kObservableBaseline, axis, observable, envelope);
    ClipToStrip(surface, axis, kEstimationStrip);
    Polyline(surface, task.Estimation, task.N, kEstimationPlot.Baseline, axis,
             PlotScale(task.Estimation, task.N, axis, kEstimationReach), envelope);
    for (const auto& [y, strip] : {std::pair{kEstimationPlot.Baseline, kEstimationStrip},
                                   std::pair{kUnobservablePlot.Baseline, kUnobservableStrip},
                                   std::pair{kObservableBaseline, kObservableStrip}}) {
        ClipToStrip(surface, axis, strip);
        surface.MoveTo(kMargin, y);
        surface.LineTo(X(task.N), y);
    }

    ClipToStrip(surface, axis, kUnobservableStrip);
    PositionLabels(surface, task.Unobservable, kUnobservablePlot.LabelY, axis);
    ClipToStrip(surface, axis, kEstimationStrip);
    PositionLabels(surface, task.Estimation, kEstimationPlot.LabelY, axis);
    surface.ClearClip();
    // With the envelope the titles are drawn last, each on a white ground (PaintTitlesOnWhite).
    if (!look.Envelope) {
        const int titleX = TitleX(axis, visible, task.N);
        surface.TextOut(titleX, 1105, kUnobservableTitle);
        surface.TextOut(titleX, 695, "Observable Sequence");
        surface.TextOut(titleX, kEstimationTitleY, "Estimation");
    }

    surface.SelectPen(kSolidBlue);
    ClipToStrip(surface, axis, kObservableStrip);
    // The noiseless curve over the Observable one is drawn to the same scale.
    for (const int baseline : kOverlayBaselines) {
        Polyline(surface, task.Unobservable, task.N, baseline, axis, observable,
                 look.Envelope ? &kEnvelopeBluePen : nullptr);
    }
    if (look.EstimatedOverlay) {
        // One pixel wide over the three-pixel noiseless line, so where they agree both still show.
        surface.SelectPen(kEstimatedOverlay);
        Polyline(surface, task.Estimation, task.N, kObservableBaseline, axis, observable);
    }
}

void PaintBoxesAndTicks(Surface& surface, const SeriesTask& task, const Axis& axis) {
    surface.SelectPen(kDottedBlack);
    ClipToStrip(surface, axis, kEstimationStrip);
    bool drawn = false;
    int64_t drawnFrom = 0;
    int64_t drawnTo = 0;
    for (int64_t f = 1; f <= task.Unobservable.FragCount; ++f) {
        const std::optional<int32_t> pos = FragmentPos(task.Unobservable, f);
        if (!pos) {
            break;
        }
        const int left = X(*pos);
        const int right = X(int64_t{*pos} + task.FragLen);
        if (axis.Pixel(std::max(left, right)) < 0 || axis.Pixel(std::min(left, right)) > axis.Width) {
            continue;
        }
        // A box whose columns the box before already covers would ink nothing new.
        const int64_t from = axis.Column(std::min(left, right));
        const int64_t to = axis.Column(std::max(left, right));
        if (drawn && from >= drawnFrom && to <= drawnTo) {
            continue;
        }
        drawn = true;
        drawnFrom = from;
        drawnTo = to;
        Outline(surface, left, kBoxBottom, right, kBoxTop);
    }
    ClipToStrip(surface, axis, kUnobservableStrip);
    Ticks(surface, task, axis);
}

/** The logical rows a picture maps onto its client: y Bottom at the bottom edge, Height units across. */
struct Rows {
    int Bottom;
    int Height;
    int ClientH;

    static Rows Of(const ResultsLook& look, int clientH) {
        const int bottom = look.Residual ? kResidualStripBottom : 0;
        const int top = look.Overview ? kOverviewTop : kLogicalHeight;
        return Rows{bottom, top - bottom, clientH};
    }
    /** Device y of logical y 0. */
    int OrgY() const { return SaturateToInt(int64_t{ClientH} + int64_t{Bottom} * ClientH / Height); }
    double PixelsPerUnit() const { return static_cast<double>(std::max(ClientH, 0)) / Height; }
    /** Logical units that `pixels` of height cover. */
    double Units(double pixels) const { return PixelsPerUnit() > 0 ? pixels / PixelsPerUnit() : 1e9; }
};

constexpr Strip kResidualStrip{kResidualStripBottom, 0};
constexpr int kResidualTitleY = kResidualStripBottom + (kEstimationTitleY - kEstimationStrip.Bottom);
constexpr Reach kResidualReach{kResidualBaseline - kResidualStripBottom, kResidualBaseline - kResidualStripBottom};
constexpr Rgb kAxisGrey{96, 96, 96};
constexpr Pen kAxisPen{PenStyle::Solid, 1, kAxisGrey};
constexpr int kAxisTickPixels = 5;
constexpr int kAxisLabelPad = 3;

int64_t ResidualCount(const SeriesTask& task) {
    return std::min(DrawableCount(task.Observable, task.N), DrawableCount(task.Estimation, task.N));
}

int64_t ResidualAt(const SeriesTask& task, int64_t i) {
    const auto k = static_cast<std::size_t>(i);
    return int64_t{task.Observable.Samples[k]} - task.Estimation.Samples[k];
}

std::pair<int64_t, int64_t> ResidualExtremes(const SeriesTask& task, int64_t i, int64_t j) {
    int64_t low = ResidualAt(task, i);
    int64_t high = low;
    for (int64_t k = i + 1; k <= j; ++k) {
        const int64_t v = ResidualAt(task, k);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return {low, high};
}

Scale ResidualScale(const SeriesTask& task, const Axis& axis) {
    const int64_t lo = axis.FirstSample();
    const int64_t hi = std::min(ResidualCount(task) - 1, axis.LastSample());
    if (lo > hi) return {};
    const auto [low, high] = ResidualExtremes(task, lo, hi);
    return ScaleWithin(low, high, kResidualReach);
}

void PaintResidual(Surface& surface, const SeriesTask& task, const Axis& axis, int titleX, const ResultsLook& look) {
    surface.SelectPen(kSolidBlack);
    ClipToStrip(surface, axis, kResidualStrip);
    CurveOf(
        surface, ResidualCount(task), kResidualBaseline, axis, ResidualScale(task, axis),
        [&](int64_t i) { return ResidualAt(task, i); },
        [&](int64_t i, int64_t j) { return ResidualExtremes(task, i, j); }, look.Envelope ? &kEnvelopePen : nullptr);
    surface.MoveTo(kMargin, kResidualBaseline);
    surface.LineTo(X(task.N), kResidualBaseline);
    surface.ClearClip();
    if (!look.Envelope) surface.TextOut(titleX, kResidualTitleY, kResidualTitle);
}

/** A span of logical y, From <= To. */
struct Span {
    double From;
    double To;
};

/** Where a value label may not go: title rows, position label rows and the rulers' text lines at both edges. */
std::vector<Span> TakenRows(const Surface& surface, const Rows& rows) {
    const double line = rows.Units(surface.TextHeight());
    std::vector<Span> taken;
    for (const int y :
         {kLogicalHeight, 695, kEstimationTitleY, kResidualTitleY, kUnobservablePlot.LabelY, kEstimationPlot.LabelY}) {
        taken.push_back({y - line, static_cast<double>(y)});
    }
    taken.push_back({static_cast<double>(rows.Bottom), rows.Bottom + line});
    return taken;
}

/**
 * One plot's value axis at the client's right edge: a short tick and a label left of it at each
 * value ValueTicks gives for the plot's scale, two text lines apart at least. A label that would
 * leave its strip or touch a title, a position label or a ruler's line is left out with its tick.
 */
void PaintValueAxis(Surface& surface, const Axis& axis, const Rows& rows, int baseline, Scale scale, Strip strip,
                    const std::vector<Span>& taken) {
    const double perUnit = rows.PixelsPerUnit() * static_cast<double>(scale.Num) / static_cast<double>(scale.Den);
    const double half = rows.Units(surface.TextHeight()) / 2;
    const auto lowest = static_cast<int64_t>(std::ceil((strip.Bottom - baseline) * double(scale.Den) / scale.Num));
    const auto highest = static_cast<int64_t>(std::floor((strip.Top - baseline) * double(scale.Den) / scale.Num));
    const int tickFrom = SaturateToInt(axis.LogicalAt(axis.Width - kAxisTickPixels));
    const int tickTo = SaturateToInt(axis.LogicalAt(axis.Width));
    for (const int64_t v : ValueTicks(lowest, highest, perUnit, 2.0 * surface.TextHeight())) {
        const int y = SaturateToInt(int64_t{baseline} + v * scale.Num / scale.Den);
        if (y - half < strip.Bottom || y + half > strip.Top) continue;
        const bool clear = std::none_of(taken.begin(), taken.end(),
                                        [&](const Span& t) { return y - half < t.To && y + half > t.From; });
        if (!clear) continue;
        const std::string text = ValueLabel(v);
        const double left = axis.Width - kAxisTickPixels - kAxisLabelPad - surface.TextWidth(text);
        surface.MoveTo(tickFrom, y);
        surface.LineTo(tickTo, y);
        surface.TextOut(SaturateToInt(axis.LogicalAt(left)), SaturateToInt(std::llround(y + half)), text);
    }
}

/**
 * The whole run above the plots: each pixel column the span of the observable samples it covers
 * (from the block extremes), to the band's height, and the part `visible` shows framed. Drawn in a
 * mapping of its own that shows the whole sequence, which it puts back afterwards.
 */
void PaintOverview(Surface& surface, const SeriesTask& task, SampleRange visible, const Axis& axis, const Rows& rows) {
    const int w = axis.Width;
    const int h = rows.ClientH;
    const Axis whole = Axis::Of(WholeSequence(task.N), w);
    surface.SetMapping(whole.WindowW, rows.Height, w, -h, whole.OrgX, rows.OrgY());
    surface.FillRect(0, kOverviewBottom, whole.WindowW, kOverviewTop, kOverviewGround);
    const Pen original = surface.SelectPen(kEnvelopePen);
    const int64_t count = DrawableCount(task.Observable, task.N);
    const int mid = (kOverviewBottom + kOverviewTop) / 2;
    if (count > 0) {
        const auto [lowest, highest] = ColumnExtremes(task.Observable, 0, count - 1);
        const int64_t reach = std::max<int64_t>({int64_t{highest}, -int64_t{lowest}, 1});
        const int64_t half = (kOverviewTop - kOverviewBottom) / 2 - 2;
        for (int64_t i = 0; i < count;) {
            const int64_t j = whole.ColumnEnd(i, count - 1);
            const auto [low, high] = ColumnExtremes(task.Observable, i, j);
            surface.MoveTo(X(i), SaturateToInt(mid + int64_t{low} * half / reach));
            surface.LineTo(X(i), SaturateToInt(mid + int64_t{high} * half / reach));
            i = j + 1;
        }
    }
    surface.SelectPen(kOverviewFrame);
    Outline(surface, X(visible.First), kOverviewBottom + 1, X(visible.Last + 1), kOverviewTop - 1);
    surface.SelectPen(original);
    surface.SetMapping(axis.WindowW, rows.Height, w, -h, axis.OrgX, rows.OrgY());
}

/** The titles again over a white ground of their own size, so no curve drawn over them hides them. */
void PaintTitlesOnWhite(Surface& surface, const Axis& axis, const Rows& rows, int titleX, const ResultsLook& look) {
    std::vector<std::pair<int, const char*>> titles = {
        {1105, kUnobservableTitle}, {695, "Observable Sequence"}, {kEstimationTitleY, "Estimation"}};
    if (look.Residual) titles.emplace_back(kResidualTitleY, kResidualTitle);
    const int line = static_cast<int>(std::ceil(rows.Units(surface.TextHeight())));
    for (const auto& [y, text] : titles) {
        // The surfaces keep a text inside the client: its ground starts where the text will show.
        const int top = std::min(y, kLogicalHeight);
        const double left = axis.Pixel(titleX);
        const int right = SaturateToInt(axis.LogicalAt(left + surface.TextWidth(text) + 2) + 1);
        surface.FillRect(titleX, top - line, right, top, kWhite);
        surface.TextOut(titleX, y, text);
    }
}

void PaintValueAxes(Surface& surface, const SeriesTask& task, const Axis& axis, const Rows& rows,
                    const ResultsLook& look) {
    const std::vector<Span> taken = TakenRows(surface, rows);
    const Pen pen = surface.SelectPen(kAxisPen);
    const Rgb color = surface.SelectTextColor(kAxisGrey);
    PaintValueAxis(surface, axis, rows, kUnobservablePlot.Baseline,
                   PlotScale(task.Unobservable, task.N, axis, kUnobservableReach), kUnobservableStrip, taken);
    PaintValueAxis(surface, axis, rows, kObservableBaseline, PlotScale(task.Observable, task.N, axis, kObservableReach),
                   kObservableStrip, taken);
    PaintValueAxis(surface, axis, rows, kEstimationPlot.Baseline,
                   PlotScale(task.Estimation, task.N, axis, kEstimationReach), kEstimationStrip, taken);
    if (look.Residual) {
        PaintValueAxis(surface, axis, rows, kResidualBaseline, ResidualScale(task, axis), kResidualStrip, taken);
    }
    surface.SelectTextColor(color);
    surface.SelectPen(pen);
}

void PaintReadout(Surface& surface, SampleRange visible, int32_t n, const Axis& axis) {
    const std::string text = VisibleRangeText(DrawnRange(visible, n), n);
    const double px = axis.Width - surface.TextWidth(text) - kReadoutRightPixels;
    surface.TextOut(SaturateToInt(axis.LogicalAt(px)), kEstimationTitleY, text);
}

}  // namespace

TimeAxis TimeAxisOf(SampleRange visible, int width) {
    TimeAxis t;
    t.WindowW = SaturateToInt(std::max<int64_t>(visible.Last - visible.First + 2 * kMargin + 1, 1));
    const double scale = static_cast<double>(std::max(width, 0)) / t.WindowW;
    t.OrgX = TruncToInt(std::round(-static_cast<double>(visible.First) * scale));
    return t;
}

std::optional<int64_t> OverviewSampleAt(const ResultsLook& look, int32_t n, int width, int height, int x, int y) {
    if (!look.Overview || n < 1 || width < 1 || height < 1) return std::nullopt;
    const Rows rows = Rows::Of(look, height);
    // The band's rows in client pixels: logical y grows upward from the mapping's origin.
    const double top = rows.OrgY() - kOverviewTop * rows.PixelsPerUnit();
    const double bottom = rows.OrgY() - kOverviewBottom * rows.PixelsPerUnit();
    if (y < top || y > bottom) return std::nullopt;
    const Axis whole = Axis::Of(WholeSequence(n), width);
    const double sample = (x - whole.OrgX) / whole.Scale - kMargin;
    return std::clamp<int64_t>(std::llround(sample), 0, int64_t{n} - 1);
}

SampleRange DrawnRange(SampleRange visible, int32_t n) {
    if (n < 1) return WholeSequence(n);
    return {std::clamp<int64_t>(visible.First - kMargin, 0, int64_t{n} - 1),
            std::clamp<int64_t>(visible.Last + kMargin, 0, int64_t{n} - 1)};
}

std::string VisibleRangeText(SampleRange visible, int32_t n) {
    return "samples " + std::to_string(visible.First) + "\u2013" + std::to_string(visible.Last) + " of " +
           std::to_string(n);
}

void PaintResults(Surface& surface, const SeriesTask& task) {
    PaintResults(surface, task, WholeSequence(task.N));
}

void PaintResults(Surface& surface, const SeriesTask& task, SampleRange visible) {
    PaintResults(surface, task, visible, ResultsLook{});
}

bool RoomForTimeRulers(const Surface& surface) {
    // The label row's top lies kEstimationPlot.LabelY / 1100 of the height above the bottom edge,
    // which must hold the label and the ruler's line of text.
    return int64_t{2} * surface.TextHeight() * kLogicalHeight <=
           int64_t{surface.ClientHeight()} * kEstimationPlot.LabelY;
}

int TopTitleRight(const Surface& surface, SampleRange visible, int32_t n) {
    const Axis axis = Axis::Of(visible, surface.ClientWidth());
    return SaturateToInt(std::llround(axis.Pixel(TitleX(axis, visible, n)))) + surface.TextWidth(kUnobservableTitle);
}

void PaintResults(Surface& surface, const SeriesTask& task, SampleRange visible, const ResultsLook& look,
                  const std::vector<int32_t>* estimatedWord) {
    surface.FillClient(kWhite);
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    const Axis axis = Axis::Of(visible, w);
    const Rows rows = Rows::Of(look, h);
    surface.SetMapping(axis.WindowW, rows.Height, w, -h, axis.OrgX, rows.OrgY());
    surface.SetTransparentBackground();

    const int32_t seriesCount = task.Pattern ? task.Pattern->Count : 0;
    const std::vector<Band> unobservableBands = SeriesBands(task.Unobservable, seriesCount, task.FragLen);
    const int32_t estimatedSeries =
        estimatedWord != nullptr ? SaturateToInt(static_cast<int64_t>(estimatedWord->size())) : seriesCount;
    const std::vector<Band> estimationBands = SeriesBands(task.Estimation, estimatedSeries, task.FragLen);
    ClipToStrip(surface, axis, kUnobservableStrip);
    for (const Band& b : unobservableBands) {
        surface.FillRect(b.Left, kUnobservablePlot.Bottom, b.Right, kUnobservablePlot.Top, b.Color);
    }
    ClipToStrip(surface, axis, kEstimationStrip);
    for (const Band& b : estimationBands) {
        surface.FillRect(b.Left, kEstimationPlot.Bottom, b.Right, kEstimationPlot.Top, b.Color);
    }

    const Pen original = surface.SelectPen(kSolidBlack);
    PaintCurvesAndTexts(surface, task, axis, visible, look);

    surface.SelectPen(kSolidBlack);
    ClipToStrip(surface, axis, kEstimationStrip);
    for (const Band& b : estimationBands) {
        Outline(surface, b.Left, kEstimationPlot.Bottom, b.Right, kEstimationPlot.Top);
    }
    ClipToStrip(surface, axis, kUnobservableStrip);
    for (const Band& b : unobservableBands) {
        Outline(surface, b.Left, kUnobservablePlot.Bottom, b.Right, kUnobservablePlot.Top);
    }

    PaintBoxesAndTicks(surface, task, axis);
    if (estimatedWord != nullptr) {
        ClipToStrip(surface, axis, kEstimationStrip);
        // The title's line of text hangs from y 305: on a short picture it reaches the labels' row.
        const double titleBottom = kEstimationTitleY - rows.Units(surface.TextHeight());
        const bool reaches = titleBottom < kEstimationPlot.Top - 4;
        const double clearOf = reaches ? axis.Pixel(TitleX(axis, visible, task.N)) + surface.TextWidth("Estimation")
                                       : -std::numeric_limits<double>::infinity();
        const double clearUntil = reaches && !IsWhole(visible, task.N)
                                      ? axis.Width -
                                            surface.TextWidth(VisibleRangeText(DrawnRange(visible, task.N), task.N)) -
                                            kReadoutRightPixels
                                      : std::numeric_limits<double>::infinity();
        BandLetters(surface, estimationBands, *estimatedWord, axis, clearOf, clearUntil);
    }
    surface.ClearClip();
    if (look.Overview) PaintOverview(surface, task, visible, axis, rows);
    if (look.Residual) PaintResidual(surface, task, axis, TitleX(axis, visible, task.N), look);
    if (look.Envelope) PaintTitlesOnWhite(surface, axis, rows, TitleX(axis, visible, task.N), look);
    if (look.ValueAxes) PaintValueAxes(surface, task, axis, rows, look);
    if (!IsWhole(visible, task.N)) {
        PaintReadout(surface, visible, task.N, axis);
    }
    surface.SelectPen(original);
}

}  // namespace quorvane
