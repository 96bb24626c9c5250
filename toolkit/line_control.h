#pragma once
// A line control: a straight line between two points of its container, in one colour.

#include <QPoint>
#include <QWidget>

#include "toolkit/colors.h"

namespace toolkit {

class LineControl : public QWidget {
 public:
  LineControl(QWidget* parent, ColorValue borderColor);

  // The end points in twips, relative to the container.
  void SetEnds(double x1, double y1, double x2, double y2);
  double X1() const;
  double Y1() const;
  double X2() const;
  double Y2() const;
  ColorValue BorderColor() const { return borderColor_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ColorValue borderColor_;
  QPoint from_;  // pixels, in the container
  QPoint to_;
};

}  // namespace toolkit
