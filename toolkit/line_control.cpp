#include "toolkit/line_control.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "toolkit/twips.h"

namespace toolkit {

LineControl::LineControl(QWidget* parent, ColorValue borderColor)
    : QWidget(parent), borderColor_(borderColor) {
  // A line is drawn, not used: clicks go to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void LineControl::SetEnds(double x1, double y1, double x2, double y2) {
  from_ = QPoint(RoundToPixels(x1), RoundToPixels(y1));
  to_ = QPoint(RoundToPixels(x2), RoundToPixels(y2));
  const QRect span = QRect(from_, to_).normalized();
  setGeometry(span);
  update();
}

double LineControl::X1() const { return from_.x() * kTwipsPerPixel; }
double LineControl::Y1() const { return from_.y() * kTwipsPerPixel; }
double LineControl::X2() const { return to_.x() * kTwipsPerPixel; }
double LineControl::Y2() const { return to_.y() * kTwipsPerPixel; }

void LineControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QColor color = ToQColor(borderColor_);
  const QPoint a = from_ - pos();
  const QPoint b = to_ - pos();
  // As a pen moving from the first point to the second: the last point is left out.
  if (a.y() == b.y()) {
    const int left = a.x() < b.x() ? a.x() : b.x() + 1;
    painter.fillRect(QRect(left, a.y(), std::abs(b.x() - a.x()), 1), color);
  } else if (a.x() == b.x()) {
    const int top = a.y() < b.y() ? a.y() : b.y() + 1;
    painter.fillRect(QRect(a.x(), top, 1, std::abs(b.y() - a.y())), color);
  } else {
    painter.setPen(QPen(color, 1));
    painter.drawLine(a, b);
  }
}

}  // namespace toolkit
