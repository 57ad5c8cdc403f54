#include "ui/paint/results_picture.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/sets.h"
#include "core/numeric.h"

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

constexpr Pen kSolidBlack{PenStyle::Solid, 1, kBlack};
constexpr Pen kSolidBlue{PenStyle::Solid, 1, kBlue};
constexpr Pen kDottedBlack{PenStyle::Dot, 1, kBlack};

struct Band {
    int Left;
    int Right;
    Rgb Color;
};

int X(int64_t offset) {
    return SaturateToInt(kMargin + offset);
}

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

void Outline(Surface& surface, int left, int bottom, int right, int top) {
    surface.MoveTo(left, bottom);
    surface.LineTo(left, top);
    surface.LineTo(right, top);
    surface.LineTo(right, bottom);
    surface.LineTo(left, bottom);
}

/** The curve rises from (20, baseline) to the first sample, then runs through every drawable one. */
void Polyline(Surface& surface, const Signal& signal, int32_t n, int baseline) {
    surface.MoveTo(kMargin, baseline);
    const int64_t count = DrawableCount(signal, n);
    for (int64_t i = 0; i < count; ++i) {
        surface.LineTo(X(i), SaturateToInt(int64_t{baseline} + signal.Samples[static_cast<std::size_t>(i)]));
    }
}

void PositionLabels(Surface& surface, const SeriesSignal& record, int y) {
    for (int64_t f = 1; f <= record.FragCount; ++f) {
        const std::optional<int32_t> pos = FragmentPos(record, f);
        if (!pos) {
            break;
        }
        surface.TextOut(X(int64_t{*pos} - kLabelShift), y, std::to_string(*pos));
    }
}

void PaintCurvesAndTexts(Surface& surface, const SeriesTask& task) {
    surface.SelectPen(kSolidBlack);
    Polyline(surface, task.Unobservable, task.N, kUnobservablePlot.Baseline);
    Polyline(surface, task.Observable, task.N, kObservableBaseline);
    Polyline(surface, task.Estimation, task.N, kEstimationPlot.Baseline);
    for (const int y : {kEstimationPlot.Baseline, kUnobservablePlot.Baseline, kObservableBaseline}) {
        surface.MoveTo(kMargin, y);
        surface.LineTo(X(task.N), y);
    }

    PositionLabels(surface, task.Unobservable, kUnobservablePlot.LabelY);
    PositionLabels(surface, task.Estimation, kEstimationPlot.LabelY);
    surface.TextOut(kTitleX, 1105, "Unobservable Sequence");
    surface.TextOut(kTitleX, 695, "Observable Sequence");
    surface.TextOut(kTitleX, 305, "Estimation");

    surface.SelectPen(kSolidBlue);
    for (const int baseline : kOverlayBaselines) {
        Polyline(surface, task.Unobservable, task.N, baseline);
    }
}

void PaintBoxesAndTicks(Surface& surface, const SeriesTask& task) {
    surface.SelectPen(kDottedBlack);
    for (int64_t f = 1; f <= task.Unobservable.FragCount; ++f) {
        const std::optional<int32_t> pos = FragmentPos(task.Unobservable, f);
        if (!pos) {
            break;
        }
        Outline(surface, X(*pos), kBoxBottom, X(int64_t{*pos} + task.FragLen), kBoxTop);
    }
    // The admissibility test divides by both distances; a task without them has no ticks to show.
    if (task.TMin <= 0 || task.TMax <= 0) {
        return;
    }
    for (int32_t c = 0; c < task.BMax; ++c) {
        if (IsAdmissible(task, c)) {
            surface.MoveTo(X(c), kTickFrom);
            surface.LineTo(X(c), kTickTo);
        }
    }
}

}  // namespace

void PaintResults(Surface& surface, const SeriesTask& task) {
    surface.FillClient(kWhite);
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    surface.SetMapping(SaturateToInt(std::max<int64_t>(int64_t{task.N} + 2 * kMargin, 1)), kLogicalHeight, w, -h, 0, h);
    surface.SetTransparentBackground();

    const int32_t seriesCount = task.Pattern ? task.Pattern->Count : 0;
    const std::vector<Band> unobservableBands = SeriesBands(task.Unobservable, seriesCount, task.FragLen);
    const std::vector<Band> estimationBands = SeriesBands(task.Estimation, seriesCount, task.FragLen);
    for (const Band& b : unobservableBands) {
        surface.FillRect(b.Left, kUnobservablePlot.Bottom, b.Right, kUnobservablePlot.Top, b.Color);
    }
    for (const Band& b : estimationBands) {
        surface.FillRect(b.Left, kEstimationPlot.Bottom, b.Right, kEstimationPlot.Top, b.Color);
    }

    const Pen original = surface.SelectPen(kSolidBlack);
    PaintCurvesAndTexts(surface, task);

    surface.SelectPen(kSolidBlack);
    for (const Band& b : estimationBands) {
        Outline(surface, b.Left, kEstimationPlot.Bottom, b.Right, kEstimationPlot.Top);
    }
    for (const Band& b : unobservableBands) {
        Outline(surface, b.Left, kUnobservablePlot.Bottom, b.Right, kUnobservablePlot.Top);
    }

    PaintBoxesAndTicks(surface, task);
    surface.SelectPen(original);
}

}  // namespace quorvane
