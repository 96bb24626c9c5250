#pragma once
// A control image drawn twice: at its size, and at twice its size for screens of twice the
// density, so that it stays sharp when the screen is scaled.

#include <QPixmap>
#include <QSize>

namespace toolkit {

class Picture {
 public:
  Picture(QPixmap normal, QPixmap twice);
  // The picture for a device pixel ratio, of the same logical size at every ratio: the
  // drawings themselves at 1 and 2; between and above, the finer drawing scaled smoothly
  // to the device pixels the picture covers.
  QPixmap ForRatio(qreal ratio) const;
  QSize Size() const { return normal_.size(); }

 private:
  QPixmap normal_;
  QPixmap twice_;
};

}  // namespace toolkit
