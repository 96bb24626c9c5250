#include "toolkit/code_text_box.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "toolkit/clipboard.h"
#include "toolkit/code_text.h"

namespace toolkit {
namespace {

// Qt lays out each line as one piece: beyond some ten thousand codes scrolling through it
// starts to stall, beyond a few million its positions overflow and the pane can no longer
// reach its end. Lines as long as that are shown wrapped at the pane's width instead, and
// their layout is kept: Qt would otherwise redo it for the whole line at every paint of
// the caret (some 70 ms per MiB).
constexpr qsizetype kLongestUnwrappedLine = 10000;

// `display` as DisplayFromCodes() gives it, lines separated by paragraph separators.
bool HasLongLine(QStringView display) {
  qsizetype start = 0;
  while (start < display.size()) {
    qsizetype end = display.indexOf(QChar(QChar::ParagraphSeparator), start);
    if (end < 0) end = display.size();
    if (end - start > kLongestUnwrappedLine) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

CodeTextBox::CodeTextBox(QWidget* parent) : WithEvents<QPlainTextEdit>(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::WrapAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptDrops(false);
  // Every change, SetText as well as typing and pasting, may bring a long line.
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    if (KeepLayoutsOfLongLines(from, from + added) && !WrapsLines()) {
      setLineWrapMode(WidgetWidth);
    }
  });
}

bool CodeTextBox::WrapsLines() const { return lineWrapMode() != NoWrap; }

bool CodeTextBox::KeepLayoutsOfLongLines(int from, int to) {
  bool found = false;
  const QTextBlock last = document()->findBlock(to);
  for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
    if (block.length() - 1 > kLongestUnwrappedLine) {
      block.layout()->setCacheEnabled(true);
      found = true;
    }
    if (block == last) break;
  }
  return found;
}

QString CodeTextBox::Text() const { return CodesFromDisplay(document()->toRawText()); }

void CodeTextBox::SetText(const QString& codes) {
  const QString display = DisplayFromCodes(codes);
  // Chosen before the text goes in, so that a long line is never laid out unwrapped.
  setLineWrapMode(HasLongLine(display) ? WidgetWidth : NoWrap);
  setPlainText(display);
}

int CodeTextBox::SelStart() const {
  const int position = textCursor().selectionStart();
  // Each block separator before the caret is a line break of two codes.
  return position + document()->findBlock(position).blockNumber();
}

char32_t CodeTextBox::CharAfterCaret() const {
  const QTextDocument& doc = *document();
  const int position = textCursor().selectionStart();
  // The document ends in a block separator of its own, which is no character of the text.
  if (position >= doc.characterCount() - 1) return 0;
  const QChar c = doc.characterAt(position);
  if (c.isHighSurrogate()) {
    const QChar low = doc.characterAt(position + 1);
    if (low.isLowSurrogate()) return QChar::surrogateToUcs4(c, low);
  }
  // A line break, or a stand-in, reads as the code it stands for.
  return CodesFromDisplay(QStringView(&c, 1)).at(0).unicode();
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

// Some platforms open the edit menu on the right button's press; the menu would then take
// the release, and the box's mouse-up would never run. Open it on the release instead.
void CodeTextBox::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Mouse &&
      (QGuiApplication::mouseButtons() & Qt::RightButton)) {
    pendingMenu_ = MenuRequest{event->pos(), event->globalPos()};
    event->accept();
    return;
  }
  WithEvents<QPlainTextEdit>::contextMenuEvent(event);
}

void CodeTextBox::mouseReleaseEvent(QMouseEvent* event) {
  WithEvents<QPlainTextEdit>::mouseReleaseEvent(event);
  if (event->button() != Qt::RightButton || !pendingMenu_) return;
  const MenuRequest request = *std::exchange(pendingMenu_, std::nullopt);
  QMenu* menu = createStandardContextMenu(request.inDocument);
  menu->setAttribute(Qt::WA_DeleteOnClose);  // the menu owns itself once shown
  menu->popup(request.onScreen);
}

// Text composed through an input method (dead keys, compose, ibus) is typed text too.
void CodeTextBox::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  const QString codes = CodesFromForeignText(committed);
  if (codes == committed || isReadOnly()) {
    WithEvents<QPlainTextEdit>::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent translated(event->preeditString(), event->attributes());
  translated.setCommitString(DisplayFromCodes(codes), event->replacementStart(),
                             event->replacementLength());
  WithEvents<QPlainTextEdit>::inputMethodEvent(&translated);
  event->accept();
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
  return CodesFromForeignText(ClipboardText());
}

}  // namespace toolkit
