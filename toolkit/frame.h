#pragma once
// A frame without caption that groups controls.

#include <QFrame>

#include "toolkit/colors.h"
#include "toolkit/events.h"

namespace toolkit {

class Frame : public WithEvents<QFrame> {
 public:
  Frame(QWidget* parent, ColorValue backColor);
};

}  // namespace toolkit
