/*
 * Keeps a drawing in an image of device pixels that lasts from one repaint to the next. Line turns
 * scale units into the owner's logical pixels and those into device pixels, draws into the image
 * and asks the owner to repaint; PaintOn then copies the image out. Grow has to run before drawing
 * and after a resize, so that the image and `ratio_` fit the owner's screen. A smaller owner
 * leaves the image as large as it was.
 */
#include "toolkit/surface.h"

#include <algorithm>
#include <cmath>

#include "toolkit/device_pixels.h"
#include "toolkit/twips.h"

namespace toolkit {

Surface::Surface(QWidget& owner, ColorValue backColor) : owner_(owner), backColor_(backColor) {
  Grow();
}

void Surface::SetBackColor(ColorValue color) {
  backColor_ = color;
  // Filling the whole image erases what was drawn on it.
  image_.fill(ToQColor(color));
}

double Surface::ScaleWidth() const { return scaleWidth_.value_or(Width(owner_)); }
double Surface::ScaleHeight() const { return scaleHeight_.value_or(Height(owner_)); }

QPointF Surface::ToPixels(double x, double y) const {
  // With a scale width of 100 on an owner 300 pixels wide, x = 50 lands at 150.
  return {x * owner_.width() / ScaleWidth(), y * owner_.height() / ScaleHeight()};
}

// The owner's far edges are where the window system ended the owner, whatever the rounding.
int Surface::DeviceX(int logicalEdge) const {
  if (logicalEdge == owner_.width()) return DeviceSize(owner_).width();
  return DeviceEdge(logicalEdge, ratio_);
}

int Surface::DeviceY(int logicalEdge) const {
  if (logicalEdge == owner_.height()) return DeviceSize(owner_).height();
  return DeviceEdge(logicalEdge, ratio_);
}

QRect Surface::ToDevice(QRect logical) const {
  // QRect's right and bottom are inclusive, so the far edge is one further, and the 1 comes off
  // again after conversion. If edges 2 and 5 convert to 3 and 8, logical pixels 2 to 4 cover
  // device pixels 3 to 7, and a neighbour starting at 5 joins without a gap.
  return QRect(QPoint(DeviceX(logical.left()), DeviceY(logical.top())),
               QPoint(DeviceX(logical.right() + 1) - 1, DeviceY(logical.bottom() + 1) - 1));
}

void Surface::Grow() {
  const qreal ratio = PixelRatio(owner_);
  if (ratio != ratio_ && !image_.isNull()) {
    // On a screen of another density the drawing keeps its logical size.
    image_ = image_.scaled((QSizeF(image_.size()) * ratio / ratio_).toSize());
  }
  // Stored only now, because the scaling above needs the old ratio.
  ratio_ = ratio;
  // At least 1 by 1, since a QPainter cannot draw on a null image.
  const QSize wanted = image_.size().expandedTo(DeviceSize(owner_)).expandedTo(QSize(1, 1));
  if (wanted == image_.size()) return;
  QImage grown(wanted, QImage::Format_RGB32);
  grown.fill(ToQColor(backColor_));
  QPainter painter(&grown);
  painter.drawImage(0, 0, image_);
  image_ = std::move(grown);
}

void Surface::Fill(QPainter& painter, QRect logical, const QColor& color) const {
  painter.fillRect(ToDevice(logical), color);
}

void Surface::FillBox(QPainter& painter, QRect box, const QColor& color) const {
  const int pen = std::max(1, DrawWidth);
  if (Style == DrawStyle::Solid) {
    // A solid pen wider than one pixel is centred on the outline.
    const int outside = (pen - 1) / 2;
    // Pens of 3 and 4 both reach 1 pixel outside; the even pen has its extra pixel inside.
    box.adjust(-outside, -outside, outside, outside);
  }
  // The bands of opposite sides would meet or overlap, so the box is filled whole: with a pen of
  // 2, up to 4 pixels across.
  if (box.width() <= 2 * pen || box.height() <= 2 * pen) {
    Fill(painter, box, color);
    return;
  }
  Fill(painter, QRect(box.left(), box.top(), box.width(), pen), color);
  Fill(painter, QRect(box.left(), box.bottom() - pen + 1, box.width(), pen), color);
  Fill(painter, QRect(box.left(), box.top(), pen, box.height()), color);
  Fill(painter, QRect(box.right() - pen + 1, box.top(), pen, box.height()), color);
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
    // The end point is left out in both directions: 2 to 5 covers 2, 3 and 4, while 5 to 2 covers
    // 5, 4 and 3.
    const QRect span = a.y() == b.y()
                           ? QRect(std::min(a.x(), b.x() + 1), a.y() - offset,
                                   std::abs(b.x() - a.x()), pen)
                           : QRect(a.x() - offset, std::min(a.y(), b.y() + 1), pen,
                                   std::abs(b.y() - a.y()));
    // Equal end points give an empty span and draw nothing.
    if (!span.isEmpty()) Fill(painter, span, qcolor);
  } else {
    // Only slanted lines scale the painter; Fill converts to device pixels itself and would
    // otherwise be scaled twice.
    painter.scale(ratio_, ratio_);
    painter.setPen(QPen(qcolor, std::max(1, DrawWidth)));
    painter.drawLine(a, b);
  }
  painter.end();
  owner_.update();
}

void Surface::PaintOn(QPainter& painter) const {
  // One image pixel to one device pixel: the painter maps logical pixels to the device.
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image_.size()) / ratio_), image_,
                    QRectF(image_.rect()));
}

}  // namespace toolkit
