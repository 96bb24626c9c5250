// The chrome on a window system that lets no program place its windows or keep them on
// top (Wayland): the title strip leaves the move to the window system, and the pin says
// that it cannot work instead of pretending.
#include <QWindow>
#include <functional>

#include "chrome/images.h"
#include "chrome_fixture.h"
#include "tests/support/chrome_test_support.h"
#include "toolkit/twips.h"

namespace {

class WithoutWindowPlacement : public ChromeTest {
 protected:
  // Made before SetUp makes the window.
  NoWindowPlacement wayland;
  bool StaysOnTop() const {
    return form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
  }
};

TEST_F(WithoutWindowPlacement, ThePinIsDisabledAndItsTooltipSaysWhy) {
  const QString why = QStringLiteral(
      "always on top: not possible under Wayland, where only the compositor can keep a "
      "window on top");
  EXPECT_FALSE(form->ImgOnTop.isEnabled());
  EXPECT_EQ(form->ImgOnTop.toolTip(), why);
  EXPECT_EQ(form->ImgOnTop.accessibleDescription(), why);
  EXPECT_TRUE(Shows(form->ImgOnTop, Apis::kPinOut));
}

TEST_F(WithoutWindowPlacement, AClickTheKeyAndAnActionOnThePinChangeNothingAndSayWhy) {
  const QString why = QStringLiteral(
      "always on top: not possible under Wayland, where only the compositor can keep a "
      "window on top");
  const std::function<void()> ways[] = {
      [this] { QTest::mouseClick(&form->ImgOnTop, Qt::LeftButton); },
      [this] { QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier); },
      [this] { form->ImgOnTop.Click(); },
  };
  int way = 0;
  for (const auto& reach : ways) {
    SCOPED_TRACE(way++);
    form->LblStatus.SetCaption(QString());
    reach();
    QApplication::processEvents();
    EXPECT_EQ(form->LblStatus.Caption(), why);
    EXPECT_FALSE(Apis::OnTop);
    EXPECT_FALSE(StaysOnTop());
    EXPECT_TRUE(Shows(form->ImgOnTop, Apis::kPinOut));
  }
}

TEST_F(WithoutWindowPlacement, DraggingTheTitleLabelLeavesTheMoveToTheWindowSystem) {
  HeldCursor cursor;
  const QRect before = form->geometry();
  const QPointF grab(10, 5);
  SendMouse(form->LblMove, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(Apis::Dragging);
  // Where the own drag would put the window, with its left edge snapped onto the screen's.
  cursor.MoveTo({45, 40});
  SendMouse(form->LblMove, QEvent::MouseMove, grab, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(form->geometry(), before);
  SendMouse(form->LblMove, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form->geometry(), before);
  EXPECT_FALSE(Apis::Dragging);
}

}  // namespace
