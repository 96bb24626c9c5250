#pragma once
// A multi-line text box whose text is a sequence of 8-bit codes (see code_text.h), with
// both scroll bars and the usual editing keys, cut, copy and paste. Tab and Shift+Tab move
// the focus on, as in a dialog; text dragged out of the box is copied, never moved away.

#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/code_stand_ins.h"
#include "toolkit/qt_codec.h"
#include "toolkit/events.h"

namespace toolkit {

class CodeTextBox : public WithEvents<QPlainTextEdit> {
 public:
  explicit CodeTextBox(QWidget* parent);

  QString Text() const;
  // A large text goes in a piece at a time through the event loop; the box takes no edits
  // until it is all in.
  void SetText(const QString& codes);
  bool Filling() const { return fill_ != nullptr; }
  // Runs `filled` once the text set last is all in: at once if it is.
  void WhenFilled(std::function<void()> filled);
  // Puts the codes of text from another program in at `at`, a cursor of this box, as a
  // paste there does. The caret goes with it if it is there, and stays where it is otherwise.
  void PasteAt(const QTextCursor& at, const QString& codes);
  // The caret, or the start of the selection, as an index into Text().
  int SelStart() const;
  // The character of Text() at SelStart() as a Unicode scalar value (an 8-bit code for all
  // but pasted characters without one); 0 when the caret is at the end. Reads only that
  // character, so it stays cheap in a long text.
  char32_t CharAfterCaret() const;

  // Whether lines are wrapped at the pane's width: only while one is very long.
  bool WrapsLines() const;
  // Whether code `code` is shown by a stand-in of the pane's own, the font having no
  // visible glyph for it.
  bool DrawsStandIn(int code) const { return standIns_->DrawsCode(code); }

  QString FontName() const { return font().family(); }
  void SetFontName(const QString& family);

  // While the clipboard's text is already on its way, a paste from the clipboard (the edit
  // menu's included) runs `paste` instead of asking the clipboard's owner, and the edit
  // menu offers Paste without asking the owner whether it holds text: an owner that does
  // not answer would hold the window up. An empty function ends this.
  void PasteClipboardThrough(std::function<void()> paste) { clipboardPaste_ = std::move(paste); }

  // Lets drops from elsewhere reach `handler` instead of being inserted. Without a
  // handler the box takes no drops.
  void OnOLEDragDrop(std::function<void(const QMimeData& data)> handler);

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool IsOwnDrag(const QDropEvent& event) const;
  // Gives the box's font the strategy that draws each code as a glyph of its own.
  void KeepGlyphsApart();
  // Brings the record of very long lines up to date after a change of the blocks from
  // `from` to `to`, and marks the new ones to keep their layout.
  void FollowLongLines(int from, int to);
  void ReplacePlainText(const QString& text);
  void InsertCodes(const QString& codes);
  // Keeps in mind where the text changed, where a 13 and a 10 may have come together.
  void NoteSeam(int position);
  bool IsStandInFor(int position, char16_t code) const;
  // Turns a lone 13 and a lone 10 that an edit brought together into the line break they
  // now are, as part of that edit.
  void JoinLineBreaks();
  // The codes of the document's positions from `from` up to `to`.
  QString CodesBetween(int from, int to) const;
  // Which characters of `shown`, the document's text from position `from` on, are
  // stand-ins, with positions in `shown`.
  std::vector<StandIn> StandInsIn(QStringView shown, int from) const;
  void RecordStandIns(const std::vector<StandIn>& standIns);
  bool OnSelection(QPoint inViewport) const;
  void DragSelectionOut();
  void MoveSelectionTo(QPoint inViewport);

  // Whether `source` is the clipboard's data, while a paste from it goes through clipboardPaste_.
  bool IsPendingClipboard(const QMimeData* source) const;

  // Draws the codes that the font cannot show; owned by the document.
  CodeStandIns* standIns_ = nullptr;
  std::function<void(const QMimeData&)> oleDragDrop_;
  std::function<void()> clipboardPaste_;
  // Where the right button asked for the edit menu; it opens on the release.
  struct MenuRequest {
    QPoint inDocument;
    QPoint onScreen;
  };
  std::optional<MenuRequest> pendingMenu_;
  // Where the left button went down on the selection, which a move may drag out.
  std::optional<QPoint> dragFrom_;
  // A cursor at the start of each line longer than the pane shows unwrapped, in the order
  // of the text: the document moves them along with every edit, so a change needs to look
  // only at the lines it touched and at these.
  std::vector<QTextCursor> longLines_;
  // Where the text changed since the current edit began.
  std::vector<QTextCursor> seams_;
  // While the whole text is replaced, the document's changes are not followed one by one.
  bool replacingText_ = false;

  // A text being put in a piece at a time.
  struct Fill {
    QString codes;
    qsizetype done;  // the codes in so far
    Qt::TextInteractionFlags interaction;  // the box's own, given back at the end
  };
  void FillPiece();
  void StopFill();
  void FillEnded();
  // The codes of the text being put in that are not in the document yet.
  QString CodesNotYetIn() const;
  std::unique_ptr<Fill> fill_;
  // Tells a piece that its fill was stopped, or replaced by another, since it was asked for.
  unsigned fillGeneration_ = 0;
  std::vector<std::function<void()>> whenFilled_;
};

}  // namespace toolkit
