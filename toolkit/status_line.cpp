#include "toolkit/status_line.h"

#include "toolkit/accessible_controls.h"

namespace toolkit {

// The message is the status bar's name; QLabel announces each new text as a change of name.
StatusLine::StatusLine(QWidget* parent) : Label(parent) {
  InstallAccessibleControls();
  for (std::size_t i = 0; i < kNotices; ++i) notices_.push_back(std::make_unique<StatusNotice>(this));
}

void StatusLine::SetCaption(const QString& caption) {
  if (caption == Caption()) return;
  Label::SetCaption(caption);
  Announce(caption);
}

void StatusLine::Announce(const QString& message) {
  if (message.isEmpty()) return;
  last_ = (last_ + 1) % notices_.size();
  notices_[last_]->Show(message);
}

void AnnounceInWindowOf(QWidget& control, const QString& message) {
  // The controls declare no Qt class of their own, so findChild would take any label.
  for (QLabel* label : control.window()->findChildren<QLabel*>()) {
    if (auto* line = dynamic_cast<StatusLine*>(label)) {
      line->Announce(message);
      return;
    }
  }
}

}  // namespace toolkit
