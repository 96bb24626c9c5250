#include "toolkit/surface.h"

#include <algorithm>
#include <cmath>

#include "toolkit/twips.h"

namespace toolkit {

Surface::Surface(QWidget& owner, ColorValue backColor) : owner_(owner), backColor_(backColor) {
  Grow();
}

void Surface::SetBackColor(ColorValue color) {
  backColor_ = color;
  image_.fill(ToQColor(color));
}

double Surface::ScaleWidth() const { return scaleWidth_.value_or(Width(owner_)); }
double Surface::ScaleHeight() const { return scaleHeight_.value_or(Height(owner_)); }

QPointF Surface::ToPixels(double x, double y) const {
  return {x * owner_.width() / ScaleWidth(), y * owner_.height() / ScaleHeight()};
}

void Surface::Grow() {
  const QSize wanted = image_.size().expandedTo(owner_.size()).expandedTo(QSize(1, 1));
  if (wanted == image_.size()) return;
  QImage grown(wanted, QImage::Format_RGB32);
  grown.fill(ToQColor(backColor_));
  QPainter painter(&grown);
  painter.drawImage(0, 0, image_);
  image_ = std::move(grown);
}

void Surface::FillBox(QPainter& painter, QRect box, const QColor& color) const {
  const int pen = std::max(1, DrawWidth);
  if (Style == DrawStyle::Solid) {
    // A solid pen wider than one pixel is centred on the outline.
    const int outside = (pen - 1) / 2;
    box.adjust(-outside, -outside, outside, outside);
  }
  if (box.width() <= 2 * pen || box.height() <= 2 * pen) {
    painter.fillRect(box, color);
    return;
  }
  painter.fillRect(QRect(box.left(), box.top(), box.width(), pen), color);
  painter.fillRect(QRect(box.left(), box.bottom() - pen + 1, box.width(), pen), color);
  painter.fillRect(QRect(box.left(), box.top(), pen, box.height()), color);
  painter.fillRect(QRect(box.right() - pen + 1, box.top(), pen, box.height()), color);
}

void Surface::Line(double x1, double y1, double x2, double y2, ColorValue color, bool box) {
  Grow();
  const QPointF from = ToPixels(x1, y1);
  const QPointF to = ToPixels(x2, y2);
  const QPoint a(static_cast<int>(std::lrint(from.x())), static_cast<int>(std::lrint(from.y())));
  const QPoint b(static_cast<int>(std::lrint(to.x())), static_cast<int>(std::lrint(to.y())));
  const QColor qcolor = ToQColor(color);

  QPainter painter(&image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);  // copy pen
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (box) {
    // Both corners are inside the outline.
    FillBox(painter, QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                           QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
            qcolor);
  } else if (a.y() == b.y() || a.x() == b.x()) {
    const int pen = std::max(1, DrawWidth);
    const int offset = (pen - 1) / 2;
    const QRect span = a.y() == b.y()
                           ? QRect(std::min(a.x(), b.x() + 1), a.y() - offset,
                                   std::abs(b.x() - a.x()), pen)
                           : QRect(a.x() - offset, std::min(a.y(), b.y() + 1), pen,
                                   std::abs(b.y() - a.y()));
    painter.fillRect(span, qcolor);
  } else {
    painter.setPen(QPen(qcolor, std::max(1, DrawWidth)));
    painter.drawLine(a, b);
  }
  painter.end();
  owner_.update();
}

void Surface::PaintOn(QPainter& painter) const { painter.drawImage(0, 0, image_); }

}  // namespace toolkit
