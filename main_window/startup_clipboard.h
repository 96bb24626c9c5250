#pragma once
// The clipboard's text into a pane at start, without holding up the window: the user may
// type, paste, drop and convert while the clipboard's owner answers, and what the user
// does to the pane first wins over the text that arrives after it.

#include <QObject>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/clipboard_read.h"
#include "toolkit/code_text_box.h"

namespace Apis {

enum class StartupClipboard {
  Loaded,            // the text is in the pane
  Empty,             // the clipboard gave no text
  NotLoadedChanged,  // the text came after the user had changed the pane, and was left out
};

class StartupClipboardLoad final : public QObject {
 public:
  // Starts reading; `finished` is told, once, what became of the text.
  StartupClipboardLoad(toolkit::CodeTextBox& pane, std::function<void(StartupClipboard)> finished);
  ~StartupClipboardLoad() override;

  bool Reading() const { return read_ != nullptr && !arrived_; }

 protected:
  // A paste while the clipboard is being read waits for the text under way instead of
  // asking the owner a second time.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaneChanged(int removed, int added);
  void Arrived(const QString& codes);

  toolkit::CodeTextBox& pane_;
  std::function<void(StartupClipboard)> finished_;
  bool changedByUser_ = false;
  bool arrived_ = false;
  // Where each paste made meanwhile puts the text.
  std::vector<QTextCursor> pastes_;
  QMetaObject::Connection watch_;
  std::unique_ptr<toolkit::ClipboardRead> read_;
};

}  // namespace Apis
