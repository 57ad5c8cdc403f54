#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "study/study_summary.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** The panels of a study's picture: four always, and two more for a study that reads its words. */
enum class StudyCurve { Recall, ExactRate, PositionError, Recovered, LetterErrorRate, WordsRight };

inline constexpr StudyCurve kStudyCurves[] = {StudyCurve::Recall, StudyCurve::ExactRate, StudyCurve::PositionError,
                                              StudyCurve::Recovered};
/** The panels of the word row, drawn only for a summary WithWord. */
inline constexpr StudyCurve kWordCurves[] = {StudyCurve::LetterErrorRate, StudyCurve::WordsRight};

/**
 * The picture's logical frame: 1000 x 1000 units over the whole client area, y growing upward, a
 * title band at the top and the four panels in two rows of two below it. A study that reads its
 * words adds a third row under them, below logical y 0 (to kStudyWordRowBottom), and the picture
 * then maps that lower edge to the client's bottom, the other panels keeping their logical places.
 */
inline constexpr int kStudyLogicalSize = 1000;
inline constexpr int kStudyWordRowBottom = -480;

/** The lowest logical y the picture of `summary` maps to the client's bottom edge. */
int StudyPictureBottom(const StudySummary& summary);

/** Client pixel (x, y) of logical point (x, y) in a picture of `summary` width x height. */
std::pair<double, double> StudyPixelOf(const StudySummary& summary, int x, int y, int width, int height);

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
 * kept inside the picture. The title names the trials per level (and how many of the study's are
 * done while it is not whole) and the tolerance. A summary WithWord adds the mean letter error rate
 * (word errors over the true word's letters) and the fraction of words read right, each with its
 * 95% interval, as a third row. Levels without a value are left out, and a curve breaks there. A
 * summary of a study still running draws what it has.
 */
void PaintStudyCurves(Surface& surface, const StudySummary& summary);

}  // namespace quorvane
