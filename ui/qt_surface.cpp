#include "ui/qt_surface.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>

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

void QtSurface::SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) {
    // A zero extent would make the mapping singular; keep it at one unit instead.
    const double sx = static_cast<double>(viewportW) / (windowW == 0 ? 1 : windowW);
    const double sy = static_cast<double>(viewportH) / (windowH == 0 ? 1 : windowH);
    transform_ = QTransform(sx, 0, 0, sy, orgX + offset_.x(), orgY + offset_.y());
}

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

void QtSurface::TextOut(int x, int y, const std::string& text) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QPointF at = Map(x, y);
    const QFontMetrics metrics = painter_.fontMetrics();
    const QPoint topLeft(static_cast<int>(at.x()), static_cast<int>(at.y()));
    if (!transparent_) {
        painter_.fillRect(QRect(topLeft, QSize(metrics.horizontalAdvance(s), metrics.height())), Qt::white);
    }
    const QPen keep = painter_.pen();
    painter_.setPen(QColor(0, 0, 0));
    painter_.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), s);
    painter_.setPen(keep);
}

}  // namespace quorvane
