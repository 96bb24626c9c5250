/*
 * Builds a sunken box frame and paints its interior in the given colour, which takes both the
 * palette entry and automatic filling.
 */
#include "toolkit/frame.h"

#include <QPalette>

#include "toolkit/accessible_controls.h"

namespace toolkit {

Frame::Frame(QWidget* parent, ColorValue backColor) : WithEvents<QFrame>(parent) {
  InstallAccessibleControls();
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(backColor));
  setPalette(pal);
  setAutoFillBackground(true);
}

}  // namespace toolkit
