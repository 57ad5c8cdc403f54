/*
 * Paints a task's results over its whole sequence as SVG and saves the picture, or does nothing
 * without a path.
 */
#include "cli/results_svg.h"

#include "io/files/atomic_file.h"
#include "io/json/json_input.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/svg_surface.h"

namespace quorvane::cli {

void WriteResultsSvg(const SeriesTask& task, const std::optional<std::string>& path, const std::vector<int32_t>* word) {
    if (!path) {
        return;
    }
    SvgSurface surface(kSvgWidth, kSvgHeight);
    PaintResults(surface, task, WholeSequence(task.N), ResultsLook{}, word);
    // An empty string means the file was written; any other text is the reason it was not.
    if (const std::string problem = WriteFileAtomically(*path, surface.Document()); !problem.empty()) {
        throw InputError("file " + Quote(*path) + ": " + OneLine(problem));
    }
}

}  // namespace quorvane::cli
