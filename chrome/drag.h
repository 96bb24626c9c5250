#pragma once
// Moving a borderless window by its title label, with its edges snapping to the screen's.
// Both windows run this same code on their own title strip and share the drag state of
// chrome/state.h.

#include <QWidget>
#include <cstdint>

#include "toolkit/screen.h"

namespace Apis {

// Both windows place their title label 120 twips into the title strip.
inline constexpr double kTitleLabelLeft = 120;
// An edge nearer than this to the screen's edge snaps onto it.
inline constexpr double kSnapDistance = 150;

struct WindowPlace {
  double Left = 0;  // twips
  double Top = 0;
};

struct WindowSize {
  double Width = 0;  // twips
  double Height = 0;
};

// Where the window goes so that the point grabbed on its title label stays under the pointer.
// `picFade` is the title strip's place in the window, `lblMoveTop` the label's top in it.
WindowPlace PlaceUnderCursor(toolkit::POINTAPI cursor, std::int32_t grabX, std::int32_t grabY,
                             WindowPlace picFade, double lblMoveTop);

// With no modifier key held (Shift 0), each edge within 150 twips of the screen's matching
// edge snaps onto it; bottom and right are tested first, so top and left win.
WindowPlace SnapToScreenEdges(WindowPlace place, int Shift, WindowSize window,
                              WindowSize screen);

// The window and the controls of its title strip.
struct TitleBar {
  QWidget& window;
  const QWidget& PicFade;
  const QWidget& LblMove;
};

// The title label's mouse handlers, with the label's Button, Shift, X and Y. Where the
// window system cannot place windows (Wayland), the press hands the move to it instead: it
// moves the window with the pointer, and snaps in its own way.
void DragMouseDown(const TitleBar& bar, int Button, float X, float Y);
void DragMouseMove(const TitleBar& bar, int Shift);
void DragMouseUp(const TitleBar& bar, int Button, int Shift);

}  // namespace Apis
