#pragma once
// A line of short messages. Tools that read the screen see a status bar and hear every
// new message.

#include "toolkit/controls.h"

namespace toolkit {

class StatusLine : public Label {
 public:
  explicit StatusLine(QWidget* parent);
};

}  // namespace toolkit
