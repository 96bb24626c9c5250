#include "main_window/startup_clipboard.h"

#include <QTextDocument>
#include <utility>

#include "toolkit/qt_codec.h"

namespace Apis {

StartupClipboardLoad::StartupClipboardLoad(toolkit::CodeTextBox& pane,
                                           std::function<void(StartupClipboard)> finished)
    : pane_(pane), finished_(std::move(finished)) {
  watch_ = connect(pane_.document(), &QTextDocument::contentsChange, this,
                   [this](int /*from*/, int removed, int added) { PaneChanged(removed, added); });
  pane_.PasteClipboardThrough([this] { PasteWhenArrived(); });
  read_ = toolkit::StartClipboardRead(
      [this](const toolkit::ClipboardContent& content) { Arrived(content); });
}

StartupClipboardLoad::~StartupClipboardLoad() {
  if (!arrived_) pane_.PasteClipboardThrough({});
  disconnect(watch_);
}

void StartupClipboardLoad::PaneChanged(int removed, int added) {
  if (removed == 0 && added == 0) return;
  changedByUser_ = true;
  disconnect(watch_);
}

void StartupClipboardLoad::PasteWhenArrived() {
  // The paste begins: the selection goes now, and the text goes in where it was when it
  // comes, before what is typed there meanwhile.
  QTextCursor at = pane_.textCursor();
  if (at.hasSelection()) {
    at.removeSelectedText();
    pane_.setTextCursor(at);
  }
  at.setKeepPositionOnInsert(true);
  pastes_.push_back(at);
  changedByUser_ = true;
  disconnect(watch_);
}

void StartupClipboardLoad::Arrived(const toolkit::ClipboardContent& content) {
  arrived_ = true;
  pane_.PasteClipboardThrough({});
  disconnect(watch_);
  const QString codes = toolkit::CodesFromTexts(content.unicodeText, content.ansiText);
  StartupClipboard outcome = content.broken ? StartupClipboard::NotLoadedBroken : StartupClipboard::Empty;
  if (!changedByUser_) {
    if (!codes.isEmpty()) {
      pane_.SetText(codes);
      outcome = StartupClipboard::Loaded;
    }
  } else {
    // A paste made meanwhile brings the text in where the user asked for it: then it was
    // loaded; else the user's change left it out.
    const bool pasted = !pastes_.empty();
    for (QTextCursor& at : pastes_) {
      // Only its place: text typed there meanwhile moved its other end.
      at.clearSelection();
      pane_.PasteAt(at, codes);
    }
    pastes_.clear();
    if (!codes.isEmpty()) outcome = pasted ? StartupClipboard::Loaded : StartupClipboard::NotLoadedChanged;
  }
  // A large text goes into the pane a piece at a time: the read ends once it is all in.
  pane_.WhenFilled([this, outcome] { std::exchange(finished_, {})(outcome); });
}

}  // namespace Apis
