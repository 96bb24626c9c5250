#include "toolkit/code_text_box.h"

#include "toolkit/accessible_code_text_box.h"

#include <QClipboard>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QScopedValueRollback>
#include <QTimer>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

namespace toolkit {
namespace {

// Qt lays out each line as one piece: beyond some ten thousand codes scrolling through it
// starts to stall, beyond a few million its positions overflow and the pane can no longer
// reach its end. Lines as long as that are shown wrapped at the pane's width instead, and
// their layout is kept: Qt would otherwise redo it for the whole line at every paint of
// the caret (some 70 ms per MiB).
constexpr qsizetype kLongestUnwrappedLine = 10000;

// The most codes that go into the document at once (some 10 to 30 ms of work), but for
// a line longer than that.
constexpr qsizetype kFillPiece = qsizetype{1} << 17;

// Whether a line of shown text holds more codes than are shown unwrapped: each character
// is one code, one beyond the first 65536 as well (two UTF-16 units). Only a line of
// between 10001 and 20000 units needs its characters counted.
bool IsLongLine(QStringView line) {
  if (line.size() <= kLongestUnwrappedLine) return false;
  if (line.size() > 2 * kLongestUnwrappedLine) return true;
  qsizetype codes = line.size();
  for (qsizetype i = 1; i < line.size(); ++i) {
    if (line[i].isLowSurrogate() && line[i - 1].isHighSurrogate()) --codes;
  }
  return codes > kLongestUnwrappedLine;
}

// Shown text as ShownFromCodes() gives it, lines separated by block separators.
bool HasLongLine(QStringView display) {
  qsizetype start = 0;
  while (start < display.size()) {
    qsizetype end = display.indexOf(QChar(QChar::ParagraphSeparator), start);
    if (end < 0) end = display.size();
    if (IsLongLine(display.sliced(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

// The side record of the stand-ins: a stand-in character carries, in its format, the
// character it stands for.
constexpr int kStandsFor = kStandsForProperty;

QTextCharFormat StandInFormat(char16_t standsFor) {
  QTextCharFormat format;
  format.setProperty(kStandsFor, static_cast<int>(standsFor));
  return format;
}

std::optional<char16_t> StandsFor(const QTextCharFormat& format) {
  if (!format.hasProperty(kStandsFor)) return std::nullopt;
  return static_cast<char16_t>(format.intProperty(kStandsFor));
}

// Puts shown text in at the cursor, each stand-in with its record and the rest without.
void InsertShown(QTextCursor& cursor, const ShownText& shown) {
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  // Typed or pasted text takes the format of the character before it, so a record there
  // must not pass on.
  QTextCharFormat plain = cursor.charFormat();
  plain.clearProperty(kStandsFor);
  qsizetype from = 0;
  for (const StandIn& standIn : shown.standIns) {
    if (standIn.position > from) cursor.insertText(shown.text.mid(from, standIn.position - from), plain);
    QTextCharFormat marked = plain;
    marked.merge(StandInFormat(standIn.standsFor));
    cursor.insertText(QString(shown.text.at(standIn.position)), marked);
    from = standIn.position + 1;
  }
  if (from < shown.text.size()) cursor.insertText(shown.text.mid(from), plain);
  cursor.endEditBlock();
}

}  // namespace

CodeTextBox::CodeTextBox(QWidget* parent) : WithEvents<QPlainTextEdit>(parent) {
  // Before a change of the document asks for the box's accessible interface.
  InstallAccessibleCodeTextBoxes();
  // The box's own document, laid out by the layout that draws the codes its font cannot.
  auto* text = new QTextDocument(this);
  standIns_ = new CodeStandIns(text);  // the document owns its layout
  setDocument(text);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::WrapAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptDrops(false);
  // A code 9 comes only by paste or drop.
  setTabChangesFocus(true);
  KeepGlyphsApart();
  standIns_->SetFont(font());
  // Every change, SetText as well as typing, pasting, cutting and undoing, may bring a long
  // line or take the last one away.
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    if (replacingText_) return;
    FollowLongLines(from, from + added);
    const bool wrap = !longLines_.empty();
    if (wrap != WrapsLines()) setLineWrapMode(wrap ? WidgetWidth : NoWrap);
    NoteSeam(from);
    NoteSeam(from + added);
  });
}

bool CodeTextBox::WrapsLines() const { return lineWrapMode() != NoWrap; }

namespace {

bool IsLong(const QTextBlock& block) {
  // The block's text is read only where its length alone does not decide.
  const int units = block.length() - 1;
  if (units <= kLongestUnwrappedLine) return false;
  if (units > 2 * kLongestUnwrappedLine) return true;
  return IsLongLine(block.text());
}

}  // namespace

void CodeTextBox::FollowLongLines(int from, int to) {
  // The cursors have followed the edit; a line they were on may have been shortened, or
  // joined to another long one.
  std::vector<QTextCursor> still;
  still.reserve(longLines_.size());
  for (QTextCursor& line : longLines_) {
    const QTextBlock block = line.block();
    if (!IsLong(block)) continue;
    line.setPosition(block.position());
    still.push_back(line);
  }
  const auto byPlace = [](const QTextCursor& a, const QTextCursor& b) {
    return a.position() < b.position();
  };
  const auto samePlace = [](const QTextCursor& a, const QTextCursor& b) {
    return a.position() == b.position();
  };
  std::sort(still.begin(), still.end(), byPlace);
  still.erase(std::unique(still.begin(), still.end(), samePlace), still.end());
  // Only the changed lines can be new long ones.
  const QTextBlock last = document()->findBlock(to);
  for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
    if (IsLong(block)) {
      block.layout()->setCacheEnabled(true);
      QTextCursor line(block);
      const auto at = std::lower_bound(still.begin(), still.end(), line, byPlace);
      if (at == still.end() || at->position() != line.position()) still.insert(at, line);
    }
    if (block == last) break;
  }
  longLines_ = std::move(still);
}

// Qt's clearing of a document keeps the cursors it had when it began and puts them back
// when it ends: a cursor that a change it reports meanwhile made or dropped would be left
// dangling there. So the box's cursors go first, the changes made while the text is
// replaced are passed over, and the long lines are looked for afterwards.
void CodeTextBox::ReplacePlainText(const QString& text) {
  longLines_.clear();
  seams_.clear();
  {
    const QScopedValueRollback<bool> replacing(replacingText_, true);
    setPlainText(text);
  }
  FollowLongLines(0, document()->characterCount());
  const bool wrap = !longLines_.empty();
  if (wrap != WrapsLines()) setLineWrapMode(wrap ? WidgetWidth : NoWrap);
}

QString CodeTextBox::Text() const {
  const QString shown = document()->toRawText();
  QString codes = CodesFromShown({shown, StandInsIn(shown, 0)});
  if (fill_) codes += CodesNotYetIn();
  return codes;
}

QString CodeTextBox::CodesBetween(int from, int to) const {
  QTextCursor range(document());
  range.setPosition(from);
  range.setPosition(to, QTextCursor::KeepAnchor);
  const QString shown = range.selectedText();
  return CodesFromShown({shown, StandInsIn(shown, from)});
}

std::vector<StandIn> CodeTextBox::StandInsIn(QStringView shown, int from) const {
  std::vector<StandIn> standIns;
  // Only a character that a stand-in can be has its format looked up, in the order of the
  // text, so that a text without stand-ins costs one pass over its characters.
  QTextBlock block;
  int blockEnd = 0;
  QTextBlock::iterator fragments;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (!codec::MayBeStandIn(shown[i].unicode())) continue;
    const int position = from + static_cast<int>(i);
    if (!block.isValid() || position >= blockEnd) {
      block = document()->findBlock(position);
      if (!block.isValid()) break;
      blockEnd = block.position() + block.length();
      fragments = block.begin();
    }
    while (!fragments.atEnd() &&
           fragments.fragment().position() + fragments.fragment().length() <= position) {
      ++fragments;
    }
    if (fragments.atEnd()) continue;
    if (const auto standsFor = StandsFor(fragments.fragment().charFormat())) {
      standIns.push_back({static_cast<std::ptrdiff_t>(i), *standsFor});
    }
  }
  return standIns;
}

void CodeTextBox::SetText(const QString& codes) {
  StopFill();
  if (codes.size() <= kFillPiece) {
    const ShownText shown = ShownFromCodes(codes);
    // Chosen before the text goes in, so that a long line is never laid out unwrapped.
    setLineWrapMode(HasLongLine(shown.text) ? WidgetWidth : NoWrap);
    ReplacePlainText(shown.text);
    RecordStandIns(shown.standIns);
    // Shown from the codes as a whole, the text holds no split line break.
    seams_.clear();
    FillEnded();
    return;
  }
  // Qt takes some 60 ms per MiB to put a text into the document: a large one goes in a
  // piece at a time, each in a turn of the event loop, so that the window answers all the
  // while. Until the last piece is in, the pane can be read, scrolled and selected in, but
  // not changed; Text() has all the codes from the start.
  setLineWrapMode(NoWrap);
  ReplacePlainText(QString());
  document()->setUndoRedoEnabled(false);
  fill_ = std::make_unique<Fill>(Fill{codes, 0, textInteractionFlags()});
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  FillPiece();
}

void CodeTextBox::FillPiece() {
  Fill& fill = *fill_;
  const QString& codes = fill.codes;
  // Whole lines: a line's layout is redone whenever it grows.
  qsizetype to = std::min(fill.done + kFillPiece, codes.size());
  if (to < codes.size()) {
    const qsizetype lineBreak = codes.indexOf(QStringLiteral("\r\n"), to);
    to = lineBreak < 0 ? codes.size() : lineBreak + 2;
  }
  const ShownText piece = ShownFromCodes(QStringView(codes).sliced(fill.done, to - fill.done));
  // Before the piece is laid out.
  if (!WrapsLines() && HasLongLine(piece.text)) setLineWrapMode(WidgetWidth);
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  const bool first = fill.done == 0;
  InsertShown(end, piece);
  // The caret stays at the start, as after a text set at once, and not before the second
  // piece.
  if (first) setTextCursor(QTextCursor(document()));
  fill.done = to;
  seams_.clear();
  if (fill.done < codes.size()) {
    QTimer::singleShot(0, this, [this, generation = fillGeneration_] {
      if (fill_ && generation == fillGeneration_) FillPiece();
    });
    return;
  }
  StopFill();
  FillEnded();
}

void CodeTextBox::StopFill() {
  ++fillGeneration_;
  if (!fill_) return;
  setTextInteractionFlags(fill_->interaction);
  document()->setUndoRedoEnabled(true);
  fill_.reset();
}

void CodeTextBox::FillEnded() {
  for (auto& filled : std::exchange(whenFilled_, {})) filled();
}

void CodeTextBox::WhenFilled(std::function<void()> filled) {
  if (!fill_) {
    filled();
    return;
  }
  whenFilled_.push_back(std::move(filled));
}

QString CodeTextBox::CodesNotYetIn() const {
  return fill_ ? fill_->codes.sliced(fill_->done) : QString();
}

void CodeTextBox::RecordStandIns(const std::vector<StandIn>& standIns) {
  if (standIns.empty()) return;
  // The record belongs to the text just set; it is no edit to undo.
  QTextDocument& doc = *document();
  doc.setUndoRedoEnabled(false);
  QTextCursor cursor(&doc);
  // One edit block: the text is laid out once, not after each change.
  cursor.beginEditBlock();
  for (auto run = standIns.begin(); run != standIns.end();) {
    // Neighbours that stand for the same character take one format change.
    auto next = run + 1;
    while (next != standIns.end() && next->position == (next - 1)->position + 1 &&
           next->standsFor == run->standsFor) {
      ++next;
    }
    cursor.setPosition(static_cast<int>(run->position));
    cursor.setPosition(static_cast<int>((next - 1)->position + 1), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(StandInFormat(run->standsFor));
    run = next;
  }
  cursor.endEditBlock();
  doc.setUndoRedoEnabled(true);
}

void CodeTextBox::NoteSeam(int position) {
  // An edit makes a change or two; changes that no edit of the user's made (the text set,
  // its formats) need no more than the latest ones kept.
  constexpr std::size_t kKept = 16;
  if (seams_.size() >= kKept) seams_.erase(seams_.begin(), seams_.begin() + 2);
  QTextCursor seam(document());
  seam.setPosition(std::min(position, document()->characterCount() - 1));
  seams_.push_back(seam);
}

bool CodeTextBox::IsStandInFor(int position, char16_t code) const {
  const QTextDocument& doc = *document();
  if (position < 0 || position >= doc.characterCount() - 1) return false;
  if (doc.characterAt(position) != StandInFor(QChar(code))) return false;
  // The cursor after a character gives its format.
  QTextCursor after(document());
  after.setPosition(position + 1);
  return StandsFor(after.charFormat()) == code;
}

void CodeTextBox::JoinLineBreaks() {
  // An edit can only bring a 13 and a 10 together where it began or ended: a lone 13 at the
  // end of what stayed before it, a lone 10 at the start of what followed.
  const std::vector<QTextCursor> seams = std::exchange(seams_, {});
  for (const QTextCursor& seam : seams) {
    const int at = seam.position();
    for (const int first : {at - 1, at}) {
      if (!IsStandInFor(first, 13) || !IsStandInFor(first + 1, 10)) continue;
      QTextCursor pair(document());
      pair.setPosition(first);
      pair.setPosition(first + 2, QTextCursor::KeepAnchor);
      QTextCharFormat plain = pair.charFormat();
      plain.clearProperty(kStandsFor);
      // Part of the edit that brought them together: one undo takes both back.
      pair.joinPreviousEditBlock();
      pair.insertText(QString(QChar(QChar::ParagraphSeparator)), plain);
      pair.endEditBlock();
      break;
    }
  }
  seams_.clear();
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
  if (c == QChar::ParagraphSeparator) return 13;  // a line break
  // A stand-in reads as what it stands for; the cursor after it gives its format.
  QTextCursor after(document());
  after.setPosition(position + 1);
  return CodeOfShownChar(c, StandsFor(after.charFormat())).unicode();
}

// Whatever font the box is given, each code keeps a glyph of its own: shaping would join
// codes into ligatures ("fi" as one glyph) and kern them, and it is half of the time that
// laying out a very long line takes. Scripts that need shaping to be legible still get it.
void CodeTextBox::changeEvent(QEvent* event) {
  WithEvents<QPlainTextEdit>::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    KeepGlyphsApart();
    if (standIns_ != nullptr) standIns_->SetFont(font());
  }
}

// The codes that the font cannot show are drawn over their cells once the text is drawn.
void CodeTextBox::paintEvent(QPaintEvent* event) {
  WithEvents<QPlainTextEdit>::paintEvent(event);
  QPainter painter(viewport());
  const QRectF exposed = event->rect();
  const QTextCursor selection = textCursor();
  const QPalette& colors = palette();
  const CodeStandIns::Colors inks{colors.color(QPalette::Text), colors.color(QPalette::Base),
                                  colors.color(QPalette::HighlightedText),
                                  colors.color(QPalette::Highlight)};
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF area = blockBoundingGeometry(block).translated(contentOffset());
    if (area.top() > exposed.bottom()) break;
    if (!block.isVisible()) continue;
    standIns_->Paint(painter, block, area.topLeft(), exposed, selection.selectionStart(),
                     selection.selectionEnd(), inks);
  }
}

void CodeTextBox::KeepGlyphsApart() {
  if (font().styleStrategy() & QFont::PreferNoShaping) return;
  QFont unshaped = font();
  unshaped.setStyleStrategy(
      static_cast<QFont::StyleStrategy>(unshaped.styleStrategy() | QFont::PreferNoShaping));
  setFont(unshaped);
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

bool CodeTextBox::IsPendingClipboard(const QMimeData* source) const {
  // Asks the X server who owns the clipboard, never the owner itself.
  return clipboardPaste_ && source == QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

bool CodeTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return IsPendingClipboard(source) || source->hasText();
}

void CodeTextBox::InsertCodes(const QString& codes) {
  seams_.clear();
  QTextCursor cursor = textCursor();
  InsertShown(cursor, ShownFromCodes(codes));
  JoinLineBreaks();
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CodeTextBox::PasteAt(const QTextCursor& at, const QString& codes) {
  QTextCursor cursor = at;
  // A cursor that keeps its place on an insertion would put the pieces in backwards.
  cursor.setKeepPositionOnInsert(false);
  const bool caretThere = textCursor() == cursor;
  seams_.clear();
  InsertShown(cursor, ShownFromCodes(codes));
  JoinLineBreaks();
  if (!caretThere) return;
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CodeTextBox::insertFromMimeData(const QMimeData* source) {
  if (IsPendingClipboard(source)) {
    clipboardPaste_();
  } else if (source->hasText()) {
    InsertCodes(CodesFromMimeData(*source));
  }
}

QMimeData* CodeTextBox::createMimeDataFromSelection() const {
  auto mime = std::make_unique<QMimeData>();
  const QTextCursor selection = textCursor();
  QString codes = CodesBetween(selection.selectionStart(), selection.selectionEnd());
  // A selection up to the end takes what is still to come.
  if (selection.selectionEnd() >= document()->characterCount() - 1) codes += CodesNotYetIn();
  PutCodesInMimeData(*mime, codes);
  return mime.release();  // Qt takes ownership
}

void CodeTextBox::keyPressEvent(QKeyEvent* event) {
  // Tab with Ctrl or Alt reaches the box too; no key puts in a code 9.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    event->ignore();
    return;
  }
  seams_.clear();
  // Return makes a line break, with Shift too (Qt would put in a line separator, a
  // character without a code), and goes in as typed text does: Qt's own Return over a
  // selection gives the selection's formats back only on a second undo.
  if (!isReadOnly() && (event->matches(QKeySequence::InsertParagraphSeparator) ||
                        event->matches(QKeySequence::InsertLineSeparator))) {
    InsertCodes(QStringLiteral("\r\n"));
    event->accept();
    return;
  }
  // A typed character gets its code as pasted text does (a typed euro sign is 128), and
  // never the record of a stand-in next to it.
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable && !isReadOnly()) {
    InsertCodes(CodesFromForeignText(typed));
    event->accept();
    return;
  }
  // An undo or a redo brings back a text as it was, line breaks joined.
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    WithEvents<QPlainTextEdit>::keyPressEvent(event);
    seams_.clear();
    return;
  }
  // Qt deletes a character outside an edit block, which a join could not become part of.
  const bool backspace =
      event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
  if (!isReadOnly() && (backspace || event->matches(QKeySequence::Delete))) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (backspace) {
      cursor.deletePreviousChar();
    } else {
      cursor.deleteChar();
    }
    cursor.endEditBlock();
    JoinLineBreaks();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return;
  }
  WithEvents<QPlainTextEdit>::keyPressEvent(event);
  JoinLineBreaks();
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

bool CodeTextBox::OnSelection(QPoint inViewport) const {
  const QTextCursor selection = textCursor();
  const int at = cursorForPosition(inViewport).position();
  return selection.hasSelection() && at >= selection.selectionStart() &&
         at <= selection.selectionEnd();
}

void CodeTextBox::mousePressEvent(QMouseEvent* event) {
  dragFrom_.reset();
  const QPoint at = event->position().toPoint();
  // Shift alone extends the selection, as in every text box; with any other keys held a
  // press on the selection may start a drag, and Qt's text control would start its own.
  if (event->button() == Qt::LeftButton && event->modifiers() != Qt::ShiftModifier &&
      OnSelection(at)) {
    dragFrom_ = at;
  }
  WithEvents<QPlainTextEdit>::mousePressEvent(event);
}

// The selection is dragged by the box itself rather than by Qt's text control, which
// offers a move to every program and deletes what another program took. Whatever keys are
// held, the box's drag is the only one that starts.
void CodeTextBox::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - *dragFrom_).manhattanLength() >=
          QApplication::startDragDistance()) {
    dragFrom_.reset();
    event->accept();
    DragSelectionOut();
    return;
  }
  WithEvents<QPlainTextEdit>::mouseMoveEvent(event);
}

void CodeTextBox::DragSelectionOut() {
  auto* drag = new QDrag(this);  // Qt deletes it once the drag has ended
  drag->setMimeData(createMimeDataFromSelection());
  // Only a copy: what another program takes stays here. A drop back into this box moves
  // the selection there (dropEvent).
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void CodeTextBox::MoveSelectionTo(QPoint inViewport) {
  QTextCursor selection = textCursor();
  const int at = cursorForPosition(inViewport).position();
  const int start = selection.selectionStart();
  const int end = selection.selectionEnd();
  if (isReadOnly() || !selection.hasSelection() || (at >= start && at <= end)) return;
  // As a fragment, the moved text keeps its record of stand-ins.
  const QTextDocumentFragment moved = selection.selection();
  QTextCursor target(document());
  target.setPosition(at);
  target.beginEditBlock();
  target.insertFragment(moved);
  seams_.clear();
  selection.removeSelectedText();
  target.endEditBlock();
  JoinLineBreaks();
  const int length = end - start;
  const int newStart = at > end ? at - length : at;
  QTextCursor placed(document());
  placed.setPosition(newStart);
  placed.setPosition(newStart + length, QTextCursor::KeepAnchor);
  setTextCursor(placed);
}

void CodeTextBox::mouseReleaseEvent(QMouseEvent* event) {
  dragFrom_.reset();
  WithEvents<QPlainTextEdit>::mouseReleaseEvent(event);
  if (event->button() != Qt::RightButton || !pendingMenu_) return;
  const MenuRequest request = *std::exchange(pendingMenu_, std::nullopt);
  QMenu* menu = createStandardContextMenu(request.inDocument);
  menu->setAttribute(Qt::WA_DeleteOnClose);  // the menu owns itself once shown
  // The menu's cut and delete join line breaks as the keys do; its undo and redo bring
  // back a text as it was. Its own action has run when the menu tells of it.
  connect(menu, &QMenu::aboutToShow, this, [this] { seams_.clear(); });
  connect(menu, &QMenu::triggered, this, [this](QAction* action) {
    const QString name = action->objectName();
    if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
      seams_.clear();
    } else {
      JoinLineBreaks();
    }
  });
  menu->popup(request.onScreen);
}

// Text composed through an input method (dead keys, compose, ibus) is typed text too.
void CodeTextBox::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  if (committed.isEmpty() || isReadOnly()) {
    WithEvents<QPlainTextEdit>::inputMethodEvent(event);
    return;
  }
  const QString codes = CodesFromForeignText(committed);
  seams_.clear();
  if (event->replacementLength() != 0) {
    // Replacing text round the caret: the widget knows where.
    QInputMethodEvent translated(event->preeditString(), event->attributes());
    translated.setCommitString(ShownFromCodes(codes).text, event->replacementStart(),
                               event->replacementLength());
    WithEvents<QPlainTextEdit>::inputMethodEvent(&translated);
  } else {
    InsertCodes(codes);
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    WithEvents<QPlainTextEdit>::inputMethodEvent(&rest);
  }
  JoinLineBreaks();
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
    MoveSelectionTo(event->position().toPoint());
    event->acceptProposedAction();
    // Takes away the drop caret that the drag showed.
    QDragLeaveEvent leave;
    WithEvents<QPlainTextEdit>::dragLeaveEvent(&leave);
    return;
  }
  event->acceptProposedAction();
  if (oleDragDrop_) oleDragDrop_(*event->mimeData());
}

}  // namespace toolkit
