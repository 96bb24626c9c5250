/*
 * Changes a window's stacking through SetWindowPos, handing it back its present place and size
 * converted from twips to pixels. The two public setters differ only in the InsertAfter value they
 * pass.
 */
#include "chrome/on_top.h"

#include <cmath>
#include <cstdint>

#include "toolkit/screen.h"
#include "toolkit/twips.h"

namespace Apis {
namespace {

long WholeTwips(double twips) { return std::lrint(twips); }

void SetStacking(QWidget& window, toolkit::InsertAfter insertAfter) {
  long left = WholeTwips(toolkit::Left(window));
  long top = WholeTwips(toolkit::Top(window));
  long width = WholeTwips(toolkit::Width(window));
  long height = WholeTwips(toolkit::Height(window));
  // Each pair goes in as horizontal, then vertical, since the two directions have their own ratio.
  TwipsToPixels(left, top);
  TwipsToPixels(width, height);
  toolkit::SetWindowPos(window, insertAfter, left, top, width, height,
                        toolkit::SWP_SHOWWINDOW | toolkit::SWP_NOACTIVATE);
}

}  // namespace

void SetWindowOnTop(QWidget& window) { SetStacking(window, toolkit::InsertAfter::HWND_TOPMOST); }

void SetWindowNotOnTop(QWidget& window) {
  SetStacking(window, toolkit::InsertAfter::HWND_NOTOPMOST);
}

void TwipsToPixels(long& a, long& b) {
  const auto tx = static_cast<std::int16_t>(std::lrint(toolkit::TwipsPerPixelX()));
  // At 15 twips per pixel, 3007 becomes 200.47 and then 200.
  a = std::lrint(static_cast<float>(a) / static_cast<float>(tx));
  const auto ty = static_cast<std::int16_t>(std::lrint(toolkit::TwipsPerPixelY()));
  b = std::lrint(static_cast<float>(b) / static_cast<float>(ty));
}

}  // namespace Apis
