#include "toolkit/font_engine.h"

#include <windows.h>

#include <QByteArray>
#include <QtGlobal>

namespace toolkit {
namespace {

// The system's dots per inch, as the desktop has them (96 is 100 %).
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 96;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

void ChooseFontEngineForDisplayScale() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (SystemDpi() % 96 != 0) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=freetype"));
}

}  // namespace toolkit
