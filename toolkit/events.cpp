/*
 * Turns Qt's button and modifier flags into the integer bit masks that handlers receive.
 */
#include "toolkit/events.h"

namespace toolkit {

int ButtonsValue(Qt::MouseButtons buttons) {
  int value = 0;
  if (buttons & Qt::LeftButton) value |= 1;
  if (buttons & Qt::RightButton) value |= 2;
  if (buttons & Qt::MiddleButton) value |= 4;
  return value;
}

// Ctrl and Alt together give 2 | 4 = 6; other modifiers add nothing.
int ShiftValue(Qt::KeyboardModifiers modifiers) {
  int value = 0;
  if (modifiers & Qt::ShiftModifier) value |= 1;
  if (modifiers & Qt::ControlModifier) value |= 2;
  if (modifiers & Qt::AltModifier) value |= 4;
  return value;
}

}  // namespace toolkit
