#pragma once
// A persistent drawing surface: what is drawn on it stays until drawn over, through
// repaints and through the control being made smaller and larger again.

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <optional>

#include "toolkit/colors.h"

namespace toolkit {

enum class DrawStyle { Solid = 0, InsideSolid = 6 };
enum class DrawMode { CopyPen = 13 };

class Surface {
 public:
  Surface(QWidget& owner, ColorValue backColor);

  ColorValue BackColor() const { return backColor_; }
  // Takes effect for what is cleared or grown from now on, as a new background colour does.
  void SetBackColor(ColorValue color);

  bool AutoRedraw = true;
  int DrawWidth = 1;  // pixels
  DrawStyle Style = DrawStyle::Solid;
  DrawMode Mode = DrawMode::CopyPen;

  // The user scale; until set, one unit is one twip.
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetScaleWidth(double units) { scaleWidth_ = units; }
  void SetScaleHeight(double units) { scaleHeight_ = units; }

  // A straight line from (x1, y1) to (x2, y2), its last point left out, or with `box` the
  // outline of the rectangle with those corners, in user units.
  void Line(double x1, double y1, double x2, double y2, ColorValue color, bool box = false);

  // Paints the kept drawing; call from the owner's paintEvent.
  void PaintOn(QPainter& painter) const;
  // Grows the kept image to the owner's size; call from the owner's resizeEvent.
  void Grow();
  // The kept drawing in device pixels, at the ratio of the owner's screen.
  const QImage& Image() const { return image_; }
  qreal Ratio() const { return ratio_; }

 private:
  QPointF ToPixels(double x, double y) const;
  // The device pixels that logical pixels cover, so that every drawn pixel is whole.
  QRect ToDevice(QRect logical) const;
  int DeviceX(int logicalEdge) const;
  int DeviceY(int logicalEdge) const;
  void Fill(QPainter& painter, QRect logical, const QColor& color) const;
  void FillBox(QPainter& painter, QRect box, const QColor& color) const;

  QWidget& owner_;
  ColorValue backColor_;
  std::optional<double> scaleWidth_;
  std::optional<double> scaleHeight_;
  QImage image_;  // device pixels
  qreal ratio_ = 1;
};

}  // namespace toolkit
