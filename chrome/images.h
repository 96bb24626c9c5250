#pragma once
// The program's own images: the control images of both windows' title strips and the
// program's icon.

#include <QIcon>

#include "toolkit/image_list.h"

namespace Apis {

// The control images by their index in ControlImages(), which counts from 1.
enum ControlImage : int {
  kPinOut = 1,   // not on top
  kPinIn = 2,    // always on top
  kSmallWindow = 3,
  kFullWindow = 4,
  kClose = 5,
};
toolkit::ImageList ControlImages();

// Two meshing gear wheels, in each size that resources/icons holds.
QIcon ProgramIcon();

}  // namespace Apis
