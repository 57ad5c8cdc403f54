#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

/** A colour as red, green, blue, each 0..255. */
struct Rgb {
    int R = 0;
    int G = 0;
    int B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlue{0, 0, 255};

enum class PenStyle { Solid, Dot };

struct Pen {
    PenStyle Style = PenStyle::Solid;
    int Width = 1;
    Rgb Color = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};

/**
 * What the pictures draw on. Coordinates are logical units, mapped anisotropically onto the client
 * area: device x = orgX + x * viewportW / windowW, device y = orgY + y * viewportH / windowH, so a
 * negative viewport height makes logical y grow upward. Text keeps its font's pixel size, is never
 * mirrored, and is anchored at its top-left corner (the point is mapped, the glyphs are not).
 * A text that would cross an edge of the client area is moved just inside it, so no text is ever
 * cut by the pane's edge; its place in logical units stays as given.
 * A fresh surface has no mapping (1:1), a solid black pen of width 1, black text, a white fill for Rectangle,
 * an opaque background and no clip beyond the client area.
 */
class Surface {
public:
    virtual ~Surface() = default;

    /** Client area in pixels. */
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    virtual void SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) = 0;
    /** Selects `pen` and returns the pen it replaces. */
    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual void SetTransparentBackground() = 0;

    /** Fills the whole client area, whatever the mapping. */
    virtual void FillClient(Rgb color) = 0;
    /** Fills the rectangle between two logical corners, without outline. */
    virtual void FillRect(int x1, int y1, int x2, int y2, Rgb color) = 0;
    /** Outlines the rectangle with the current pen and fills it white. */
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    /** UTF-8 text with its top-left corner at the logical point, in the text colour. */
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    /** Selects the colour of later texts (black on a fresh surface) and returns the one it replaces. */
    virtual Rgb SelectTextColor(Rgb color) = 0;

    /** Width in pixels of `text` (UTF-8) in the surface's font. */
    virtual int TextWidth(const std::string& text) const = 0;
    /** Height in pixels of one line of text in the surface's font. */
    virtual int TextHeight() const = 0;

    /**
     * Limits everything drawn afterwards to the rectangle between two logical corners under the
     * current mapping, and to the client area; a later ClipTo replaces it.
     */
    virtual void ClipTo(int x1, int y1, int x2, int y2) = 0;
    /** Drawing reaches the whole client area again. */
    virtual void ClearClip() = 0;
};

}  // namespace quorvane
