#pragma once

#include <QPainter>
#include <QPoint>
#include <QTransform>

#include "ui/paint/surface.h"

class QPaintDevice;

namespace quorvane {

/**
 * A Surface on a QPainter. The mapping is an explicit QTransform (translate to the viewport origin,
 * scale by viewport/window, negative in y for y upward); pens are cosmetic, so a width is pixels
 * whatever the scale. Text anchors are mapped and the glyphs drawn untransformed, so text stays
 * upright and keeps its size; a text box that would cross the client area's edge is moved inside.
 * Clips are rectangles in device pixels, always within the client area.
 */
class QtSurface : public Surface {
public:
    /** Paints on `device` (a widget in its paint event, or an image); the client area is its size. */
    explicit QtSurface(QPaintDevice* device);
    /** Paints on the `client` part of `device` (a pane inside its border); the rest is left alone. */
    QtSurface(QPaintDevice* device, const QRect& client);

    /** Text from now on `pixels` high (a saved picture's text grows with the picture). */
    void SetFontPixels(int pixels);

    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) override;
    Pen SelectPen(const Pen& pen) override;
    void SetTransparentBackground() override { transparent_ = true; }
    void FillClient(Rgb color) override;
    void FillRect(int x1, int y1, int x2, int y2, Rgb color) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    Rgb SelectTextColor(Rgb color) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override;
    void ClipTo(int x1, int y1, int x2, int y2) override;
    void ClearClip() override;

    /** The device pixel a logical point maps to. */
    QPointF Map(int x, int y) const { return transform_.map(QPointF(x, y)); }

private:
    QPainter painter_;
    int width_;
    int height_;
    QPoint offset_;
    QTransform transform_;
    Pen pen_;
    Rgb textColor_ = kBlack;
    bool transparent_ = false;
    QPointF current_;
};

}  // namespace quorvane
