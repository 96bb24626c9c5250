// A large text goes into a pane a piece at a time through the event loop: the codes are the
// box's from the start, the window answers between the pieces, and no edit comes between.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "toolkit/code_text_box.h"
#include "toolkit/qt_codec.h"

namespace {

// Lines of program text with a lone 13, a lone 10 and a U+2029 in each, `lines` of them.
QString ProgramWithStandIns(int lines) {
  QString codes;
  for (int i = 0; i < lines; ++i) {
    codes += QStringLiteral("Lbl ") + QString::number(i) + QChar(13) + QStringLiteral("A") +
             QChar(10) + QChar(0x2029) + QChar(183) + QStringLiteral("\r\n");
  }
  return codes;
}

class LargeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(300, 200);
    box.show();
    box.setFocus();
  }
  bool WaitUntilFilled() {
    return QTest::qWaitFor([this] { return !box.Filling(); }, 60000);
  }
  toolkit::CodeTextBox box{nullptr};
};

const QString kLarge = ProgramWithStandIns(100000);  // some 2 million codes

TEST_F(LargeTextTest, GoesInAPieceAtATimeWithEveryCode) {
  box.SetText(kLarge);
  ASSERT_TRUE(box.Filling());
  EXPECT_EQ(box.Text(), kLarge);
  EXPECT_LT(box.document()->characterCount(), kLarge.size() / 2);
  // Other events are handled between the pieces.
  bool answered = false;
  QTimer::singleShot(0, &box, [&] { answered = box.Filling(); });
  bool filledAnswered = false;
  box.WhenFilled([&] { filledAnswered = answered; });
  ASSERT_TRUE(WaitUntilFilled());
  EXPECT_TRUE(answered);
  EXPECT_TRUE(filledAnswered);
  EXPECT_EQ(box.Text(), kLarge);
  EXPECT_EQ(box.document()->blockCount(), kLarge.count(QStringLiteral("\r\n")) + 1);
  // Putting it in was no edit of the user's.
  EXPECT_FALSE(box.document()->isUndoAvailable());
  QTest::keyClick(&box, Qt::Key_X);
  EXPECT_EQ(box.Text(), QStringLiteral("x") + kLarge);
  QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), kLarge);
}

TEST_F(LargeTextTest, TakesNoEditUntilItIsAllIn) {
  box.SetText(kLarge);
  ASSERT_TRUE(box.Filling());
  QTest::keyClick(&box, Qt::Key_X);
  QTest::keyClick(&box, Qt::Key_Return);
  QTest::keyClick(&box, Qt::Key_Delete);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), kLarge);
  // It can be read meanwhile: all of it is copied.
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), toolkit::ForeignTextFromCodes(kLarge));
  ASSERT_TRUE(WaitUntilFilled());
  EXPECT_EQ(box.Text(), kLarge);
}

TEST_F(LargeTextTest, ATextSetMeanwhileReplacesIt) {
  bool filled = false;
  box.SetText(kLarge);
  box.WhenFilled([&] { filled = true; });
  QApplication::processEvents();
  const QString other = ProgramWithStandIns(3);
  box.SetText(other);
  EXPECT_FALSE(box.Filling());
  EXPECT_TRUE(filled);
  EXPECT_EQ(box.Text(), other);
  // No piece of the first text comes after it.
  QTest::qWait(50);
  EXPECT_EQ(box.Text(), other);
  QTest::keyClick(&box, Qt::Key_X);
  EXPECT_EQ(box.Text(), QStringLiteral("x") + other);
}

TEST_F(LargeTextTest, OneLongLineGoesInWhole) {
  const QString line(1 << 20, QChar('L'));
  box.SetText(line + QChar(13) + line);
  EXPECT_EQ(box.Text(), line + QChar(13) + line);
  ASSERT_TRUE(WaitUntilFilled());
  EXPECT_EQ(box.document()->blockCount(), 1);
  EXPECT_TRUE(box.WrapsLines());
  EXPECT_EQ(box.Text(), line + QChar(13) + line);
}

}  // namespace
