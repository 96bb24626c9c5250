// Very long lines in a pane: shown wrapped so that the pane stays usable, with the codes
// unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <functional>

#include "toolkit/qt_codec.h"
#include "toolkit/code_text_box.h"

namespace {

// `length` codes without a line break, every code but 13 and 10 in turn.
QString LineOfCodes(qsizetype length) {
  QString line;
  line.reserve(length);
  for (qsizetype i = 0; line.size() < length; ++i) {
    const int code = static_cast<int>(i % 256);
    if (code != 13 && code != 10) line += QChar(code);
  }
  return line;
}

class LongLineTest : public ::testing::Test {
 protected:
  LongLineTest() : box(nullptr) {
    box.resize(240, 390);
    box.show();
  }
  void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(&box)); }

  toolkit::CodeTextBox box;
};

TEST_F(LongLineTest, ALongLineIsShownWrappedWithItsCodesUnchanged) {
  const QString line = LineOfCodes(300000);
  const QString text = QStringLiteral("Lbl 1") + QChar(13) + QChar(10) + line + QChar(13) +
                       QChar(10) + QStringLiteral("Goto 1");
  box.SetText(text);
  EXPECT_TRUE(box.WrapsLines());
  EXPECT_EQ(box.Text(), text);
  box.selectAll();
  box.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), toolkit::ForeignTextFromCodes(text));

  // The end of the text can be reached and is shown: by the caret, and at the end of the
  // scroll bar.
  box.moveCursor(QTextCursor::End);
  box.ensureCursorVisible();
  QApplication::processEvents();
  EXPECT_TRUE(box.viewport()->rect().contains(box.cursorRect().center()));
  EXPECT_EQ(box.CharAfterCaret(), 0U);
  QScrollBar& down = *box.verticalScrollBar();
  EXPECT_GT(down.maximum(), 1000);
  down.setValue(0);
  QApplication::processEvents();
  EXPECT_FALSE(box.viewport()->rect().contains(box.cursorRect().center()));
  down.setValue(down.maximum());
  QApplication::processEvents();
  EXPECT_TRUE(box.viewport()->rect().contains(box.cursorRect().center()));
}

TEST_F(LongLineTest, ShortLinesStayUnwrapped) {
  const QString line = LineOfCodes(10000);
  box.SetText(line + QChar(13) + QChar(10) + line);
  EXPECT_FALSE(box.WrapsLines());
  EXPECT_EQ(box.Text(), line + QChar(13) + QChar(10) + line);
  // A long text then a short one: back to unwrapped lines.
  box.SetText(LineOfCodes(20000));
  EXPECT_TRUE(box.WrapsLines());
  box.SetText(QStringLiteral("short"));
  EXPECT_FALSE(box.WrapsLines());
}

TEST_F(LongLineTest, PastingALongLineWrapsTheLines) {
  const QString line = LineOfCodes(20000);
  box.SetText(QStringLiteral("A") + QChar(13) + QChar(10) + QStringLiteral("B"));
  ASSERT_FALSE(box.WrapsLines());
  QApplication::clipboard()->setText(toolkit::ForeignTextFromCodes(line));
  box.moveCursor(QTextCursor::End);
  box.paste();
  EXPECT_TRUE(box.WrapsLines());
  EXPECT_EQ(box.Text(), QStringLiteral("A") + QChar(13) + QChar(10) + QStringLiteral("B") + line);
}

// The longest line of codes, lines split at each line break (13, 10).
qsizetype LongestLine(const QString& codes) {
  qsizetype longest = 0;
  for (const QStringView line : QStringView(codes).split(QStringLiteral("\r\n"))) {
    longest = std::max(longest, line.size());
  }
  return longest;
}

// One edit through real keys, and the longest line it leaves.
struct EditStep {
  const char* what;
  std::function<void(toolkit::CodeTextBox& keys)> edit;
  qsizetype longest;
};

void Key(QWidget& keys, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&keys, key, modifiers);
}
void Keys(QWidget& keys, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (int i = 0; i < times; ++i) Key(keys, key, modifiers);
}
// Puts the caret at the end of a line (0 the first), selecting the `selected` codes before
// it: in a wrapped pane the keys move by the lines shown.
void CaretToEndOfLine(toolkit::CodeTextBox& box, int line, int selected = 0) {
  QTextCursor caret(box.document()->findBlockByNumber(line));
  caret.movePosition(QTextCursor::EndOfBlock);
  caret.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, selected);
  box.setTextCursor(caret);
}

// Runs the steps on the box from `start`, the caret at the end: after each the pane wraps
// exactly while a line is longer than 10000 codes.
void ExpectWrappingFollowsTheLines(toolkit::CodeTextBox& box, const QString& start,
                                   const std::vector<EditStep>& steps) {
  box.SetText(start);
  box.setFocus();
  box.moveCursor(QTextCursor::End);
  for (const EditStep& step : steps) {
    step.edit(box);
    ASSERT_EQ(LongestLine(box.Text()), step.longest) << step.what;
    EXPECT_EQ(box.WrapsLines(), step.longest > 10000) << step.what << ", longest line " << step.longest;
  }
}

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
const QString kBreak = QStringLiteral("\r\n");

TEST_F(LongLineTest, WrappingFollowsTypingAndBackSpace) {
  ExpectWrappingFollowsTheLines(box, LineOfCodes(9999), {
      {"9999 codes and one typed", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_A); }, 10000},
      {"and a second typed", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_B); }, 10001},
      {"one BackSpace", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Backspace); }, 10000},
      {"two more typed", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_C); Key(k, Qt::Key_D); }, 10002},
      {"three BackSpaces", [](toolkit::CodeTextBox& k) { Keys(k, Qt::Key_Backspace, 3); }, 9999},
      {"Return in the middle", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_B); Key(k, Qt::Key_B);
                                                 Keys(k, Qt::Key_Left, 5000);
                                                 Key(k, Qt::Key_Return); }, 5001},
      {"the break taken out again", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Backspace); }, 10001},
  });
}

TEST_F(LongLineTest, WrappingFollowsCutPasteUndoAndRedo) {
  ExpectWrappingFollowsTheLines(box, LineOfCodes(10001), {
      {"the last two codes cut", [](toolkit::CodeTextBox& k) { Keys(k, Qt::Key_Left, 2, kShift);
                                                   Key(k, Qt::Key_X, kCtrl); }, 9999},
      {"pasted back", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_V, kCtrl); }, 10001},
      {"the paste undone", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Z, kCtrl); }, 9999},
      {"and redone", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Z, kCtrl | kShift); }, 10001},
      {"the paste undone again", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Z, kCtrl); }, 9999},
      {"the cut undone", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Z, kCtrl); }, 10001},
      {"one pasted at the start", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Home, kCtrl);
                                                    Key(k, Qt::Key_Delete);
                                                    Key(k, Qt::Key_V, kCtrl); }, 10002},
      {"everything cut", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_A, kCtrl); Key(k, Qt::Key_X, kCtrl); }, 0},
      {"the cut undone", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Z, kCtrl); }, 10002},
  });
}

TEST_F(LongLineTest, TheLastLongLineDecides) {
  // Two long lines and a short one: shortening one long line keeps the wrap, joining lines
  // can make one, and the wrap ends only with the last.
  const QString text = LineOfCodes(10001) + kBreak + LineOfCodes(50000) + kBreak + LineOfCodes(5000);
  ExpectWrappingFollowsTheLines(box, text, {
      {"the last line one longer", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_A); }, 50000},
      {"the second line cut to 7877", [](toolkit::CodeTextBox& k) {
         CaretToEndOfLine(k, 1, 50000 - 7877); Key(k, Qt::Key_X, kCtrl); }, 10001},
      {"the first line one shorter", [](toolkit::CodeTextBox& k) {
         Key(k, Qt::Key_Home, kCtrl); Key(k, Qt::Key_Delete); }, 10000},
      {"the second and third joined", [](toolkit::CodeTextBox& k) {
         CaretToEndOfLine(k, 1); Key(k, Qt::Key_Delete); }, 7877 + 5001},
      {"and parted again", [](toolkit::CodeTextBox& k) { Key(k, Qt::Key_Z, kCtrl); }, 10000},
  });
}

}  // namespace
