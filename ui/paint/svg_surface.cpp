/*
 * Turns drawing calls into SVG text kept in memory. Coordinates are mapped to device pixels the
 * moment a call arrives, and shapes and texts are appended to body_ in call order, which is also
 * the order in which SVG stacks them. Lines gather in path_ instead and are written out later, so
 * whatever appends to body_, changes the pen or closes a clip has to call FlushPath first.
 * Document joins both parts and changes nothing, so it can be called between drawing calls.
 */
#include "ui/paint/svg_surface.h"

#include <algorithm>
#include <cstdio>

#include "io/numbers.h"

namespace quorvane {
namespace {

// Relies on the point being in the text: 12.50 becomes 12.5 and 100.00 becomes 100, while a bare
// 100 would shrink to 1. A tiny negative value that rounds to -0.00 ends as 0.
std::string Number(double v) {
    std::string s = FormatFixed(v, 2);
    // Trailing zeros only lengthen a curve of thousands of points.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string Color(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", std::clamp(c.R, 0, 255), std::clamp(c.G, 0, 255),
                  std::clamp(c.B, 0, 255));
    return text;
}

std::string Stroke(const Pen& pen) {
    std::string s =
        "stroke=\"" + Color(pen.Color) + "\" stroke-width=\"" + std::to_string(std::max(pen.Width, 1)) + "\"";
    if (pen.Style == PenStyle::Dot) {
        s += " stroke-dasharray=\"1 2\"";
    }
    return s;
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // As a signed char, the bytes of a non-ASCII UTF-8 character would be negative,
                // count as below 0x20 and turn into blanks; unsigned, they pass unchanged.
                const auto u = static_cast<unsigned char>(c);
                out += (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7f ? ' ' : c;
        }
    }
    return out;
}

SvgSurface::SvgSurface(int width, int height, int fontPixels)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      fontPixels_(std::max(fontPixels, 1)),
      charPixels_((fontPixels_ * 7 + 6) / 12),
      linePixels_((fontPixels_ * 14 + 6) / 12) {}

std::string SvgSurface::Document() const {
    const std::string w = std::to_string(width_);
    const std::string h = std::to_string(height_);
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"sans-serif\">\n";
    doc += body_;
    // The pending path belongs inside the open clip group, hence before its closing tag. Both go
    // into the copy only, so drawing can continue afterwards.
    if (!path_.empty()) {
        doc += "<path d=\"" + path_ + "\" fill=\"none\" " + Stroke(pen_) + "/>\n";
    }
    if (clipOpen_) {
        doc += "</g>\n";
    }
    doc += "</svg>\n";
    return doc;
}

SvgSurface::Point SvgSurface::Map(int x, int y) const {
    return {orgX_ + x * scaleX_, orgY_ + y * scaleY_};
}

void SvgSurface::SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) {
    // A zero extent would make the mapping singular; keep it at one unit instead, as on screen.
    scaleX_ = static_cast<double>(viewportW) / (windowW == 0 ? 1 : windowW);
    scaleY_ = static_cast<double>(viewportH) / (windowH == 0 ? 1 : windowH);
    orgX_ = orgX;
    orgY_ = orgY;
}

Pen SvgSurface::SelectPen(const Pen& pen) {
    // The pending path must be written with the pen it was drawn with; selecting an equal pen
    // leaves it open, so a curve is not split.
    if (!(pen == pen_)) {
        FlushPath();
    }
    const Pen old = pen_;
    pen_ = pen;
    return old;
}

void SvgSurface::FlushPath() {
    if (!path_.empty()) {
        body_ += "<path d=\"" + path_ + "\" fill=\"none\" " + Stroke(pen_) + "/>\n";
        path_.clear();
    }
    // current_ stays, so a following LineTo opens a new path where the last one ended.
    pathStarted_ = false;
}

void SvgSurface::AddRect(Point a, Point b, const std::string& style) {
    FlushPath();
    // A negative scale swaps the corners, and SVG allows no negative width or height.
    const double left = std::min(a.X, b.X);
    const double top = std::min(a.Y, b.Y);
    body_ += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(std::max(a.X, b.X) - left) +
             "\" height=\"" + Number(std::max(a.Y, b.Y) - top) + "\" " + style + "/>\n";
}

void SvgSurface::FillClient(Rgb color) {
    AddRect({0, 0}, {static_cast<double>(width_), static_cast<double>(height_)}, "fill=\"" + Color(color) + "\"");
}

void SvgSurface::FillRect(int x1, int y1, int x2, int y2, Rgb color) {
    AddRect(Map(x1, y1), Map(x2, y2), "fill=\"" + Color(color) + "\"");
}

void SvgSurface::Rectangle(int x1, int y1, int x2, int y2) {
    AddRect(Map(x1, y1), Map(x2, y2), "fill=\"#ffffff\" " + Stroke(pen_));
}

void SvgSurface::MoveTo(int x, int y) {
    current_ = Map(x, y);
    pathStarted_ = false;
}

void SvgSurface::LineTo(int x, int y) {
    const Point next = Map(x, y);
    // At 1:1, MoveTo(0,0), LineTo(10,0), LineTo(10,5) give "M0 0 L10 0 L10 5"; a later MoveTo and
    // LineTo add another M to the same path.
    if (!pathStarted_) {
        path_ += (path_.empty() ? "M" : " M") + Number(current_.X) + " " + Number(current_.Y);
        pathStarted_ = true;
    }
    path_ += " L" + Number(next.X) + " " + Number(next.Y);
    current_ = next;
}

int SvgSurface::TextWidth(const std::string& text) const {
    int points = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: five Cyrillic
        // letters take ten bytes but 5 * 7 = 35 pixels at the default size.
        points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return points * charPixels_;
}

void SvgSurface::CloseClipGroup() {
    FlushPath();
    if (clipOpen_) {
        body_ += "</g>\n";
        clipOpen_ = false;
    }
}

void SvgSurface::ClipTo(int x1, int y1, int x2, int y2) {
    // Ending the previous group first makes the new clip replace it; nested groups would
    // intersect.
    CloseClipGroup();
    const Point a = Map(x1, y1);
    const Point b = Map(x2, y2);
    const double left = std::clamp(std::min(a.X, b.X), 0.0, static_cast<double>(width_));
    const double top = std::clamp(std::min(a.Y, b.Y), 0.0, static_cast<double>(height_));
    const double right = std::clamp(std::max(a.X, b.X), left, static_cast<double>(width_));
    const double bottom = std::clamp(std::max(a.Y, b.Y), top, static_cast<double>(height_));
    const std::string id = "clip" + std::to_string(++clips_);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" +
             Number(right - left) + "\" height=\"" + Number(bottom - top) + "\"/></clipPath>\n<g clip-path=\"url(#" +
             id + ")\">\n";
    clipOpen_ = true;
}

void SvgSurface::ClearClip() {
    CloseClipGroup();
}

Rgb SvgSurface::SelectTextColor(Rgb color) {
    const Rgb old = textColor_;
    textColor_ = color;
    return old;
}

void SvgSurface::TextOut(int x, int y, const std::string& text) {
    FlushPath();
    // Kept whole inside the document: a text that would cross an edge moves just inside it.
    const Point mapped = Map(x, y);
    // The outer max wins, so a text wider than the document starts at 0. In a document 100 wide, a
    // text 35 wide asked for at x = 80 moves to 65.
    const Point at{std::max(0.0, std::min(mapped.X, static_cast<double>(width_ - TextWidth(text)))),
                   std::max(0.0, std::min(mapped.Y, static_cast<double>(height_ - linePixels_)))};
    // The baseline sits one ascent (about 0.8 of the pixel size) below the top-left anchor.
    body_ += "<text x=\"" + Number(at.X) + "\" y=\"" + Number(at.Y + 0.8 * fontPixels_) + "\" font-size=\"" +
             std::to_string(fontPixels_) + "\" fill=\"" + Color(textColor_) + "\">" + XmlEscape(text) + "</text>\n";
}

}  // namespace quorvane
