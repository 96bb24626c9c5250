#pragma once
// Keeping a window above all others, and releasing it again.

#include <QWidget>

namespace Apis {

// Change the stacking of `window` without changing its place or size or activating it.
void SetWindowOnTop(QWidget& window);
void SetWindowNotOnTop(QWidget& window);

// Converts, in place, a horizontal twip value `a` and a vertical one `b` into pixels.
// The values are carried wider than 16 bits, so a window beyond +-32767 twips still switches.
void TwipsToPixels(long& a, long& b);

}  // namespace Apis
