// The bar between the panes, dragged with real mouse events.
#include "tests/support/main_window_fixture.h"

namespace {

using toolkit::Left;
using toolkit::Width;

class SplitterTest : public WindowTest {
 protected:
  void SetUp() override { Start(); }
  QWidget& Bar() { return form->PicTextSizer; }
  // The pointer at window x (pixels), inside the bar's height.
  QPoint At(int x) const { return {x, 100}; }
  QString Status() const { return form->LblStatus.Caption(); }
  QRgb BarColour() { return Bar().grab().toImage().pixel(2, 50) & 0xFFFFFF; }
};

TEST_F(SplitterTest, HoverShowsTheHintAndMovesNothing) {
  QTest::mouseMove(form.get(), At(252));
  QTest::mouseMove(form.get(), At(253));
  EXPECT_EQ(Status(), QStringLiteral("click to resize the textboxes"));
  EXPECT_EQ(Left(Bar()), 3750);
  EXPECT_EQ(Width(form->txtProg(1)), 3615);
}

TEST_F(SplitterTest, RightButtonStartsNothing) {
  QTest::mousePress(form.get(), Qt::RightButton, {}, At(252));
  QTest::mouseMove(form.get(), At(200));
  QTest::mouseRelease(form.get(), Qt::RightButton, {}, At(200));
  EXPECT_EQ(Left(Bar()), 3750);
  EXPECT_FALSE(form->Sizing);
  EXPECT_EQ(Width(form->txtProg(1)), 3615);
}

TEST_F(SplitterTest, DragMovesTheBarAndTheReleaseLaysThePanesOut) {
  const QRgb background = BarColour();
  QTest::mousePress(form.get(), Qt::LeftButton, {}, At(252));  // 2 px into the bar
  EXPECT_EQ(BarColour(), 0U);
  QTest::mouseMove(form.get(), At(230));
  QTest::mouseMove(form.get(), At(200));
  EXPECT_EQ(Left(Bar()), 198 * 15);
  // The panes wait for the release.
  EXPECT_EQ(Width(form->txtProg(1)), 3615);
  QTest::mouseRelease(form.get(), Qt::LeftButton, {}, At(200));
  EXPECT_EQ(BarColour(), background);
  EXPECT_FALSE(form->Sizing);

  const auto& left = form->txtProg(1);
  const auto& right = form->txtProg(2);
  EXPECT_EQ(Left(right) - (Left(left) + Width(left)), Width(Bar()));
  EXPECT_EQ(Width(*form) - (Left(right) + Width(right)), 120);
  EXPECT_EQ(Width(form->LblProg1), Width(left));
  EXPECT_EQ(Left(form->LblProg2), Left(right));
  EXPECT_EQ(Width(form->LblProg2), Width(right));
  EXPECT_EQ(toolkit::Top(left), 600);
  EXPECT_EQ(toolkit::Height(right), 5895);
}

TEST_F(SplitterTest, TooCloseToAnEdgeStopsTheBarAndShowsTheHint) {
  // Window pixel 67 is 1005 twips, 66 is 990: the last allowed move is to 67.
  QTest::mousePress(form.get(), Qt::LeftButton, {}, At(250));  // at the bar's left edge
  QTest::mouseMove(form.get(), At(67));
  EXPECT_EQ(Left(Bar()), 67 * 15);
  form->LblStatus.SetCaption(QString());
  QTest::mouseMove(form.get(), At(66));
  EXPECT_EQ(Left(Bar()), 67 * 15);
  EXPECT_EQ(Status(), QStringLiteral("click to resize the textboxes"));
  // Towards the right edge: 505 px wide, so p must stay below 7575 - 1000 twips.
  QTest::mouseMove(form.get(), At(438));  // 6570 twips
  EXPECT_EQ(Left(Bar()), 438 * 15);
  QTest::mouseMove(form.get(), At(439));  // 6585 >= 6575
  EXPECT_EQ(Left(Bar()), 438 * 15);
  QTest::mouseRelease(form.get(), Qt::LeftButton, {}, At(439));
  EXPECT_EQ(Width(form->txtProg(2)), 7575 - (438 * 15 + 90) - 120);
}

TEST_F(SplitterTest, AnyButtonsReleaseEndsTheDrag) {
  QTest::mousePress(form.get(), Qt::LeftButton, {}, At(252));
  QTest::mouseMove(form.get(), At(300));
  QTest::mouseRelease(form.get(), Qt::RightButton, {}, At(300));
  EXPECT_FALSE(form->Sizing);
  EXPECT_EQ(Left(form->txtProg(2)), 298 * 15 + 90);
  // The left button comes up too: QTest would hold it down into the next test's moves,
  // which would be drags then.
  QTest::mouseRelease(form.get(), Qt::LeftButton, {}, At(300));
  EXPECT_FALSE(form->Sizing);
}

}  // namespace
