// Keeping the main window above all others with the pin, and releasing it.
#include <QWindow>

#include "chrome/images.h"
#include "chrome/on_top.h"
#include "chrome_fixture.h"
#include "toolkit/twips.h"

namespace {

using toolkit::Height;
using toolkit::Left;
using toolkit::Top;
using toolkit::Width;

// Two independent values in twips and the pixels each must become.
struct PixelCase {
  long a, b;
  long pixelsA, pixelsB;
};

TEST(TwipsToPixels, RoundsEachValueToWholePixels) {
  const PixelCase cases[] = {
      {0, 0, 0, 0},
      {7575, 7590, 505, 506},
      {7, 8, 0, 1},  // 0.47 and 0.53 pixels
      {-7, -8, 0, -1},
      {15, -15, 1, -1},
      // Beyond what 16 bits hold, in twips and in pixels.
      {40000, -40005, 2667, -2667},
      {600000, 491505, 40000, 32767},
  };
  for (const PixelCase& c : cases) {
    // Copies, because the conversion writes its results over its arguments.
    long a = c.a;
    long b = c.b;
    Apis::TwipsToPixels(a, b);
    EXPECT_EQ(a, c.pixelsA) << c.a;
    EXPECT_EQ(b, c.pixelsB) << c.b;
  }
}

class OnTopTest : public ChromeTest {
 protected:
  void ClickPin() { QTest::mouseClick(&form->ImgOnTop, Qt::LeftButton); }
  // Asks the native window for its flag, so the tests can tell the real state from what
  // Apis::OnTop claims.
  bool StaysOnTop() const {
    return form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
  }
  QRect Place() const { return form->geometry(); }
};

// The recorded state, the window's flag and the pin's picture must change together on each click.
TEST_F(OnTopTest, TwoClicksPinTheWindowAndReleaseIt) {
  EXPECT_TRUE(Shows(form->ImgOnTop, Apis::kPinOut));
  EXPECT_FALSE(StaysOnTop());

  ClickPin();
  EXPECT_TRUE(Apis::OnTop);
  EXPECT_TRUE(StaysOnTop());
  EXPECT_TRUE(Shows(form->ImgOnTop, Apis::kPinIn));

  ClickPin();
  EXPECT_FALSE(Apis::OnTop);
  EXPECT_FALSE(StaysOnTop());
  EXPECT_TRUE(Shows(form->ImgOnTop, Apis::kPinOut));
}

// At 15 twips to the pixel the second place is 40500 and -37500 twips, past both ends of the
// 16-bit range.
TEST_F(OnTopTest, SwitchingKeepsPlaceAndSizeAndTheWindowShown) {
  // The centre of the screen, and a place beyond what 16 bits of twips hold.
  for (const QPoint at : {form->pos(), QPoint(2700, -2500)}) {
    form->move(at);
    const QRect before = Place();
    SCOPED_TRACE(Left(*form));
    ClickPin();
    // Lets events that the switch has queued arrive first, so a late move or hide is caught too.
    QApplication::processEvents();
    EXPECT_TRUE(StaysOnTop());
    EXPECT_EQ(Place(), before);
    EXPECT_TRUE(form->isVisible());
    ClickPin();
    QApplication::processEvents();
    EXPECT_FALSE(StaysOnTop());
    EXPECT_EQ(Place(), before);
    EXPECT_TRUE(form->isVisible());
  }
}

TEST_F(OnTopTest, SwitchingDoesNotActivateTheWindow) {
  QWidget other;
  other.setGeometry(10, 10, 100, 100);
  other.show();
  other.activateWindow();
  // The other window must really be active before the clicks, or the checks below would prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

  ClickPin();
  QApplication::processEvents();
  EXPECT_TRUE(StaysOnTop());
  EXPECT_EQ(QApplication::activeWindow(), &other);
  ClickPin();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &other);
}

// The state, the flag and the picture must all stay as they were at the start.
TEST_F(OnTopTest, OnlyTheLeftButtonSwitches) {
  QTest::mouseClick(&form->ImgOnTop, Qt::RightButton);
  EXPECT_FALSE(Apis::OnTop);
  EXPECT_FALSE(StaysOnTop());
  EXPECT_TRUE(Shows(form->ImgOnTop, Apis::kPinOut));
}

}  // namespace
