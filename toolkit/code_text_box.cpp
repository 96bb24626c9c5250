#include "toolkit/code_text_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "toolkit/code_text.h"

namespace toolkit {

CodeTextBox::CodeTextBox(QWidget* parent) : WithEvents<QPlainTextEdit>(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptDrops(false);
}

QString CodeTextBox::Text() const { return CodesFromDisplay(document()->toRawText()); }

void CodeTextBox::SetText(const QString& codes) { setPlainText(DisplayFromCodes(codes)); }

int CodeTextBox::SelStart() const {
  const int position = textCursor().selectionStart();
  // Each block separator before the caret is a line break of two codes.
  return position + document()->findBlock(position).blockNumber();
}

void CodeTextBox::SetFontName(const QString& family) {
  QFont changed = font();
  changed.setFamily(family);
  setFont(changed);
}

void CodeTextBox::OnOLEDragDrop(std::function<void(const QMimeData&)> handler) {
  oleDragDrop_ = std::move(handler);
  setAcceptDrops(static_cast<bool>(oleDragDrop_));
}

bool CodeTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

void CodeTextBox::InsertCodes(const QString& codes) {
  textCursor().insertText(DisplayFromCodes(codes));
  ensureCursorVisible();
}

void CodeTextBox::insertFromMimeData(const QMimeData* source) {
  if (source->hasText()) InsertCodes(CodesFromForeignText(source->text()));
}

QMimeData* CodeTextBox::createMimeDataFromSelection() const {
  auto mime = std::make_unique<QMimeData>();
  mime->setText(ForeignTextFromCodes(CodesFromDisplay(textCursor().selectedText())));
  return mime.release();  // Qt takes ownership
}

void CodeTextBox::keyPressEvent(QKeyEvent* event) {
  // A typed character gets its code as pasted text does (a typed euro sign is 128).
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable && CodesFromForeignText(typed) != typed && !isReadOnly()) {
    InsertCodes(CodesFromForeignText(typed));
    event->accept();
    return;
  }
  WithEvents<QPlainTextEdit>::keyPressEvent(event);
}

bool CodeTextBox::IsOwnDrag(const QDropEvent& event) const {
  return event.source() == this || event.source() == viewport();
}

// A drag of the box's own selection moves it as usual; drops from elsewhere go to the
// handler.
void CodeTextBox::dragEnterEvent(QDragEnterEvent* event) {
  if (IsOwnDrag(*event)) {
    WithEvents<QPlainTextEdit>::dragEnterEvent(event);
  } else {
    event->acceptProposedAction();
  }
}

void CodeTextBox::dragMoveEvent(QDragMoveEvent* event) {
  if (IsOwnDrag(*event)) {
    WithEvents<QPlainTextEdit>::dragMoveEvent(event);
  } else {
    event->acceptProposedAction();
  }
}

void CodeTextBox::dropEvent(QDropEvent* event) {
  if (IsOwnDrag(*event)) {
    WithEvents<QPlainTextEdit>::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  if (oleDragDrop_) oleDragDrop_(*event->mimeData());
}

QString ClipboardCodes() {
  return CodesFromForeignText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

}  // namespace toolkit
