#pragma once
// One read of the clipboard's text that does not hold up the window: the request goes out
// at once and the text comes back later, through the event loop, however long the
// clipboard's owner takes. The window answers the user meanwhile.

#include <functional>
#include <memory>

#include "platform/platform.h"

namespace toolkit {

// What a read gives and a read under way (destroying it abandons the read, and `done` is
// never called then): the platform layer's.
using platform::ClipboardContent;
using platform::ClipboardRead;
using platform::ClipboardReadDone;
using platform::kClipboardReadTimeoutMs;

// Starts reading the clipboard's text the way the window system allows without waiting:
// on X11 a request of its own on a connection of its own, given up after
// kClipboardReadTimeoutMs without an answer; on Wayland once the compositor has offered
// the clipboard (it does so only to a focused window); on Windows on a thread of its own.
// `done` is called once, on the window's thread, and never from inside this call.
std::unique_ptr<ClipboardRead> StartClipboardRead(ClipboardReadDone done);

// While alive, StartClipboardRead() hands its `done` to `start` instead: lets tests decide
// when and what a clipboard answers.
class ScopedClipboardReads {
 public:
  using Start = std::function<std::unique_ptr<ClipboardRead>(ClipboardReadDone done)>;
  explicit ScopedClipboardReads(Start start);
  ~ScopedClipboardReads();
  ScopedClipboardReads(const ScopedClipboardReads&) = delete;
  ScopedClipboardReads& operator=(const ScopedClipboardReads&) = delete;

 private:
  Start previous_;
};

}  // namespace toolkit
