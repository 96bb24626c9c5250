// Very long lines in a pane: shown wrapped so that the pane stays usable, with the codes
// unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include "toolkit/code_text.h"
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

}  // namespace
