/*
 * Turns client and screen sizes into pane rectangles and a choice of control panel by arithmetic
 * alone, leaving the making and discarding of panels to the caller's callbacks.
 */
#include "ui/paint/frame_layout.h"

#include <iterator>

#include "core/numeric.h"

namespace quorvane {

namespace {
constexpr double kAlphabetShare = 0.75;
}  // namespace

int CertaintyStripHeight(int height) {
    return TruncToInt(height * kCertaintyStripShare);
}

FrameLayout LayOutFrame(int cx, int cy, int panelW, int panelH, bool certaintyStrip) {
    const double f = kAlphabetShare;
    // The 15 is three gaps of 5: left of the pane, between it and the holder, and right of the
    // holder.
    const int leftWidth = cx - panelW - 15;
    FrameLayout layout;
    layout.Holder = {cx - panelW - kFrameGap, kFrameGap, panelW, panelH - kFrameGap};
    layout.Dictionary = {kFrameGap, TruncToInt(cy * f), leftWidth, TruncToInt(cy * (1 - f) - 10)};
    layout.Alphabet = {kFrameGap, kFrameGap, leftWidth, TruncToInt(cy * f - 20)};
    layout.Results = {kFrameGap, kFrameGap, leftWidth, cy - 2 * kFrameGap};
    layout.Summary = {cx - panelW - kFrameGap, panelH + kFrameGap, panelW, cy - panelH - 2 * kFrameGap};
    if (certaintyStrip) {
        const int strip = CertaintyStripHeight(cy);
        // Results must shrink first, since the strip's Y comes from their new bottom: with cy =
        // 600 the strip is 90 high, Results end at 500 and the strip runs from 505 to 595.
        layout.Results.Height -= strip + kFrameGap;
        layout.Certainty = {kFrameGap, layout.Results.Y + layout.Results.Height + kFrameGap, leftWidth, strip};
    }
    return layout;
}

bool PanelFitsScreen(int outerW, int outerH, int screenW, int screenH) {
    return outerH <= screenH / 2 && outerW <= screenW / 4;
}

int ChoosePanelTemplate(int screenW, int screenH, const std::function<std::pair<int, int>(int)>& make,
                        const std::function<void(int)>& discard) {
    constexpr int kLast = kPanelTemplates[std::size(kPanelTemplates) - 1];
    for (const int templateId : kPanelTemplates) {
        const auto [w, h] = make(templateId);
        // The last template is accepted whatever its size, so one panel is left standing; a
        // rejected one is discarded before the next is made.
        if (templateId == kLast || PanelFitsScreen(w, h, screenW, screenH)) {
            return templateId;
        }
        discard(templateId);
    }
    return kLast;
}

}  // namespace quorvane
