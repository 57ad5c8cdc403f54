#include "ui/paint/summary_picture.h"

namespace quorvane {

void PaintSummary(Surface& surface, const SeriesTask& task) {
    (void)task;
    surface.FillClient(kWhite);
}

}  // namespace quorvane
