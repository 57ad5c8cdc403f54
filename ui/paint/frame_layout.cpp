#include "ui/paint/frame_layout.h"

#include <iterator>

#include "core/numeric.h"

namespace quorvane {

namespace {
constexpr int kGap = 5;
constexpr double kAlphabetShare = 0.75;
}  // namespace

FrameLayout LayOutFrame(int cx, int cy, int panelW, int panelH) {
    const double f = kAlphabetShare;
    const int leftWidth = cx - panelW - 15;
    FrameLayout layout;
    layout.Holder = {cx - panelW - kGap, kGap, panelW, panelH - kGap};
    layout.Dictionary = {kGap, TruncToInt(cy * f), leftWidth, TruncToInt(cy * (1 - f) - 10)};
    layout.Alphabet = {kGap, kGap, leftWidth, TruncToInt(cy * f - 20)};
    layout.Results = {kGap, kGap, leftWidth, cy - 2 * kGap};
    layout.Summary = {cx - panelW - kGap, panelH + kGap, panelW, cy - panelH - 2 * kGap};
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
        if (templateId == kLast || PanelFitsScreen(w, h, screenW, screenH)) {
            return templateId;
        }
        discard(templateId);
    }
    return kLast;
}

}  // namespace quorvane
