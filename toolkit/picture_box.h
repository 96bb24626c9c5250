/*
 * Joins a widget to a surface: callers draw into the surface, which keeps the result, and the
 * widget shows it when painted.
 */
#pragma once
// A control whose face is a persistent drawing surface.

#include <QWidget>

#include "toolkit/colors.h"
#include "toolkit/events.h"
#include "toolkit/surface.h"

namespace toolkit {

class PictureBox : public WithEvents<QWidget> {
 public:
  PictureBox(QWidget* parent, ColorValue backColor);
  Surface& Drawing() { return surface_; }
  ColorValue BackColor() const { return surface_.BackColor(); }
  void SetBackColor(ColorValue color) { surface_.SetBackColor(color); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Refers back to this widget, which is why it is constructed with `*this`.
  Surface surface_;
};

}  // namespace toolkit
