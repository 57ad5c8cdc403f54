/*
 * Each function runs a painter on its own local SvgSurface and returns the resulting document
 * text.
 */
#include "ui/paint/svg_pictures.h"

#include "ui/paint/results_picture.h"
#include "ui/paint/study_picture.h"
#include "ui/paint/svg_surface.h"

namespace quorvane {

std::string ResultsSvgText(const SeriesTask& task, const std::vector<int32_t>* word) {
    SvgSurface surface(kSvgWidth, kSvgHeight);
    // The default look and task.N alone set the view, so no caller's zoom carries over.
    PaintResults(surface, task, WholeSequence(task.N), ResultsLook{}, word);
    return surface.Document();
}

std::string StudySvgText(const StudySummary& summary) {
    SvgSurface surface(kSvgWidth, kSvgHeight);
    PaintStudyCurves(surface, summary);
    // Returned by value, so the text outlives the surface.
    return surface.Document();
}

}  // namespace quorvane
