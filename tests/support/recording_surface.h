#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/paint/surface.h"

namespace quorvane::testing {

/** A clip rectangle in logical units, corners ordered: x1 <= x2, y1 <= y2. */
struct ClipRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

/** One drawn primitive in logical units, with the pen or colour in effect when it was drawn. */
struct Primitive {
    enum Kind { FillClient, FillRect, Rectangle, Line, Text };
    Kind kind = Line;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a line runs from (x1, y1) to (x2, y2); text sits at (x1, y1)
    Pen pen;                             // the pen of lines, outlines and text
    Rgb fill;                            // the colour of FillClient and FillRect, and of a text
    bool transparent = false;            // the background mode when it was drawn
    std::optional<ClipRect> clip;        // the clip in effect, none for the whole client area
    std::string text;
};

/**
 * Records what a picture draws, so tests can assert logical coordinates without a screen. Texts
 * measure `charWidth` pixels per character (UTF-8 code point) and `lineHeight` pixels high.
 */
class RecordingSurface : public Surface {
public:
    struct Mapping {
        int windowW = 1, windowH = 1, viewportW = 1, viewportH = 1, orgX = 0, orgY = 0;
        friend bool operator==(const Mapping&, const Mapping&) = default;
    };

    RecordingSurface(int clientWidth, int clientHeight) : width_(clientWidth), height_(clientHeight) {}

    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) override {
        mapping = {windowW, windowH, viewportW, viewportH, orgX, orgY};
    }
    Pen SelectPen(const Pen& pen) override {
        const Pen old = pen_;
        pen_ = pen;
        return old;
    }
    void SetTransparentBackground() override { transparent_ = true; }
    void FillClient(Rgb color) override { Add(Primitive::FillClient, 0, 0, width_, height_, color); }
    void FillRect(int x1, int y1, int x2, int y2, Rgb color) override {
        Add(Primitive::FillRect, x1, y1, x2, y2, color);
    }
    void Rectangle(int x1, int y1, int x2, int y2) override { Add(Primitive::Rectangle, x1, y1, x2, y2, kWhite); }
    void MoveTo(int x, int y) override {
        cx_ = x;
        cy_ = y;
    }
    void LineTo(int x, int y) override {
        Add(Primitive::Line, cx_, cy_, x, y, {});
        cx_ = x;
        cy_ = y;
    }
    void TextOut(int x, int y, const std::string& text) override { Add(Primitive::Text, x, y, x, y, textColor_, text); }
    Rgb SelectTextColor(Rgb color) override {
        const Rgb old = textColor_;
        textColor_ = color;
        return old;
    }
    int TextWidth(const std::string& text) const override {
        int points = 0;
        for (const char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return points * charWidth;
    }
    int TextHeight() const override { return lineHeight; }
    void ClipTo(int x1, int y1, int x2, int y2) override {
        clip_ = ClipRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    void ClearClip() override { clip_.reset(); }

    std::vector<Primitive> Of(Primitive::Kind kind) const {
        std::vector<Primitive> out;
        for (const Primitive& p : primitives) {
            if (p.kind == kind) out.push_back(p);
        }
        return out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Primitive& p : primitives) {
            if (p.kind == Primitive::Text) out.push_back(p.text);
        }
        return out;
    }
    bool HasLine(int x1, int y1, int x2, int y2) const {
        for (const Primitive& p : primitives) {
            if (p.kind == Primitive::Line && p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2) return true;
        }
        return false;
    }

    std::vector<Primitive> primitives;
    Mapping mapping;
    int charWidth = 7;
    int lineHeight = 14;

private:
    void Add(Primitive::Kind kind, int x1, int y1, int x2, int y2, Rgb fill, std::string text = {}) {
        Primitive p;
        p.kind = kind;
        p.x1 = x1;
        p.y1 = y1;
        p.x2 = x2;
        p.y2 = y2;
        p.pen = pen_;
        p.fill = fill;
        p.transparent = transparent_;
        p.clip = clip_;
        p.text = std::move(text);
        primitives.push_back(std::move(p));
    }

    int width_;
    int height_;
    Pen pen_;
    Rgb textColor_ = kBlack;
    bool transparent_ = false;
    std::optional<ClipRect> clip_;
    int cx_ = 0;
    int cy_ = 0;
};

}  // namespace quorvane::testing
