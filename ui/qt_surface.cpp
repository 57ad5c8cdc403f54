/*
 * Draws through one QPainter, turning logical coordinates into device pixels inside a client
 * rectangle. Points go through the transform before they reach the painter, whose own transform is
 * left alone, so line widths and glyphs are not scaled. A new mapping affects later calls; the
 * current point that MoveTo and LineTo share is already in device pixels and stays put.
 */
#include "ui/qt_surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {
QColor ToQColor(Rgb c) {
    return QColor(c.R, c.G, c.B);
}

QPen ToQPen(const Pen& pen) {
    QPen q(ToQColor(pen.Color));
    q.setWidth(pen.Width < 1 ? 1 : pen.Width);
    q.setCosmetic(true);
    q.setStyle(pen.Style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    q.setCapStyle(Qt::FlatCap);
    return q;
}
}  // namespace

QtSurface::QtSurface(QPaintDevice* device) : QtSurface(device, QRect(0, 0, device->width(), device->height())) {}

QtSurface::QtSurface(QPaintDevice* device, const QRect& client)
    : painter_(device),
      width_(client.width()),
      height_(client.height()),
      offset_(client.topLeft()),
      transform_(QTransform::fromTranslate(client.left(), client.top())) {
    painter_.setClipRect(client);
    painter_.setPen(ToQPen(pen_));
}

void QtSurface::SetFontPixels(int pixels) {
    QFont font = painter_.font();
    font.setPixelSize(std::max(pixels, 1));
    painter_.setFont(font);
}

void QtSurface::SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) {
    // A zero extent would make the mapping singular; keep it at one unit instead.
    const double sx = static_cast<double>(viewportW) / (windowW == 0 ? 1 : windowW);
    const double sy = static_cast<double>(viewportH) / (windowH == 0 ? 1 : windowH);
    // Adding the client's corner lets callers give the viewport origin relative to the client
    // area. With windowW 100, viewportW 200, orgX 10 and a corner at 5, logical x 20 maps to 20 *
    // 2 + 15 = 55.
    transform_ = QTransform(sx, 0, 0, sy, orgX + offset_.x(), orgY + offset_.y());
}

// Hands back the previous pen so that the caller can select it again afterwards.
Pen QtSurface::SelectPen(const Pen& pen) {
    const Pen old = pen_;
    pen_ = pen;
    painter_.setPen(ToQPen(pen_));
    return old;
}

void QtSurface::FillClient(Rgb color) {
    painter_.fillRect(QRect(offset_, QSize(width_, height_)), ToQColor(color));
}

void QtSurface::FillRect(int x1, int y1, int x2, int y2, Rgb color) {
    // A mapping with y upward puts the second corner above the first; normalized() restores a
    // positive width and height.
    const QRectF r = QRectF(Map(x1, y1), Map(x2, y2)).normalized();
    painter_.fillRect(r, ToQColor(color));
}

void QtSurface::Rectangle(int x1, int y1, int x2, int y2) {
    const QRectF r = QRectF(Map(x1, y1), Map(x2, y2)).normalized();
    painter_.fillRect(r, Qt::white);
    painter_.drawRect(r);
}

void QtSurface::MoveTo(int x, int y) {
    current_ = Map(x, y);
}

void QtSurface::LineTo(int x, int y) {
    const QPointF next = Map(x, y);
    painter_.drawLine(current_, next);
    current_ = next;
}

namespace {
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

int QtSurface::TextWidth(const std::string& text) const {
    return painter_.fontMetrics().horizontalAdvance(FromUtf8(text));
}

int QtSurface::TextHeight() const {
    return painter_.fontMetrics().height();
}

void QtSurface::ClipTo(int x1, int y1, int x2, int y2) {
    const QRectF client(offset_, QSize(width_, height_));
    painter_.setClipRect(QRectF(Map(x1, y1), Map(x2, y2)).normalized() & client);
}

void QtSurface::ClearClip() {
    painter_.setClipRect(QRect(offset_, QSize(width_, height_)));
}

Rgb QtSurface::SelectTextColor(Rgb color) {
    const Rgb old = textColor_;
    textColor_ = color;
    return old;
}

void QtSurface::TextOut(int x, int y, const std::string& text) {
    const QString s = FromUtf8(text);
    const QPointF at = Map(x, y);
    const QFontMetrics metrics = painter_.fontMetrics();
    // Never cut by the client area's edge: the box moves just inside it, left and top edges first.
    const int right = offset_.x() + width_ - metrics.horizontalAdvance(s);
    const int bottom = offset_.y() + height_ - metrics.height();
    // The lower bound is applied last and so wins. In a client area 100 wide at 0, text 30 wide
    // asked for at 85 moves to 70; text 120 wide has a right limit of -20 and starts at 0.
    const auto inside = [](double v, int lo, int hi) {
        return static_cast<int>(std::max<double>(lo, std::min<double>(std::floor(v), hi)));
    };
    const QPoint topLeft(inside(at.x(), offset_.x(), right), inside(at.y(), offset_.y(), bottom));
    if (!transparent_) {
        painter_.fillRect(QRect(topLeft, QSize(metrics.horizontalAdvance(s), metrics.height())), Qt::white);
    }
    // Text is drawn with the painter's pen, so the line pen is put back afterwards.
    const QPen keep = painter_.pen();
    painter_.setPen(ToQColor(textColor_));
    // drawText takes the baseline, which lies one ascent below the box's top.
    painter_.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), s);
    painter_.setPen(keep);
}

}  // namespace quorvane
