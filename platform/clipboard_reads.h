#pragma once
// The window systems' own ways of reading the clipboard without waiting for its owner, each
// in a file of its system's.

#include <memory>

#include "platform/platform.h"

namespace platform {

// A request of its own on an X connection of its own (clipboard_read_x11.cpp).
std::unique_ptr<ClipboardRead> StartX11ClipboardRead(ClipboardReadDone done);

// The Windows clipboard, read on a thread of its own (clipboard_read_windows.cpp).
std::unique_ptr<ClipboardRead> StartWindowsClipboardRead(ClipboardReadDone done);

}  // namespace platform
