#pragma once

#include <cstddef>
#include <optional>

#include "study/study_summary.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The four panels of a study's picture. */
enum class StudyCurve { Recall, ExactRate, PositionError, Recovered };

inline constexpr StudyCurve kStudyCurves[] = {StudyCurve::Recall, StudyCurve::ExactRate, StudyCurve::PositionError,
                                              StudyCurve::Recovered};

/**
 * The picture's logical frame: 1000 x 1000 units over the whole client area, y growing upward, a
 * title band at the top and the four panels in two rows of two below it.
 */
inline constexpr int kStudyLogicalSize = 1000;

/** Where a panel's plot sits in the logical frame. */
struct StudyPanelFrame {
    int Left = 0;
    int Right = 0;
    int Bottom = 0;
    int Top = 0;
};

StudyPanelFrame StudyPanelOf(StudyCurve curve);

/** A point of the logical frame. */
struct StudyPoint {
    int X = 0;
    int Y = 0;
};

/**
 * Where the picture draws the value of `curve` for summary.Levels[entry], or nothing where that
 * level has no value (or there is no such entry). Known and unknown counts of one level sit a few
 * units apart so coinciding curves stay visible; the window finds clicked points through this.
 */
std::optional<StudyPoint> StudyPointAt(const StudySummary& summary, std::size_t entry, StudyCurve curve);

/**
 * The curves of a study: the mean recall, the mean exact rate (exact fragments over the true
 * count), the mean position error in samples, and the fraction of runs recovered exactly, each
 * against the noise level. One line per count choice (known: blue, solid, square markers;
 * unknown: red, dotted, diamond markers), each point with its 95% interval as an error bar; under
 * each plot the noise levels with the mean NSR their runs had, thinned so labels never overlap and
 * kept inside the picture. The title names the trials done and the tolerance. Levels without a
 * value are left out, and a curve breaks there. A summary of a study still running draws what it
 * has.
 */
void PaintStudyCurves(Surface& surface, const StudySummary& summary);

}  // namespace quorvane
