#include "toolkit/code_stand_ins.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace toolkit {
namespace {

constexpr char16_t kLoneReturn = 0x240D;
constexpr char16_t kLoneLineFeed = 0x240A;
constexpr char16_t kFormFeed = 12;

bool IsSpace(int code) { return code == 32 || code == 160; }

// Qt's shaping lays a soft hyphen out as nothing, in any font, as it does a form feed: no
// format of their own gives them room, so the character before them makes it.
constexpr char16_t kSoftHyphen = 173;
bool LaidOutAsNothing(QChar c) { return c == QChar(kFormFeed) || c == QChar(kSoftHyphen); }

// Whether the font shows `c` with a mark of its own: a glyph of its own that draws
// something. Qt lays out a missing glyph as the font's empty box.
bool HasVisibleGlyph(const QRawFont& raw, QChar c) {
  if (!raw.supportsCharacter(c)) return false;
  const QList<quint32> glyphs = raw.glyphIndexesForString(QString(c));
  return !glyphs.isEmpty() && glyphs.first() != 0 && !raw.pathForGlyph(glyphs.first()).isEmpty();
}

}  // namespace

CodeStandIns::CodeStandIns(QTextDocument* document) : QPlainTextDocumentLayout(document) {
  // Told before Qt's layout follows the change, so that the cells of a short change are
  // there when the layout lays its lines out.
  connect(document, &QTextDocument::contentsChange, this,
          [this](int from, int, int added) { FollowChange(from, from + added); });
  document->setDocumentLayout(this);
}

void CodeStandIns::SetFont(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  // Without shaping, Qt gives a control character no room, whatever its format says: the
  // cells are shaped.
  shaped_ = static_cast<QFont::StyleStrategy>(font.styleStrategy() & ~QFont::PreferNoShaping);
  QFont shapedFont = font;
  shapedFont.setStyleStrategy(shaped_);
  const QFontMetricsF metrics(shapedFont);
  std::bitset<256> drawn;
  // The looks of the codes the font draws, to find two that look the same.
  std::vector<QPainterPath> looks;
  looks.reserve(256);
  for (int code = 0; code < 256; ++code) {
    const QChar c(code);
    advance_[static_cast<std::size_t>(code)] = metrics.horizontalAdvance(c);
    if (IsSpace(code)) continue;
    if (code == kSoftHyphen) {
      drawn.set(static_cast<std::size_t>(code));
      continue;
    }
    if (!HasVisibleGlyph(raw, c)) {
      drawn.set(static_cast<std::size_t>(code));
      continue;
    }
    const QPainterPath look = raw.pathForGlyph(raw.glyphIndexesForString(QString(c)).first());
    if (std::find(looks.begin(), looks.end(), look) != looks.end()) {
      drawn.set(static_cast<std::size_t>(code));
    } else {
      looks.push_back(look);
    }
  }
  drawnLoneReturn_ = !HasVisibleGlyph(raw, QChar(kLoneReturn));
  drawnLoneLineFeed_ = !HasVisibleGlyph(raw, QChar(kLoneLineFeed));
  advanceLoneReturn_ = metrics.horizontalAdvance(QChar(kLoneReturn));
  advanceLoneLineFeed_ = metrics.horizontalAdvance(QChar(kLoneLineFeed));

  // The label is a little smaller than the text, so that three digits and a frame fit a
  // cell not much wider than two letters.
  labelFont_ = QFont();  // the controls' own sans serif
  labelFont_.setPixelSize(std::max(6, static_cast<int>(std::floor(metrics.height() * 0.55))));
  const QFontMetricsF label(labelFont_);
  cellWidth_ = std::ceil(label.horizontalAdvance(QStringLiteral("000")) + 4);

  drawn_ = drawn;
  cellFormats_.clear();
  // Every block gets its cells anew when it is laid out again.
  done_ = (done_ + 1) & 0x3FFFFFFF;
  QTextDocument& text = *document();
  text.markContentsDirty(0, text.characterCount());
}

int CodeStandIns::DrawnCodeAt(const QTextBlock& block, QStringView text, int index) const {
  const char16_t c = text[index].unicode();
  if (c <= 0xFF) return drawn_[c] ? c : -1;
  if ((c != kLoneReturn || !drawnLoneReturn_) && (c != kLoneLineFeed || !drawnLoneLineFeed_)) return -1;
  // Only the text box's own stand-in is a code; the same character pasted from elsewhere
  // is itself.
  const int position = block.position() + index;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (position < fragment.position() || position >= fragment.position() + fragment.length()) continue;
    const QTextCharFormat format = fragment.charFormat();
    if (!format.hasProperty(kStandsForProperty)) return -1;
    return format.intProperty(kStandsForProperty) == 13 ? 13 : 10;
  }
  return -1;
}

const QTextCharFormat& CodeStandIns::CellFormat(qreal room) const {
  for (const auto& [spacing, format] : cellFormats_) {
    if (spacing == room) return format;
  }
  QTextCharFormat cell;
  cell.setFontLetterSpacingType(QFont::AbsoluteSpacing);
  cell.setFontLetterSpacing(room);
  cell.setFontStyleStrategy(shaped_);
  return cellFormats_.emplace_back(room, cell).second;
}

bool CodeStandIns::GiveCells(QTextBlock block) const {
  block.setUserState(done_);
  const QString text = block.text();
  // The room each character gets after its glyph, as runs of the same room: a cell less the
  // glyph's own advance for a drawn code, and a cell for each drawn code of the run laid out
  // as nothing after it (none at the start of a line).
  QList<QTextLayout::FormatRange> cells;
  const auto roomAfter = [&](int at, qreal room) {
    if (room == 0) return;
    if (!cells.isEmpty() && cells.last().start + cells.last().length == at &&
        cells.last().format.fontLetterSpacing() == room) {
      ++cells.last().length;
    } else {
      cells.append({at, 1, CellFormat(room)});
    }
  };
  const int length = static_cast<int>(text.size());
  for (int i = 0; i < length;) {
    if (LaidOutAsNothing(text[i])) {
      ++i;
      continue;
    }
    qreal room = 0;
    if (DrawnCodeAt(block, text, i) >= 0) {
      const char16_t c = text[i].unicode();
      room += cellWidth_ - (c == kLoneReturn    ? advanceLoneReturn_
                            : c == kLoneLineFeed ? advanceLoneLineFeed_
                                                 : advance_[c]);
    }
    int next = i + 1;
    for (; next < length && LaidOutAsNothing(text[next]); ++next) {
      if (DrawnCodeAt(block, text, next) >= 0) room += cellWidth_;
    }
    roomAfter(i, room);
    i = next;
  }
  QTextLayout& layout = *block.layout();
  const QList<QTextLayout::FormatRange> before = layout.formats();
  // The formats of text that an input method is composing are the input method's: the cells
  // go round them, in the layout's positions, which count that text.
  const int composedAt = layout.preeditAreaPosition();
  const int composed = static_cast<int>(layout.preeditAreaText().size());
  QList<QTextLayout::FormatRange> formats;
  if (composed != 0) {
    for (const QTextLayout::FormatRange& format : before) {
      if (format.start >= composedAt && format.start + format.length <= composedAt + composed) {
        formats.append(format);
      }
    }
  }
  for (QTextLayout::FormatRange cell : cells) {
    if (composed != 0) {
      if (cell.start >= composedAt) {
        cell.start += composed;
      } else if (cell.start + cell.length >= composedAt) {
        cell.length += composed;
      }
    }
    formats.append(cell);
  }
  if (formats == before) return false;
  layout.setFormats(formats);
  return true;
}

void CodeStandIns::FollowChange(int from, int to) {
  // A change of a few lines (typing, a paste, an undo) is laid out at once: its lines get
  // their cells now. So does a long line, whose layout is worth doing only once. The other
  // lines of a large change get theirs when they are first laid out.
  constexpr int kFewBlocks = 64;
  constexpr int kLongBlock = 4096;
  const QTextDocument& text = *document();
  QTextBlock block = text.findBlock(from);
  const QTextBlock last = text.findBlock(std::clamp(to, 0, text.characterCount() - 1));
  const bool few = last.blockNumber() - block.blockNumber() < kFewBlocks;
  for (; block.isValid(); block = block.next()) {
    if (few || block.length() > kLongBlock) {
      GiveCells(block);
    } else {
      block.setUserState(-1);
    }
    if (block == last) break;
  }
}

QRectF CodeStandIns::blockBoundingRect(const QTextBlock& block) const {
  // Qt lays a block out when it is first asked for its place (to be drawn, measured or hit):
  // its cells go in before that. Outside a change, the layout is told of the new formats
  // at once, which reports no change of the text.
  if (block.isValid() && block.userState() != done_ && followingChange_ == 0 && GiveCells(block)) {
    document()->markContentsDirty(block.position(), block.length());
  }
  return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void CodeStandIns::documentChanged(int from, int charsRemoved, int charsAdded) {
  const QScopedValueRollback<int> following(followingChange_, followingChange_ + 1);
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

void CodeStandIns::Paint(QPainter& painter, const QTextBlock& block, QPointF origin,
                         const QRectF& exposed, int selectionStart, int selectionEnd,
                         const Colors& colors) const {
  const QTextLayout* layout = block.layout();
  if (layout == nullptr || drawn_.none()) return;
  const QString text = block.text();
  const QPointF at = origin + layout->position();
  painter.save();
  painter.setFont(labelFont_);
  for (int l = 0; l < layout->lineCount(); ++l) {
    const QTextLine line = layout->lineAt(l);
    const qreal top = at.y() + line.y();
    if (top > exposed.bottom()) break;
    if (top + line.height() < exposed.top()) continue;
    // Only the characters in sight: a line may be long.
    const int first = std::max(line.textStart(), line.xToCursor(exposed.left() - at.x()) - 1);
    const int last = std::min(line.textStart() + line.textLength(),
                              line.xToCursor(exposed.right() - at.x()) + 1);
    for (int i = std::max(first, 0); i < last && i < text.size(); ++i) {
      const int code = DrawnCodeAt(block, text, i);
      if (code < 0) continue;
      qreal left = at.x() + line.cursorToX(i);
      qreal right = at.x() + line.cursorToX(i + 1);
      if (LaidOutAsNothing(text[i])) {
        // These have their room before them, made by the character before the run.
        int start = i;
        while (start > 0 && LaidOutAsNothing(text[start - 1])) --start;
        if (start == 0) continue;
        int end = i + 1;
        while (end < text.size() && LaidOutAsNothing(text[end])) ++end;
        left = at.x() + line.cursorToX(start) - (end - i) * cellWidth_;
        right = left + cellWidth_;
      }
      if (right <= left) continue;
      const int position = block.position() + i;
      const bool selected = position >= selectionStart && position < selectionEnd;
      // The caret may stand on the cell's left edge: leave it that pixel.
      const QRectF cell(left + 1, top, right - left - 1, line.height());
      painter.fillRect(cell, selected ? colors.selectedBack : colors.back);
      const QColor ink = selected ? colors.selectedText : colors.text;
      const QRectF frame = cell.adjusted(0.5, 1.5, -1.5, -1.5);
      painter.setPen(QPen(ink, 1));
      painter.drawRect(frame);
      painter.drawText(frame, Qt::AlignCenter, Label(code));
    }
  }
  painter.restore();
}

}  // namespace toolkit
