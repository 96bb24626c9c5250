/*
 * Sets up a text label that starts transparent and top left, and recolours it through its palette.
 */
#include "toolkit/label.h"

#include <QPalette>

namespace toolkit {

Label::Label(QWidget* parent) : WithEvents<QLabel>(parent) {
  setAutoFillBackground(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::SetForeColor(ColorValue color) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(pal);
}

void Label::SetBackColor(ColorValue color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  setPalette(pal);
  // The constructor turned filling off; without this the new colour would not be painted.
  setAutoFillBackground(true);
}

}  // namespace toolkit
