#include "main_window/startup_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextDocument>
#include <utility>

#include "toolkit/qt_codec.h"

namespace Apis {
namespace {

// Ctrl+V, Shift+Insert ...; Ctrl+Shift+Insert pastes the X selection, not the clipboard.
bool PastesClipboard(const QKeyEvent& key) {
  if (!key.matches(QKeySequence::Paste)) return false;
  return !(key.key() == Qt::Key_Insert &&
           key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
           QGuiApplication::clipboard()->supportsSelection());
}

}  // namespace

StartupClipboardLoad::StartupClipboardLoad(toolkit::CodeTextBox& pane,
                                           std::function<void(StartupClipboard)> finished)
    : pane_(pane), finished_(std::move(finished)) {
  watch_ = connect(pane_.document(), &QTextDocument::contentsChange, this,
                   [this](int /*from*/, int removed, int added) { PaneChanged(removed, added); });
  pane_.installEventFilter(this);
  read_ = toolkit::StartClipboardRead([this](const toolkit::ClipboardContent& content) {
    Arrived(toolkit::CodesFromTexts(content.unicodeText, content.ansiText));
  });
}

StartupClipboardLoad::~StartupClipboardLoad() {
  pane_.removeEventFilter(this);
  disconnect(watch_);
}

void StartupClipboardLoad::PaneChanged(int removed, int added) {
  if (removed == 0 && added == 0) return;
  changedByUser_ = true;
  disconnect(watch_);
}

bool StartupClipboardLoad::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &pane_ || event->type() != QEvent::KeyPress || !Reading() ||
      pane_.isReadOnly() || !PastesClipboard(*static_cast<QKeyEvent*>(event))) {
    return QObject::eventFilter(watched, event);
  }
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
  event->accept();
  return true;
}

void StartupClipboardLoad::Arrived(const QString& codes) {
  arrived_ = true;
  pane_.removeEventFilter(this);
  disconnect(watch_);
  StartupClipboard outcome = StartupClipboard::Empty;
  if (!changedByUser_) {
    if (!codes.isEmpty()) {
      pane_.SetText(codes);
      outcome = StartupClipboard::Loaded;
    }
  } else {
    for (QTextCursor& at : pastes_) {
      // Only its place: text typed there meanwhile moved its other end.
      at.clearSelection();
      pane_.PasteAt(at, codes);
    }
    pastes_.clear();
    if (!codes.isEmpty()) outcome = StartupClipboard::NotLoadedChanged;
  }
  std::exchange(finished_, {})(outcome);
}

}  // namespace Apis
