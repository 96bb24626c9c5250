/*
 * Shows the drawing surface on each paint and has it grow with the widget.
 */
#include "toolkit/picture_box.h"

#include <QPainter>

namespace toolkit {

PictureBox::PictureBox(QWidget* parent, ColorValue backColor)
    : WithEvents<QWidget>(parent), surface_(*this, backColor) {
  // Qt need not erase the background first, since the surface covers the widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  surface_.PaintOn(painter);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  WithEvents<QWidget>::resizeEvent(event);
  surface_.Grow();
}

}  // namespace toolkit
