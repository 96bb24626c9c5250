#include "toolkit/clipboard_read.h"

#include <QObject>
#include <QTimer>
#include <utility>

#include "toolkit/clipboard.h"

namespace toolkit {
namespace {

ScopedClipboardReads::Start& StandIn() {
  static ScopedClipboardReads::Start start;
  return start;
}

// Qt's own read, on the next turn of the event loop: for window systems whose clipboard
// answers from within the program (Qt's offscreen platform).
class QtClipboardRead final : public ClipboardRead {
 public:
  explicit QtClipboardRead(ClipboardReadDone done) {
    QTimer::singleShot(0, &context_, [done = std::move(done)] { done(ClipboardText()); });
  }

 private:
  QObject context_;  // ends the queued read with the object
};

}  // namespace

std::unique_ptr<ClipboardRead> StartClipboardRead(ClipboardReadDone done) {
  if (const auto& start = StandIn()) return start(std::move(done));
  if (auto read = platform::StartClipboardRead(done, &ClipboardText)) return read;
  return std::make_unique<QtClipboardRead>(std::move(done));
}

ScopedClipboardReads::ScopedClipboardReads(Start start)
    : previous_(std::exchange(StandIn(), std::move(start))) {}

ScopedClipboardReads::~ScopedClipboardReads() { StandIn() = std::move(previous_); }

}  // namespace toolkit
