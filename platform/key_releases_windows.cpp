#include "platform/key_releases_windows.h"

namespace platform {
namespace {

constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kGoingUp = LPARAM{1} << 31;
// Repeat count (bits 0-15) of one.
constexpr LPARAM kOnce = 1;
// The scan code and the extended-key flag.
constexpr LPARAM kScanCodeBits = 0x01FF0000;

bool IsPress(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
bool IsRelease(UINT message) { return message == WM_KEYUP || message == WM_SYSKEYUP; }

}  // namespace

bool LostKeyReleases::nativeEventFilter(const QByteArray& eventType, void* message,
                                        qintptr* /*result*/) {
  if (eventType == "windows_generic_MSG") See(*static_cast<const MSG*>(message));
  return false;  // Qt handles every message as before
}

void LostKeyReleases::See(const MSG& message) {
  if (message.wParam >= down_.size()) return;
  const auto key = static_cast<std::size_t>(message.wParam);
  if (IsRelease(message.message)) {
    down_.reset(key);
  } else if (IsPress(message.message)) {
    if (down_.test(key) && (message.lParam & kWasDown) == 0) {
      // Sent, not posted: Qt takes it now, before the press.
      SendMessageW(message.hwnd, WM_KEYUP, message.wParam,
                   (message.lParam & kScanCodeBits) | kWasDown | kGoingUp | kOnce);
    }
    down_.set(key);
  }
}

}  // namespace platform
