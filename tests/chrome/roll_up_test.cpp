// Rolling the main window up to its title row and back.
#include "chrome/images.h"
#include "chrome_fixture.h"
#include "tests/support/chrome_test_support.h"
#include "toolkit/twips.h"

namespace {

using toolkit::Height;
using toolkit::Left;
using toolkit::Top;
using toolkit::Width;

// Left clicks on the size image toggle the window between full and rolled up, and the tests check
// the outcome by the form's height in twips, the state held in Apis, and the pixels of a grab of
// the form. They rely on 15 twips to the pixel: 285 is 19 pixels and 7590 is 506. A click acts on
// the state it finds, so each test counts its clicks from a fresh, full window.
class RollUpTest : public ChromeTest {
 protected:
  void ClickWindowSize() { QTest::mouseClick(&form->ImgWindowSize, Qt::LeftButton); }
  QImage OnScreen() const { return form->grab().toImage(); }
};

TEST_F(RollUpTest, RollsUpTo285TwipsAndBackToTheStartUpHeight) {
  EXPECT_EQ(Height(*form), 7590);
  EXPECT_EQ(Apis::NormalHeight, 7590);
  EXPECT_TRUE(Shows(form->ImgWindowSize, Apis::kFullWindow));
  // Taken before the first click, so the loop can show that only the height changes.
  const double left = Left(*form), top = Top(*form), width = Width(*form);

  struct Click {
    double height;
    bool small;
    Apis::ControlImage image;
  };
  // The order matters: the first click must give 285, and the second must undo it.
  for (const Click& click :
       {Click{285, true, Apis::kSmallWindow}, Click{7590, false, Apis::kFullWindow}}) {
    ClickWindowSize();
    EXPECT_EQ(Height(*form), click.height);
    EXPECT_EQ(Apis::SmallSize, click.small);
    EXPECT_TRUE(Shows(form->ImgWindowSize, click.image));
    EXPECT_EQ(Left(*form), left);
    EXPECT_EQ(Top(*form), top);
    EXPECT_EQ(Width(*form), width);
  }
}

TEST_F(RollUpTest, OnlyTheLeftButtonRollsTheWindow) {
  QTest::mouseClick(&form->ImgWindowSize, Qt::RightButton);
  EXPECT_EQ(Height(*form), 7590);
  EXPECT_FALSE(Apis::SmallSize);
}

TEST_F(RollUpTest, TheFreshWindowHasABlackBorderOnAllFourEdges) {
  const QImage shown = OnScreen();
  EXPECT_EQ(EdgePixelsNotOfColor(shown, form->width(), form->height(), kBlack), kNoEdgePixelsOff);
}

TEST_F(RollUpTest, RolledUpABlackLineClosesTheFrameBelowTheTitleRow) {
  ClickWindowSize();
  const QImage shown = OnScreen();
  ASSERT_EQ(form->height(), 19);
  EXPECT_EQ(EdgePixelsNotOfColor(shown, form->width(), form->height(), kBlack), kNoEdgePixelsOff);
}

TEST_F(RollUpTest, RolledOutAgainTheStartUpBorderIsBackAndNoLineIsLeft) {
  ClickWindowSize();
  ClickWindowSize();
  const QImage shown = OnScreen();
  ASSERT_EQ(form->height(), 506);
  EXPECT_EQ(EdgePixelsNotOfColor(shown, form->width(), form->height(), kBlack), kNoEdgePixelsOff);
  // y = 270 twips is the pixel row 18: background again between the border's sides.
  int stray = 0;
  // Columns 0 and width - 1 are left out because the border's sides are black there; a leftover
  // line would count once for each column between them.
  for (int x = 1; x < form->width() - 1; ++x) stray += PixelAt(shown, x, 18) != kBackground;
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(PixelAt(shown, 0, 18), kBlack);
  EXPECT_EQ(PixelAt(shown, form->width() - 1, 18), kBlack);
}

TEST_F(RollUpTest, RollingUpAndOutAgainAndAgainEndsAsItStarted) {
  const QImage before = form->Drawing().Image();
  // Six clicks in all, an even number, so the window ends full and its drawing must equal the
  // first one.
  for (int i = 0; i < 3; ++i) {
    ClickWindowSize();
    ClickWindowSize();
  }
  EXPECT_EQ(Height(*form), 7590);
  EXPECT_TRUE(form->Drawing().Image() == before);
}

}  // namespace
