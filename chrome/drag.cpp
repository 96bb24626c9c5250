/*
 * Moves a borderless window with the pointer while its title label is held. The press stores the
 * grab point and sets Dragging; a later move, and the release, works out the whole place afresh
 * from the pointer's current position, so rounding does not add up from event to event.
 * PlaceUnderCursor gives that place and SnapToScreenEdges adjusts it; neither touches the shared
 * drag state.
 */
#include "chrome/drag.h"

#include <cmath>

#include "chrome/state.h"
#include "toolkit/events.h"
#include "toolkit/twips.h"

namespace Apis {
namespace {

constexpr int kLeftButton = 1;

void MoveWindowToCursor(const TitleBar& bar, int Shift) {
  toolkit::GetCursorPos(CursorPos);
  const WindowPlace picFade{toolkit::Left(bar.PicFade), toolkit::Top(bar.PicFade)};
  WindowPlace place = PlaceUnderCursor(CursorPos, GrabX, GrabY, picFade, toolkit::Top(bar.LblMove));
  place = SnapToScreenEdges(place, Shift,
                            {toolkit::Width(bar.window), toolkit::Height(bar.window)},
                            {toolkit::ScreenWidth(), toolkit::ScreenHeight()});
  toolkit::SetTop(bar.window, static_cast<float>(place.Top));
  toolkit::SetLeft(bar.window, static_cast<float>(place.Left));
}

}  // namespace

WindowPlace PlaceUnderCursor(toolkit::POINTAPI cursor, std::int32_t grabX, std::int32_t grabY,
                             WindowPlace picFade, double lblMoveTop) {
  // The pointer's logical pixels at 15 twips each, whatever the screen's ratio.
  WindowPlace place;
  // With the pointer at y 100, a grab at 60, the strip at 0 and the label at 30, the top is 1500 -
  // 60 - 0 - 30 = 1410 twips.
  place.Top = static_cast<double>(cursor.y) * toolkit::kTwipsPerPixel - grabY - picFade.Top -
              lblMoveTop;
  place.Left = static_cast<double>(cursor.x) * toolkit::kTwipsPerPixel - grabX - picFade.Left -
               kTitleLabelLeft;
  return place;
}

WindowPlace SnapToScreenEdges(WindowPlace place, int Shift, WindowSize window,
                              WindowSize screen) {
  if (Shift != 0) return place;
  // The distance to the right is taken in whole twips, the one to the bottom as it is.
  const double dRight = std::nearbyint((screen.Width - window.Width) - place.Left);
  const double dBottom = (screen.Height - window.Height) - place.Top;
  if (std::abs(dBottom) < kSnapDistance) place.Top = screen.Height - window.Height;
  // A distance of 149.6 has become 150 in dRight and does not snap, while at the bottom it does.
  if (std::abs(dRight) < kSnapDistance) place.Left = screen.Width - window.Width;
  if (std::abs(place.Top) < kSnapDistance) place.Top = 0;
  if (std::abs(place.Left) < kSnapDistance) place.Left = 0;
  return place;
}

void DragMouseDown(const TitleBar& bar, int Button, float X, float Y) {
  if (Button != kLeftButton) return;
  if (!toolkit::CanPlaceWindows()) {
    toolkit::StartSystemMove(bar.window);
    return;
  }
  // Not reached when the system takes the move, so such a press does not make DragMouseMove place
  // the window.
  Dragging = true;
  GrabX = static_cast<std::int32_t>(std::lrint(X));
  GrabY = static_cast<std::int32_t>(std::lrint(Y));
}

void DragMouseMove(const TitleBar& bar, int Shift) {
  if (Dragging) MoveWindowToCursor(bar, Shift);
}

void DragMouseUp(const TitleBar& bar, int Button, int Shift) {
  // A window system that took the move has placed the window itself.
  if (Button != kLeftButton || !toolkit::CanPlaceWindows()) return;
  MoveWindowToCursor(bar, Shift);
  Dragging = false;
}

}  // namespace Apis
