#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/recording_surface.h"

namespace quorvane::testing {

/** A recording surface that also keeps each text's box in client pixels, as the real surfaces place it. */
class PixelTextSurface : public RecordingSurface {
public:
    struct Box {
        std::string text;
        double left, top, right, bottom;
        /** True when the text was wider than the client, so the real surfaces cut it. */
        bool cut;
    };
    using RecordingSurface::RecordingSurface;
    void TextOut(int x, int y, const std::string& text) override {
        RecordingSurface::TextOut(x, y, text);
        const Mapping& m = mapping;
        double left = m.orgX + double(x) * m.viewportW / m.windowW;
        double top = m.orgY + double(y) * m.viewportH / m.windowH;
        const double w = TextWidth(text);
        const double h = TextHeight();
        // Moved just inside the client area, as the surfaces keep every text whole where it fits.
        left = std::clamp(left, 0.0, std::max(0.0, ClientWidth() - w));
        top = std::clamp(top, 0.0, std::max(0.0, ClientHeight() - h));
        boxes.push_back({text, left, top, left + w, top + h, w > ClientWidth() || h > ClientHeight()});
    }
    std::vector<Box> boxes;
};

inline bool Overlap(const PixelTextSurface::Box& a, const PixelTextSurface::Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace quorvane::testing
