#pragma once

#include <string>

#include "ui/paint/surface.h"

namespace quorvane {

/**
 * A Surface that writes an SVG document of the given size in pixels, so any picture can be saved
 * to a file without a screen. The mapping is applied here, so the document holds device pixels
 * with y growing downward, as on screen. Pens are cosmetic (their width is in pixels at any
 * scale); text is black, 12 pixels high unless asked otherwise, anchored at its top-left corner
 * and XML-escaped, and is drawn without a background box whatever the background mode; its width
 * is estimated at seven twelfths of its height per character to keep it inside the document. Consecutive LineTo calls with one
 * pen become one path, so a curve of thousands of samples stays one element. A clip is a
 * <clipPath> rectangle and a group that holds what is drawn until the clip changes.
 */
class SvgSurface : public Surface {
public:
    SvgSurface(int width, int height, int fontPixels = kFontPixels);

    /** The whole document: XML declaration, <svg> element and everything drawn so far. */
    std::string Document() const;

    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) override;
    Pen SelectPen(const Pen& pen) override;
    void SetTransparentBackground() override {}
    void FillClient(Rgb color) override;
    void FillRect(int x1, int y1, int x2, int y2, Rgb color) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    Rgb SelectTextColor(Rgb color) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override { return linePixels_; }
    void ClipTo(int x1, int y1, int x2, int y2) override;
    void ClearClip() override;

    /** The font's pixel size unless the constructor is given another. */
    static constexpr int kFontPixels = 12;

private:
    struct Point {
        double X = 0;
        double Y = 0;
    };
    Point Map(int x, int y) const;
    void FlushPath();
    void AddRect(Point a, Point b, const std::string& style);
    void CloseClipGroup();

    int width_;
    int height_;
    int fontPixels_;
    int charPixels_;  // the estimated advance of one character
    int linePixels_;  // and the height of a line
    double scaleX_ = 1;
    double scaleY_ = 1;
    double orgX_ = 0;
    double orgY_ = 0;
    Pen pen_;
    Rgb textColor_ = kBlack;
    Point current_;
    bool pathStarted_ = false;  // the open path already reaches current_
    std::string path_;          // the open path's data, "M x y L x y ..."
    std::string body_;
    int clips_ = 0;          // clip paths made so far, for their ids
    bool clipOpen_ = false;  // body_ ends inside a clipped group
};

/** `text` with &, <, >, " and ' escaped and control characters XML cannot hold replaced by blanks. */
std::string XmlEscape(const std::string& text);

}  // namespace quorvane
