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
  Loaded,            // the text is in the pane (where a paste made meanwhile put it)
  Empty,             // the clipboard gave no text
  NotLoadedChanged,  // the text came after the user had changed the pane, and was left out
  NotLoadedBroken,   // the clipboard's owner broke off its text, or may have lost some of it
};

class StartupClipboardLoad final : public QObject {
 public:
  // Starts reading; `finished` is told, once, what became of the text.
  StartupClipboardLoad(toolkit::CodeTextBox& pane, std::function<void(StartupClipboard)> finished);
  ~StartupClipboardLoad() override;

  bool Reading() const { return read_ != nullptr && !arrived_; }

 private:
  void PaneChanged(int removed, int added);
  // A paste from the clipboard while it is being read (by key or by the edit menu) waits
  // for the text under way instead of asking the owner a second time, which would hold
  // the window up as long as the owner keeps silent.
  void PasteWhenArrived();
  void Arrived(const toolkit::ClipboardContent& content);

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
