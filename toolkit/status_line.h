#pragma once
// A line of short messages. Tools that read the screen see a status bar named by its
// message, and hear every new message, and anything else the window announces through it.

#include <QString>
#include <memory>
#include <vector>

#include "toolkit/label.h"
#include "toolkit/status_notice.h"

namespace toolkit {

class StatusLine : public Label {
 public:
  explicit StatusLine(QWidget* parent);
  // Shows the caption; a new, non-empty one is announced as well.
  void SetCaption(const QString& caption);
  // Shows the caption without announcing it.
  void ShowCaption(const QString& caption) { Label::SetCaption(caption); }
  // Has screen readers say `message` now, without showing it: for what a sighted user
  // sees elsewhere (a changed picture, a filled pane) and the focus does not tell.
  void Announce(const QString& message);
  // The notice that carries the last announcement.
  const StatusNotice& LastNotice() const { return *notices_[last_]; }

 private:
  // Orca reads a notice's message when it comes to the event, which on a busy machine may
  // be after the next messages: each message takes the next notice of a ring, so that it
  // is still there when it is read.
  static constexpr std::size_t kNotices = 8;
  std::vector<std::unique_ptr<StatusNotice>> notices_;
  std::size_t last_ = 0;
};

// Announces `message` through the status line of the window that holds `control`; in a
// window without one, nothing is said.
void AnnounceInWindowOf(QWidget& control, const QString& message);

}  // namespace toolkit
