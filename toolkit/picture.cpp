/*
 * Holds two drawings of one picture and picks or scales one to suit the screen's density.
 */
#include "toolkit/picture.h"

#include <utility>

#include "toolkit/device_pixels.h"

namespace toolkit {

Picture::Picture(QPixmap normal, QPixmap twice)
    : normal_(std::move(normal)), twice_(std::move(twice)) {
  twice_.setDevicePixelRatio(2);
}

QPixmap Picture::ForRatio(qreal ratio) const {
  if (ratio <= 1) return normal_;
  if (ratio == 2) return twice_;
  const QSize device(DeviceEdge(normal_.width(), ratio), DeviceEdge(normal_.height(), ratio));
  QPixmap scaled = twice_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Taken from the whole device width, so that the logical width stays exact: 23 device pixels for
  // 15 give 23/15, not 1.5.
  scaled.setDevicePixelRatio(static_cast<qreal>(device.width()) / normal_.width());
  return scaled;
}

}  // namespace toolkit
