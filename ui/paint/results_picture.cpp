#include "ui/paint/results_picture.h"

namespace quorvane {

void PaintResults(Surface& surface, const SeriesTask& task) {
    (void)task;
    surface.FillClient(kWhite);
}

}  // namespace quorvane
