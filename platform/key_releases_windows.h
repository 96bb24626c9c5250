#pragma once
// Windows: what MendLostKeyReleases installs, open to its tests.

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <bitset>

namespace platform {

// Sees every key message before Qt does. The system marks a repeated press as one whose key
// was down before (bit 30 of lParam); a press it calls fresh while the key's last press
// had no release is a new press after a lost release, and the window gets that release
// first, so Qt's record of pressed keys matches the keyboard again.
class LostKeyReleases : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // The part that needs no event loop: the message as the event dispatcher hands it on.
  void See(const MSG& message);

 private:
  std::bitset<256> down_;
};

}  // namespace platform
