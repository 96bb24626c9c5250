#pragma once
// Program-wide state of the window chrome, one for both windows.

#include <cstdint>

#include "toolkit/screen.h"

namespace Apis {

extern bool OnTop;      // the main window stays above all others
extern bool SmallSize;  // the main window is rolled up to its title row
extern std::int32_t NormalHeight;  // twips, the main window's height at start-up
extern std::int32_t SmallHeight;   // twips, the rolled-up height

// The title-bar drag: one at a time, whichever window's title it is.
extern bool Dragging;
extern std::int32_t GrabX;  // twips inside the title label at the press
extern std::int32_t GrabY;
extern toolkit::POINTAPI CursorPos;

}  // namespace Apis
