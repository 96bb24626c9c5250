#pragma once
// The screen in twips, and stand-ins for the user32 calls the windows make.

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/twips.h"

namespace toolkit {

double ScreenWidth();
double ScreenHeight();
inline constexpr float TwipsPerPixelX() { return kTwipsPerPixel; }
inline constexpr float TwipsPerPixelY() { return kTwipsPerPixel; }

struct POINTAPI {
  long x = 0;
  long y = 0;
};
// The pointer's position on the screen in logical pixels.
void GetCursorPos(POINTAPI& point);
// Where GetCursorPos reads the pointer from: the real pointer unless a source is set, so
// that a test can hold the pointer where it wants it. An empty source restores the real one.
using CursorSource = std::function<QPoint()>;
void SetCursorSource(CursorSource source);

enum class InsertAfter { HWND_TOPMOST, HWND_NOTOPMOST };
inline constexpr unsigned SWP_SHOWWINDOW = 0x40;
inline constexpr unsigned SWP_NOACTIVATE = 0x10;
// Changes only the stacking of `window`: place and size are taken as given (they are the
// window's own), and the window is neither hidden, moved nor activated.
void SetWindowPos(QWidget& window, InsertAfter insertAfter, long x, long y, long cx, long cy,
                  unsigned flags);

// Whether the window system lets a program place its own windows and keep them above
// others (platform::CanPlaceWindows), unless a test says otherwise.
bool CanPlaceWindows();
bool CanKeepOnTop();
// Lets a test stand for a window system that can or cannot place windows; an empty value
// restores the real answer.
void SetCanPlaceWindows(std::optional<bool> canPlace);

// Hands the move of a window to the window system, which then moves it with the pointer
// until the button is let go. Called on a press of the left button; returns whether the
// window system took the move.
bool StartSystemMove(QWidget& window);

}  // namespace toolkit
