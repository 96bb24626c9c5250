#pragma once
// The pane's own pictures of the codes that its font cannot show: without the calculator
// fonts, a code such as 14 (the store arrow) would be a blank, or the same empty box as
// every other missing glyph. Such a code is drawn as its number in a small frame, in a cell
// of its own, so that each is seen and none looks like another. Only the display changes:
// the document keeps its characters, and the cell's width comes from a format of the
// block's layout, which no edit, undo or copy ever sees.
//
// The cells are the pane's document layout's own work: a line gets them when it is laid out
// to be shown, measured or hit, or at once when an edit touched only a few lines. A large
// text set in costs nothing here until its lines come into view.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QPlainTextDocumentLayout>
#include <QString>
#include <QTextBlock>
#include <QTextFormat>
#include <array>
#include <bitset>
#include <utility>
#include <vector>

namespace toolkit {

// The property of a character format that marks the text box's own stand-ins (a lone 13
// shown as U+240D, a lone 10 as U+240A) with the code they stand for.
constexpr int kStandsForProperty = QTextFormat::UserProperty + 1;

class CodeStandIns : public QPlainTextDocumentLayout {
 public:
  // Becomes the layout of `document`, which owns it.
  explicit CodeStandIns(QTextDocument* document);

  // Works out which codes the font shows as nothing, as its missing-glyph box, or with the
  // same look as a lower code, and lays the text out anew.
  void SetFont(const QFont& font);
  // Whether code `code` is drawn by the pane rather than by the font.
  bool DrawsCode(int code) const { return code >= 0 && code < 256 && drawn_[static_cast<std::size_t>(code)]; }
  // What the frame of code `code` holds.
  static QString Label(int code) { return QString::number(code); }

  struct Colors {
    QColor text, back, selectedText, selectedBack;
  };
  // Draws the stand-ins of `block`, whose layout has its origin at `origin`, within
  // `exposed`; characters from `selectionStart` to `selectionEnd` (document positions) in
  // the selection's colours.
  void Paint(QPainter& painter, const QTextBlock& block, QPointF origin, const QRectF& exposed,
             int selectionStart, int selectionEnd, const Colors& colors) const;

 // Gives the block its cells before Qt lays it out.
  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // The code that the character at `index` of `block` is drawn as, or -1.
  int DrawnCodeAt(const QTextBlock& block, QStringView text, int index) const;
  // Notes that the blocks from position `from` to `to` changed, and gives them their cells
  // at once when they are few or long.
  void FollowChange(int from, int to);
  // Puts the cells of `block` into its layout, and marks it as done; whether the layout's
  // formats changed.
  bool GiveCells(QTextBlock block) const;
  const QTextCharFormat& CellFormat(qreal room) const;

  // A block whose user state is `done_` has its cells; a change or a new font makes it
  // another number.
  int done_ = 0;
  // While Qt's layout follows a change: the document's record of that change is open then,
  // and a block given its cells meanwhile would widen it.
  int followingChange_ = 0;
  // The formats in use, one for each room after a glyph.
  mutable std::vector<std::pair<qreal, QTextCharFormat>> cellFormats_;

  std::bitset<256> drawn_;
  // The text box's own stand-ins for a lone 13 and a lone 10, which no font draws either.
  bool drawnLoneReturn_ = false;
  bool drawnLoneLineFeed_ = false;
  qreal advanceLoneReturn_ = 0;
  qreal advanceLoneLineFeed_ = 0;
  std::array<qreal, 256> advance_{};  // each code's own advance in the font
  QFont::StyleStrategy shaped_ = QFont::PreferDefault;
  QFont labelFont_;
  qreal cellWidth_ = 0;
};

}  // namespace toolkit
