/*
 * Hands the read's outcome to its caller once, from whichever reaches Finish first: the owner's
 * answer or the single-shot timer.
 */
#include "platform/timed_clipboard_read.h"

#include <utility>

namespace platform {

TimedClipboardRead::TimedClipboardRead(ClipboardReadDone done) : done_(std::move(done)) {
  silence_.setSingleShot(true);
  connect(&silence_, &QTimer::timeout, this, [this] { Finish(WhenSilent()); });
}

void TimedClipboardRead::WaitForOwner() { silence_.start(kClipboardReadTimeoutMs); }

void TimedClipboardRead::Finish(const ClipboardContent& content) {
  if (std::exchange(finished_, true)) return;
  silence_.stop();
  Ended();
  // Moved out of the member first, so the function outlives a read that it destroys.
  std::exchange(done_, {})(content);
}

}  // namespace platform
