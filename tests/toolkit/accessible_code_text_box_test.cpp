// What a screen reader reads of a pane: every code, the ones speech would drop as their
// numbers, and the whole text after a code 0; its offsets lead back to the pane's places.
#include "toolkit/accessible_code_text_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTextCursor>
#include <random>

#include "tests/support/codes.h"
#include "toolkit/code_text_box.h"

namespace {

constexpr auto Codes = &test_support::Codes<QString>;

class AccessibleCodeTextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(400, 200);
    box.show();
  }
  QAccessibleTextInterface& Text() {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    EXPECT_NE(accessible, nullptr);
    EXPECT_NE(accessible->textInterface(), nullptr);
    return *accessible->textInterface();
  }
  toolkit::CodeTextBox box{nullptr};
};

TEST_F(AccessibleCodeTextBoxTest, TheTextGoesOnAfterACodeZero) {
  box.SetText(Codes({'A', 0, 'B', 0}));
  QAccessibleTextInterface& text = Text();
  EXPECT_EQ(text.text(0, -1), QStringLiteral("A 0 B 0 "));
  EXPECT_EQ(text.characterCount(), text.text(0, -1).size());
  EXPECT_FALSE(text.text(0, -1).contains(QChar(0)));
}

// Line 2 of a program: letters and symbols as themselves, the codes that speech leaves
// out (14, 31, 140, 128, a lone 13) as their numbers, the tab as itself.
TEST_F(AccessibleCodeTextBoxTest, ALineHoldsEveryCode) {
  const QString line2 = QStringLiteral("Ab\u00F72\u00D7c\u00B2") + Codes({14, 31, 140, 128}) +
                        QStringLiteral("\tZ9");
  box.SetText(QStringLiteral("first") + Codes({13, 10}) + line2 + Codes({13, 10}) +
              QStringLiteral("x") + Codes({13}) + QStringLiteral("y"));
  QAccessibleTextInterface& text = Text();
  int start = -1, end = -1;
  const QString first = text.textAtOffset(0, QAccessible::LineBoundary, &start, &end);
  EXPECT_EQ(first, QStringLiteral("first\n"));
  const QString second = text.textAtOffset(end, QAccessible::LineBoundary, &start, &end);
  EXPECT_EQ(second, QStringLiteral("Ab\u00F72\u00D7c\u00B2 14  31  140  128 \tZ9\n"));
  const QString third = text.textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
  EXPECT_EQ(third, QStringLiteral("x 13 y"));
  EXPECT_EQ(end, text.characterCount());
  int before = -1, beforeEnd = -1;
  EXPECT_EQ(text.textBeforeOffset(start, QAccessible::LineBoundary, &before, &beforeEnd), second);
}

// Each code of 0-255 is either itself or its number, and a character step over a number
// takes all of it, so that moving by character says the code once.
TEST_F(AccessibleCodeTextBoxTest, EachCodeIsItselfOrItsNumber) {
  for (int code = 0; code < 256; ++code) {
    if (code == 10 || code == 13) continue;  // a line break, or a lone one: below
    SCOPED_TRACE(code);
    box.SetText(Codes({'a', code, 'b'}));
    QAccessibleTextInterface& text = Text();
    int start = -1, end = -1;
    const QString spoken = text.textAtOffset(1, QAccessible::CharBoundary, &start, &end);
    const bool unspoken = code < 32 ? code != 9 : (code >= 127 && code <= 159) || code == 173;
    EXPECT_EQ(spoken, unspoken ? QStringLiteral(" %1 ").arg(code) : QString(QChar(code)));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(text.text(end, -1), QStringLiteral("b"));
    // Anywhere inside the number is the same character.
    EXPECT_EQ(text.textAtOffset(end - 1, QAccessible::CharBoundary, &start, &end), spoken);
    EXPECT_EQ(text.textAfterOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("b"));
  }
}

// Random texts: every place of the pane has an offset that leads back to it, the caret and
// the selection set through the reader land where they should, and the offsets the pane
// reports for them are those of the spoken text.
TEST_F(AccessibleCodeTextBoxTest, OffsetsAndPlacesCorrespond) {
  std::mt19937 random(23);
  for (int round = 0; round < 20; ++round) {
    QString codes;
    const int size = static_cast<int>(random() % 40);
    for (int i = 0; i < size; ++i) {
      // Many control codes and line breaks among letters.
      const unsigned pick = random() % 4;
      codes += pick == 0 ? QChar(static_cast<int>(random() % 32))
               : pick == 1 ? QChar(static_cast<int>(128 + random() % 32))
                           : QChar(static_cast<int>('a' + random() % 26));
    }
    box.SetText(codes);
    SCOPED_TRACE(round);
    const toolkit::SpokenText spoken = toolkit::SpokenFromDocument(*box.document());
    QAccessibleTextInterface& text = Text();
    EXPECT_EQ(text.text(0, -1), spoken.text);
    const int places = box.document()->characterCount();  // with the end
    for (int position = 0; position < places; ++position) {
      const int offset = spoken.OffsetOf(position);
      EXPECT_EQ(spoken.PositionOf(offset), position);
      text.setCursorPosition(offset);
      EXPECT_EQ(box.textCursor().position(), position);
      EXPECT_EQ(text.cursorPosition(), offset);
    }
    if (places > 2) {
      const int from = spoken.OffsetOf(1), to = spoken.OffsetOf(places - 1);
      text.setSelection(0, from, to);
      EXPECT_EQ(box.textCursor().selectionStart(), 1);
      EXPECT_EQ(box.textCursor().selectionEnd(), places - 1);
      int start = -1, end = -1;
      text.selection(0, &start, &end);
      EXPECT_EQ(start, from);
      EXPECT_EQ(end, to);
    }
  }
}

// An edit is read at once: the spoken text is made anew after a change.
TEST_F(AccessibleCodeTextBoxTest, AnEditIsReadAtOnce) {
  box.SetText(Codes({'A', 14}));
  QAccessibleTextInterface& text = Text();
  EXPECT_EQ(text.text(0, -1), QStringLiteral("A 14 "));
  QTextCursor cursor = box.textCursor();
  cursor.movePosition(QTextCursor::End);
  box.setTextCursor(cursor);
  box.setFocus();
  box.insertPlainText(QStringLiteral("B"));
  EXPECT_EQ(text.text(0, -1), QStringLiteral("A 14 B"));
}

}  // namespace
