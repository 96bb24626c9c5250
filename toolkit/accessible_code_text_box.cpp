/*
 * Turns a document into the text a screen reader gets and answers Qt's accessibility queries in
 * offsets of it. One walk over the blocks writes the text and records where a code became a
 * number; binary searches over these records translate between document positions and spoken
 * offsets. The interface keeps the result until the document's contents change, so queries in
 * between share it.
 */
#include "toolkit/accessible_code_text_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <optional>

#include "toolkit/code_stand_ins.h"
#include "toolkit/code_text_box.h"

namespace toolkit {
namespace {

constexpr char16_t kLoneReturn = 0x240D;
constexpr char16_t kLoneLineFeed = 0x240A;

// The code that speech would not say, if `c` is one; the tab is said as "tab".
std::optional<int> UnspokenCode(QChar c, const QTextCharFormat& format) {
  const char16_t u = c.unicode();
  // Without the property the symbol is ordinary text and is spoken as it stands.
  if ((u == kLoneReturn || u == kLoneLineFeed) && format.hasProperty(kStandsForProperty)) {
    return u == kLoneReturn ? 13 : 10;
  }
  if ((u < 0x20 && u != '\t') || (u >= 0x7F && u <= 0x9F) || u == 0xAD) return u;
  return std::nullopt;
}

}  // namespace

// Names are appended in document order, so position and offset both rise along the vector; the
// binary searches in OffsetOf and PositionOf depend on that.
SpokenText SpokenFromDocument(const QTextDocument& document) {
  SpokenText spoken;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // A block separator takes one document position and one spoken character, so it needs no
    // record.
    if (block != document.begin()) spoken.text += QLatin1Char('\n');
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QString text = fragment.text();
      const QTextCharFormat format = fragment.charFormat();
      for (int i = 0; i < text.size(); ++i) {
        const auto code = UnspokenCode(text[i], format);
        if (!code) {
          spoken.text += text[i];
          continue;
        }
        // Spaces keep the number apart from digits next to it.
        const QString name = QLatin1Char(' ') + QString::number(*code) + QLatin1Char(' ');
        // Recorded before the name is appended, so the offset is its start. For A, code 7, B the
        // text is "A 7 B" and the record is position 1, offset 1, length 3.
        spoken.names.push_back({fragment.position() + i, static_cast<int>(spoken.text.size()),
                                static_cast<int>(name.size())});
        spoken.text += name;
      }
    }
  }
  return spoken;
}

// Uses the last name at or before `position`; its offset already contains the growth from earlier
// names. With A, code 7, B, position 2 gives 1 + 3 + (2 - 1 - 1) = 4, the B.
int SpokenText::OffsetOf(int position) const {
  const auto after = std::upper_bound(names.begin(), names.end(), position,
                                      [](int p, const SpokenName& n) { return p < n.position; });
  if (after == names.begin()) return position;
  const SpokenName& name = *(after - 1);
  if (name.position == position) return name.offset;
  return name.offset + name.length + (position - name.position - 1);
}

// The same search by offset: in "A 7 B" the offsets 1 to 3 give position 1, and offset 4 gives 1 +
// 1 + (4 - 1 - 3) = 2.
int SpokenText::PositionOf(int offset) const {
  const auto after = std::upper_bound(names.begin(), names.end(), offset,
                                      [](int o, const SpokenName& n) { return o < n.offset; });
  if (after == names.begin()) return offset;
  const SpokenName& name = *(after - 1);
  if (offset < name.offset + name.length) return name.position;
  return name.position + 1 + (offset - name.offset - name.length);
}

// Going through the position widens an offset inside a name to the whole name: offset 2 in "A 7 B"
// gives 1 to 4.
std::pair<int, int> SpokenText::CharacterAt(int offset) const {
  const int position = PositionOf(offset);
  return {OffsetOf(position), OffsetOf(position + 1)};
}

namespace {

class AccessibleCodeTextBox : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleCodeTextBox(CodeTextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {
    changed_ = QObject::connect(box->document(), &QTextDocument::contentsChanged, box,
                                [this] { spoken_.reset(); });
  }
  // The lambda holds `this`, and the box may outlive the interface; left connected, it would write
  // to a deleted object.
  ~AccessibleCodeTextBox() override { QObject::disconnect(changed_); }
  AccessibleCodeTextBox(const AccessibleCodeTextBox&) = delete;
  AccessibleCodeTextBox& operator=(const AccessibleCodeTextBox&) = delete;

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: the void pointer must hold the address of the text interface's base
    // subobject.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = box().isReadOnly();
    state.editable = !box().isReadOnly();
    return state;
  }

  QString text(int startOffset, int endOffset) const override {
    const QString& all = Spoken().text;
    // A negative or too large end means the end of the text. It is settled first, as the upper
    // bound for the start: text(5, 2) becomes empty.
    if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Spoken().text.size()); }

  int cursorPosition() const override { return Spoken().OffsetOf(box().textCursor().position()); }
  void setCursorPosition(int position) override {
    QTextCursor cursor = box().textCursor();
    cursor.setPosition(Position(position));
    box().setTextCursor(cursor);
  }

  int selectionCount() const override { return box().textCursor().hasSelection() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = box().textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = Spoken().OffsetOf(cursor.selectionStart());
    *endOffset = Spoken().OffsetOf(cursor.selectionEnd());
  }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int /*selectionIndex*/) override {
    QTextCursor cursor = box().textCursor();
    cursor.clearSelection();
    box().setTextCursor(cursor);
  }
  void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override {
    QTextCursor cursor = box().textCursor();
    // The first move sets the anchor, the second only the caret, so endOffset may lie before
    // startOffset. An end inside a name stops before its code: in "A 7 B" 0 to 3 selects only the
    // A.
    cursor.setPosition(Position(startOffset));
    cursor.setPosition(Position(endOffset), QTextCursor::KeepAnchor);
    box().setTextCursor(cursor);
  }

  // On the screen, as every accessible rectangle.
  QRect characterRect(int offset) const override {
    QTextCursor at(box().document());
    at.setPosition(Position(offset));
    const QRect caret = box().cursorRect(at);
    at.movePosition(QTextCursor::NextCharacter);
    const QRect next = box().cursorRect(at);
    // At a line's end the next caret place is on another line, or the same place at the document's
    // end, and the width is 1.
    const int width = next.top() == caret.top() ? std::max(1, next.left() - caret.left()) : 1;
    const QRect inViewport(caret.left(), caret.top(), width, caret.height());
    return QRect(box().viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inViewport = box().viewport()->mapFromGlobal(point);
    // cursorForPosition gives the nearest place even for a point outside, so such points are
    // turned away first.
    if (!box().viewport()->rect().contains(inViewport)) return -1;
    return Spoken().OffsetOf(box().cursorForPosition(inViewport).position());
  }
  void scrollToSubstring(int startIndex, int /*endIndex*/) override {
    QTextCursor cursor(box().document());
    cursor.setPosition(Position(startIndex));
    // Copied before the caret moves, so that the user's caret and selection can be set again.
    const QTextCursor caret = box().textCursor();
    box().setTextCursor(cursor);
    box().ensureCursorVisible();
    box().setTextCursor(caret);
  }
  QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // A character is the whole name of a code; a line is a line of the pane.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    const SpokenText& spoken = Spoken();
    const int count = static_cast<int>(spoken.text.size());
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count) return {};
    if (boundary == QAccessible::CharBoundary) {
      // The count is a valid caret place without a character; a line query there still gives the
      // last line.
      if (offset == count) return {};
      std::tie(*startOffset, *endOffset) = spoken.CharacterAt(offset);
      return text(*startOffset, *endOffset);
    }
    if (boundary == QAccessible::LineBoundary) {
      // The line is the whole block, even if it wraps. Its length counts a separator for the last
      // block too, which would end past the text: code 7 alone gives 4, cut to the count of 3.
      const QTextBlock block = box().document()->findBlock(Position(std::min(offset, count)));
      *startOffset = spoken.OffsetOf(block.position());
      // With its line break, as a text box gives it.
      *endOffset = std::min(count, spoken.OffsetOf(block.position() + block.length()));
      return text(*startOffset, *endOffset);
    }
    return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    if (boundary != QAccessible::CharBoundary && boundary != QAccessible::LineBoundary) {
      return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    int start = 0, end = 0;
    textAtOffset(offset, boundary, &start, &end);
    // Start is 0 for the first span and -1 when there is none.
    if (start <= 0) {
      *startOffset = *endOffset = -1;
      return {};
    }
    return textAtOffset(start - 1, boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    if (boundary != QAccessible::CharBoundary && boundary != QAccessible::LineBoundary) {
      return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
    }
    int start = 0, end = 0;
    textAtOffset(offset, boundary, &start, &end);
    // The end is exclusive, so it is also where the next span starts; -1 means there was no span.
    if (end < 0 || end >= characterCount()) {
      *startOffset = *endOffset = -1;
      return {};
    }
    return textAtOffset(end, boundary, startOffset, endOffset);
  }

 private:
  CodeTextBox& box() const { return *static_cast<CodeTextBox*>(widget()); }
  // Built on the first query after a change; the reference holds only until the next change resets
  // the cache.
  const SpokenText& Spoken() const {
    if (!spoken_) spoken_ = SpokenFromDocument(*box().document());
    return *spoken_;
  }
  int Position(int offset) const {
    // characterCount includes the last block's separator, so one less is the last place a cursor
    // can stand: 0 in an empty document.
    return std::clamp(Spoken().PositionOf(std::max(0, offset)), 0, box().document()->characterCount() - 1);
  }

  mutable std::optional<SpokenText> spoken_;
  QMetaObject::Connection changed_;
};

QAccessibleInterface* AccessibleCodeTextBoxFactory(const QString& /*className*/, QObject* object) {
  // Qt's accessibility cache owns what the factory makes.
  if (auto* box = dynamic_cast<CodeTextBox*>(object)) return new AccessibleCodeTextBox(box);
  // Null leaves the object to the other factories Qt knows.
  return nullptr;
}

}  // namespace

void InstallAccessibleCodeTextBoxes() {
  // The initializer of a local static runs once, so repeated calls do not install the factory
  // again.
  static const bool installed = [] {
    QAccessible::installFactory(&AccessibleCodeTextBoxFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace toolkit
