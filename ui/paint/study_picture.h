#pragma once

#include "study/study_summary.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The two plots of a study's picture. */
enum class StudyCurve { Recall, Recovered };

/**
 * The picture's logical frame: 1000 x 1000 units over the whole client area, y growing upward.
 * Each plot maps the noise levels' range onto kStudyPlotLeft..kStudyPlotRight (a single level sits
 * in the middle) and 0..1 onto its bottom..top.
 */
inline constexpr int kStudyLogicalSize = 1000;
inline constexpr int kStudyPlotLeft = 110;
inline constexpr int kStudyPlotRight = 960;
inline constexpr int kStudyRecallBottom = 580;
inline constexpr int kStudyRecallTop = 930;
inline constexpr int kStudyRecoveredBottom = 110;
inline constexpr int kStudyRecoveredTop = 460;

/**
 * The curves of a study: above, the mean recall against the noise level; below, the fraction of
 * runs recovered exactly. One line per count choice (known: blue, solid; unknown: red, dotted),
 * each point with its 95% interval as an error bar; under each plot the noise levels with the mean
 * NSR their runs had. Levels without a value are left out, and a curve breaks there. A summary of
 * a study still running draws what it has.
 */
void PaintStudyCurves(Surface& surface, const StudySummary& summary);

}  // namespace quorvane
