#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/series_task.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The samples a results picture shows: First..Last, 0-based and inclusive. */
struct SampleRange {
    int64_t First = 0;
    int64_t Last = -1;
    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

/** The whole sequence of n samples, 0..n-1: the picture with nothing zoomed. */
inline SampleRange WholeSequence(int32_t n) {
    return {0, int64_t{n} - 1};
}

/** How a results picture `width` pixels wide maps the time axis of `visible`. */
struct TimeAxis {
    /** Logical units across the client area: visible's samples and a margin of 20 each side. */
    int WindowW = 1;
    /** Device x of logical x 0, a whole pixel. */
    int OrgX = 0;
};
TimeAxis TimeAxisOf(SampleRange visible, int width);

/** What a results picture may add over its plots, each off unless asked for. */
struct ResultsLook {
    /** The estimated samples over the Observable plot, to its scale, in kEstimatedOverlayColor. */
    bool EstimatedOverlay = false;
    /** Each plot's value axis at its right edge: ticks and labels in the samples' own units. */
    bool ValueAxes = false;
    /**
     * A fourth plot under the Estimation: the observable minus the estimated samples, titled
     * kResidualTitle, on a strip of its own below logical y 0 (the picture then maps logical y
     * kResidualStripBottom..1100 onto the client, the three plots keeping their logical places).
     */
    bool Residual = false;
    /**
     * Where a pixel column holds more than two samples, their span drawn in kEnvelopeColor
     * (kEnvelopeBlueColor for the noiseless curve) without the line through it, the line only where
     * its samples stand apart; and the titles over a white ground of their own, so a long run reads
     * as a light band with its outline and every title shows.
     */
    bool Envelope = false;
    /**
     * The whole run in a band above the plots (logical y kOverviewBottom..kOverviewTop, the picture
     * then mapping up to kOverviewTop): the observable samples' span per pixel column and the part
     * shown framed. OverviewSampleAt tells which sample a click on it asks for.
     */
    bool Overview = false;
};

inline constexpr int kOverviewBottom = 1110;
inline constexpr int kOverviewTop = 1200;

inline constexpr Rgb kEnvelopeColor{170, 170, 170};
inline constexpr Rgb kEnvelopeBlueColor{150, 150, 255};

inline constexpr const char* kResidualTitle = "Residual (Observable \u2212 Estimation)";
/** The residual plot's strip and baseline, below the estimation's strip. */
inline constexpr int kResidualStripBottom = -400;
inline constexpr int kResidualBaseline = -200;

inline constexpr Rgb kEstimatedOverlayColor{220, 0, 0};

/**
 * The three stacked plots of the last run, read from `task`: the unobservable sequence with its
 * series bands and admissible-start ticks (top), the observable sequence with the noiseless one
 * over it in blue (middle), and the estimation with its bands and dotted boxes at the true
 * fragments (bottom). Logical y runs 0..1100 upward and sample i sits at x = 20 + i.
 *
 * `visible` picks the part of the time axis shown: logical x runs from First to Last + 41, so the
 * whole sequence shows 0..N+40 with a margin of 20 on either side. A zoomed view also names the
 * samples it draws (DrawnRange) in a small readout at the right end of the estimation's title row,
 * and its titles stay a few pixels from the left edge at any zoom.
 *
 * Each plot's vertical scale follows the samples it shows: samples within the plot's reach (the
 * distance from its baseline to the edges of its strip: 150 up and 200 down for the Unobservable,
 * 200 either way for the Observable, 200 up and 150 down for the Estimation) are drawn at their own
 * values, as the built-in letters always are; when the samples shown go beyond it, they are drawn
 * times the one factor that brings the farthest of them just to the reach. The noiseless curve
 * over the Observable plot, and the estimated one, are drawn to the Observable plot's scale.
 *
 * Each plot is clipped to its own strip of the picture (the estimation below y 350, the observable
 * from 350 to 750, the unobservable above), so a noisy curve never crosses another plot; the
 * strips hold every noiseless letter whole. Where more than two samples (or admissible starts) fall
 * on one pixel column, the column is drawn once, as a vertical line from its lowest to its highest
 * sample (a single tick), so a long sequence costs the picture's width rather than its length. A
 * position label that would overlap the one drawn before it on its row is left out.
 *
 * Band and box outlines are drawn as closed paths: from the bottom-left corner up the left edge,
 * along the top, down the right edge and back along the bottom.
 *
 * `estimatedWord`, for an estimation whose word was recognized, gives the letter of each of its
 * series: the estimation then has a band per letter of that word (however many the pattern has),
 * and each band says its letter inside its top edge ("letter 7", or "7" where the band is narrow,
 * or nothing where neither fits inside it).
 *
 * Never reads a sequence past its Length, an array past its size, a fragment past FragCount or a
 * series past the pattern's Count; whatever would need such a read is left out. Coordinates that
 * would leave the 32-bit range saturate. Leaves the surface's pen as it found it, and no clip.
 */
void PaintResults(Surface& surface, const SeriesTask& task, SampleRange visible, const ResultsLook& look,
                  const std::vector<int32_t>* estimatedWord = nullptr);

/** The picture without additions: PaintResults(surface, task, visible, ResultsLook{}). */
void PaintResults(Surface& surface, const SeriesTask& task, SampleRange visible);

/** The whole sequence: PaintResults(surface, task, WholeSequence(task.N)). */
void PaintResults(Surface& surface, const SeriesTask& task);

/**
 * True when a line of text along the client's bottom edge and one along its top edge stay clear of
 * the plots' position labels (the Estimation's, a label's height under logical y 130, are the
 * nearer): room for the time rulers, at about 17 text lines of height and more.
 */
bool RoomForTimeRulers(const Surface& surface);

/** The client pixel column just right of the top plot's title, as PaintResults places it for `visible` of n samples. */
int TopTitleRight(const Surface& surface, SampleRange visible, int32_t n);

/**
 * The samples a picture of `visible` draws: its margin of 20 logical units either side holds
 * samples too when zoomed, so First - 20..Last + 20 within 0..n-1. The readout names these.
 */
SampleRange DrawnRange(SampleRange visible, int32_t n);

/**
 * The sample of a run of n samples under client pixel (x, y) of the overview band of a picture
 * width x height drawn with `look`; none when the look has no overview or the point lies off it.
 */
std::optional<int64_t> OverviewSampleAt(const ResultsLook& look, int32_t n, int width, int height, int x, int y);

/** "samples First–Last of N"; a zoomed view's readout gives its DrawnRange. */
std::string VisibleRangeText(SampleRange visible, int32_t n);

}  // namespace quorvane
