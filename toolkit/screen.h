#pragma once
// The screen in twips, and stand-ins for the user32 calls the windows make.

#include <QPoint>
#include <QWidget>
#include <functional>

namespace toolkit {

double ScreenWidth();
double ScreenHeight();
inline constexpr float TwipsPerPixelX() { return 15.0F; }
inline constexpr float TwipsPerPixelY() { return 15.0F; }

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

}  // namespace toolkit
