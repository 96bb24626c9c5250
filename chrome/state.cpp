/*
 * Holds the one shared copy of the chrome state, with no drag under way at start.
 */
#include "chrome/state.h"

namespace Apis {

bool OnTop = false;
bool SmallSize = false;
std::int32_t NormalHeight = 0;
std::int32_t SmallHeight = 0;
bool Dragging = false;
std::int32_t GrabX = 0;
std::int32_t GrabY = 0;
toolkit::POINTAPI CursorPos;

}  // namespace Apis
