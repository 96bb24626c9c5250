#pragma once
// A read of the clipboard that ends once: with what the owner gave, or with nothing when the
// owner stays silent too long. The X11 and the Windows reads are made of it.

#include <QObject>
#include <QTimer>

#include "platform/platform.h"

namespace platform {

class TimedClipboardRead : public QObject, public ClipboardRead {
 public:
  explicit TimedClipboardRead(ClipboardReadDone done);

 protected:
  // (Re)starts the owner's time to answer, kClipboardReadTimeoutMs; when it runs out, the
  // read finishes with WhenSilent().
  void WaitForOwner();
  bool IsFinished() const { return finished_; }
  // Ends the read, once: Ended() first, then `done`, the last thing done here, as the
  // caller may end this read from within.
  void Finish(const ClipboardContent& content);
  // What the read lets go of when it ends.
  virtual void Ended() {}
  // What the read gives when the owner has stayed silent too long: nothing, by default.
  virtual ClipboardContent WhenSilent() const { return {}; }

 private:
  ClipboardReadDone done_;
  QTimer silence_;
  bool finished_ = false;
};

}  // namespace platform
