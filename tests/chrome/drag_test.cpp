// Moving the main window by its title label, and the snapping of its edges to the screen's.
#include <QCursor>

#include "chrome/drag.h"
#include "chrome_fixture.h"
#include "tests/support/chrome_test_support.h"
#include "toolkit/twips.h"

namespace {

using Apis::WindowPlace;
using Apis::WindowSize;
using toolkit::Left;
using toolkit::Top;

// A 1280 x 800 screen and the main window's start-up size, in twips.
constexpr WindowSize kScreen{19200, 12000};
// At 15 twips to the pixel this is 505 x 506 pixels.
constexpr WindowSize kWindow{7575, 7590};
// The Left and Top at which the window's right and bottom edges lie exactly on the screen's; the
// cases below step away from them by the distance under test.
constexpr double kFlushRight = kScreen.Width - kWindow.Width;     // 11625
constexpr double kFlushBottom = kScreen.Height - kWindow.Height;  // 4410

// One drop: where the window would land, and where it must end up once snapping has had its say.
// An expected place equal to the dropped one means no snap.
struct SnapCase {
  const char* what;
  WindowPlace dropped;
  // A bit mask: 1 for Shift, 2 for Ctrl, 4 for Alt, so 3 is Shift and Ctrl together. Anything but
  // 0 turns snapping off.
  int Shift;
  WindowSize window;
  WindowPlace expected;
};

// The cases sit in pairs on both sides of the limit: 149 twips away snaps, 150 stays. The
// coordinate that is not under test is kept at 3000, out of reach of the edges.
const SnapCase kSnapCases[] = {
    {"left edge 149 twips in", {149, 3000}, 0, kWindow, {0, 3000}},
    {"left edge 150 twips in", {150, 3000}, 0, kWindow, {150, 3000}},
    {"left edge 149 twips out", {-149, 3000}, 0, kWindow, {0, 3000}},
    {"left edge 150 twips out", {-150, 3000}, 0, kWindow, {-150, 3000}},
    {"top edge 149 twips in", {3000, 149}, 0, kWindow, {3000, 0}},
    {"top edge 150 twips in", {3000, 150}, 0, kWindow, {3000, 150}},
    {"top edge 149 twips out", {3000, -149}, 0, kWindow, {3000, 0}},
    {"right edge 149 twips in", {kFlushRight - 149, 3000}, 0, kWindow, {kFlushRight, 3000}},
    {"right edge 150 twips in", {kFlushRight - 150, 3000}, 0, kWindow, {kFlushRight - 150, 3000}},
    {"right edge 149 twips out", {kFlushRight + 149, 3000}, 0, kWindow, {kFlushRight, 3000}},
    {"right edge 150 twips out", {kFlushRight + 150, 3000}, 0, kWindow, {kFlushRight + 150, 3000}},
    {"bottom edge 149 twips in", {3000, kFlushBottom - 149}, 0, kWindow, {3000, kFlushBottom}},
    {"bottom edge 150 twips in", {3000, kFlushBottom - 150}, 0, kWindow, {3000, kFlushBottom - 150}},
    {"bottom edge 149 twips out", {3000, kFlushBottom + 149}, 0, kWindow, {3000, kFlushBottom}},
    // The distance to the right is rounded (149.5 to 150, no snap); the one to the bottom not.
    {"right edge 149.5 twips in", {kFlushRight - 149.5, 3000}, 0, kWindow, {kFlushRight - 149.5, 3000}},
    {"right edge 148.5 twips in", {kFlushRight - 148.5, 3000}, 0, kWindow, {kFlushRight, 3000}},
    {"right edge 149.5 twips out", {kFlushRight + 149.5, 3000}, 0, kWindow, {kFlushRight + 149.5, 3000}},
    {"bottom edge 149.5 twips in", {3000, kFlushBottom - 149.5}, 0, kWindow, {3000, kFlushBottom}},
    {"top left corner", {-20, 140}, 0, kWindow, {0, 0}},
    {"bottom right corner", {kFlushRight + 10, kFlushBottom - 10}, 0, kWindow, {kFlushRight, kFlushBottom}},
    {"Shift held", {100, 100}, 1, kWindow, {100, 100}},
    {"Ctrl held", {100, kFlushBottom - 1}, 2, kWindow, {100, kFlushBottom - 1}},
    {"Alt held", {kFlushRight + 1, 100}, 4, kWindow, {kFlushRight + 1, 100}},
    {"Shift and Ctrl held", {-5, -5}, 3, kWindow, {-5, -5}},
    // Top and left are tested last and win when both edges of the window are within reach.
    {"window taller than the screen less 150", {3000, 50}, 0, {7575, 11900}, {3000, 0}},
    {"window taller than the screen less 150, above it", {3000, -40}, 0, {7575, 11900}, {3000, 0}},
    {"window wider than the screen less 150", {30, 3000}, 0, {19140, 7590}, {0, 3000}},
    {"in the middle of the screen", {5000, 2000}, 0, kWindow, {5000, 2000}},
};

// Exact comparison is fine here, as whole and half twips have exact binary values.
TEST(SnapToScreenEdges, SnapsEachEdgeWithin150TwipsUnlessAModifierIsHeld) {
  for (const SnapCase& c : kSnapCases) {
    const WindowPlace place = Apis::SnapToScreenEdges(c.dropped, c.Shift, c.window, kScreen);
    EXPECT_EQ(place.Left, c.expected.Left) << c.what;
    EXPECT_EQ(place.Top, c.expected.Top) << c.what;
  }
}

// The place is the pointer in twips less the grab, the strip's offset and the label's offset in
// the strip. For the first call that gives 1500 - 151 - 360 - 120 = 869 and 750 - 75 - 15 = 660.
TEST(PlaceUnderCursor, KeepsTheGrabbedPointOfTheTitleLabelUnderThePointer) {
  // The main window's strip at 360, 15 and the About window's at 120, 15; the label at 120, 0.
  const WindowPlace main = Apis::PlaceUnderCursor({100, 50}, 151, 75, {360, 15}, 0);
  EXPECT_EQ(main.Left, 100 * 15 - 151 - 360 - 120);
  EXPECT_EQ(main.Top, 50 * 15 - 75 - 15);
  const WindowPlace about = Apis::PlaceUnderCursor({-3, 2}, 20, 10, {120, 15}, 30);
  // A pointer left of the screen's origin must work too: -45 - 20 - 120 - 120 = -305. The last
  // argument, 30, is taken off the top only, giving -25.
  EXPECT_EQ(about.Left, -3 * 15 - 20 - 120 - 120);
  EXPECT_EQ(about.Top, 2 * 15 - 10 - 15 - 30);
}

// Drags through mouse events on the label, with the pointer held by the test.
class DragTest : public ChromeTest {
 protected:
  // Pressed 10 pixels into the label and 5 down (150 and 75 twips), or elsewhere.
  void Press(QPointF at = QPointF(10, 5)) {
    // Kept for the later events: the point within the label stays the same through a drag, while
    // the pointer's screen position changes.
    grab = at;
    SendMouse(form->LblMove, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  }
  // The pointer has to be placed before the event is sent, because the drag reads its screen
  // position from the cursor and not from the event.
  void MoveTo(QPoint screen, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButtons held = Qt::LeftButton) {
    cursor.MoveTo(screen);
    SendMouse(form->LblMove, QEvent::MouseMove, grab, Qt::NoButton, held, modifiers);
  }
  // A release places the window once more, so it takes its own pointer position and modifiers. The
  // buttons still held are none, as Qt reports the state after the release.
  void ReleaseAt(QPoint screen, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton) {
    cursor.MoveTo(screen);
    SendMouse(form->LblMove, QEvent::MouseButtonRelease, grab, button, Qt::NoButton, modifiers);
  }
  // The pointer that puts the window's left and top edges at these twips, with the grab
  // of Press(): NewLeft = x * 15 - 150 - 360 - 120, NewTop = y * 15 - 75 - 15 - 0.
  static QPoint PointerFor(int left, int top) {
    // The pointer stands on whole pixels, so only places that come out at a multiple of 15 can be
    // reached: for left 90, (90 + 630) / 15 = 48. EXPECT is used because ASSERT cannot return from
    // a function with a result.
    EXPECT_EQ((left + 630) % 15, 0);
    EXPECT_EQ((top + 90) % 15, 0);
    return {(left + 630) / 15, (top + 90) / 15};
  }

  // A member, so the pointer is already held when SetUp starts the window.
  HeldCursor cursor;
  QPointF grab;
};

TEST_F(DragTest, TheWindowFollowsThePointerWhileTheLeftButtonIsDown) {
  Press();
  EXPECT_TRUE(Apis::Dragging);
  EXPECT_EQ(Apis::GrabX, 150);
  EXPECT_EQ(Apis::GrabY, 75);
  MoveTo({200, 100});
  EXPECT_EQ(Left(*form), 200 * 15 - 150 - 360 - 120);
  EXPECT_EQ(Top(*form), 100 * 15 - 75 - 15);
  MoveTo({230, 90});
  EXPECT_EQ(Left(*form), 230 * 15 - 630);
  EXPECT_EQ(Top(*form), 90 * 15 - 90);
  EXPECT_EQ(Apis::CursorPos.x, 230);
  EXPECT_EQ(Apis::CursorPos.y, 90);
  // The release brings a pointer position no move has reported, which shows that the window is
  // placed by the release itself: 3600 - 630 = 2970.
  ReleaseAt({240, 95});
  EXPECT_FALSE(Apis::Dragging);
  EXPECT_EQ(Left(*form), 240 * 15 - 630);
  EXPECT_EQ(Top(*form), 95 * 15 - 90);

  // Once released, moves over the label leave the window where it is.
  MoveTo({300, 200}, Qt::NoModifier, Qt::NoButton);
  EXPECT_EQ(Left(*form), 240 * 15 - 630);
}

// The second press comes without a release and simply takes a new grab; TearDown clears the
// dragging state left behind.
TEST_F(DragTest, TheGrabIsRoundedToWholeTwipsWithHalvesToEven) {
  Press(QPointF(150.6 / 15, 75.4 / 15));
  EXPECT_EQ(Apis::GrabX, 151);
  EXPECT_EQ(Apis::GrabY, 75);
  // Both values lie halfway: 152.5 goes down to 152 and 75.5 up to 76, the even neighbour each
  // time.
  Press(QPointF(152.5 / 15, 75.5 / 15));
  EXPECT_EQ(Apis::GrabX, 152);
  EXPECT_EQ(Apis::GrabY, 76);
}

TEST_F(DragTest, DroppedWith149TwipsToTheLeftEdgeTheWindowSnapsThereWith150ItStays) {
  // A grab of 151 twips leaves the left edge at 149 twips.
  Press(QPointF(150.6 / 15, 5));
  // 52 * 15 - 151 - 360 - 120 = 149, within reach of the edge. The top comes to 450 - 90 = 360,
  // too far away to snap.
  ReleaseAt({52, 30});
  EXPECT_EQ(Left(*form), 0);

  // One twip less in the grab leaves the same pointer at 780 - 630 = 150, just out of reach.
  Press(QPointF(10, 5));
  ReleaseAt({52, 30});
  EXPECT_EQ(Left(*form), 150);
}

// A drop close to one edge of the real screen, and the place expected after it.
struct EdgeCase {
  const char* edge;
  int left, top;  // where the pointer alone would put the window, in twips
  int snappedLeft, snappedTop;
};

TEST_F(DragTest, EachEdgeSnapsOnMoveAndOnRelease) {
  // Taken from the running screen and window, not from the constants above. The results must be
  // multiples of 15, or PointerFor() cannot reach the places.
  const int right = static_cast<int>(toolkit::ScreenWidth() - toolkit::Width(*form));
  const int bottom = static_cast<int>(toolkit::ScreenHeight() - toolkit::Height(*form));
  const EdgeCase cases[] = {
      {"left", 90, 1500, 0, 1500},
      {"top", 1500, 90, 1500, 0},
      {"right", right - 90, 1500, right, 1500},
      {"bottom", 1500, bottom - 90, 1500, bottom},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.edge);
    // Each case starts a fresh drag. The distance of 90 twips is six whole pixels and well below
    // 150, and the release repeats the move's position to show that snapping works from the
    // pointer, not from the already snapped window.
    Press();
    MoveTo(PointerFor(c.left, c.top));
    EXPECT_EQ(Left(*form), c.snappedLeft);
    EXPECT_EQ(Top(*form), c.snappedTop);
    ReleaseAt(PointerFor(c.left, c.top));
    EXPECT_EQ(Left(*form), c.snappedLeft);
    EXPECT_EQ(Top(*form), c.snappedTop);
  }
}

// Both places lie within 150 twips of the left and top edges, so they would snap to 0 without the
// modifier. The release uses another place than the move, so each is seen to heed the modifier.
TEST_F(DragTest, ShiftCtrlOrAltHeldTurnsSnappingOff) {
  for (const Qt::KeyboardModifier modifier :
       {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    SCOPED_TRACE(modifier);
    Press();
    MoveTo(PointerFor(60, 30), modifier);
    EXPECT_EQ(Left(*form), 60);
    EXPECT_EQ(Top(*form), 30);
    ReleaseAt(PointerFor(45, 15), modifier);
    EXPECT_EQ(Left(*form), 45);
    EXPECT_EQ(Top(*form), 15);
    EXPECT_FALSE(Apis::Dragging);
  }
  // And without a modifier the same drop snaps.
  Press();
  ReleaseAt(PointerFor(45, 15));
  EXPECT_EQ(Left(*form), 0);
  EXPECT_EQ(Top(*form), 0);
}

TEST_F(DragTest, ARightButtonPressStartsNoDrag) {
  const QPoint before = form->pos();
  SendMouse(form->LblMove, QEvent::MouseButtonPress, {10, 5}, Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(Apis::Dragging);
  // The move reports the right button as held, so it is the missing drag that keeps the window
  // still, not a lack of buttons.
  MoveTo({200, 100}, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(form->pos(), before);
  ReleaseAt({210, 110}, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(form->pos(), before);
  EXPECT_FALSE(Apis::Dragging);
}

TEST_F(DragTest, ARightButtonReleaseEndsNoDrag) {
  Press();
  MoveTo({200, 100});
  const QPoint dragged = form->pos();
  SendMouse(form->LblMove, QEvent::MouseButtonPress, grab, Qt::RightButton,
            Qt::LeftButton | Qt::RightButton);
  // The pointer moves without a move event, so a right release that placed the window would show
  // up as a changed position.
  cursor.MoveTo({250, 150});
  SendMouse(form->LblMove, QEvent::MouseButtonRelease, grab, Qt::RightButton, Qt::LeftButton);
  EXPECT_TRUE(Apis::Dragging);
  EXPECT_EQ(form->pos(), dragged);  // the right release moved nothing

  // The left button is still down, so the drag goes on with its first grab: 3900 - 630 = 3270.
  MoveTo({260, 160});
  EXPECT_EQ(Left(*form), 260 * 15 - 630);
  ReleaseAt({270, 170});
  EXPECT_FALSE(Apis::Dragging);
  EXPECT_EQ(Top(*form), 170 * 15 - 90);
}

// Without a held pointer the drag reads the real one.
TEST_F(DragTest, ReadsTheRealPointerWhenNoneIsHeld) {
  // Takes away the source that the fixture's cursor set up, so that GetCursorPos() falls back to
  // the pointer of the platform.
  toolkit::SetCursorSource({});
  QCursor::setPos(QPoint(321, 123));
  if (QCursor::pos() != QPoint(321, 123)) GTEST_SKIP() << "this platform cannot place the pointer";
  toolkit::POINTAPI point;
  toolkit::GetCursorPos(point);
  EXPECT_EQ(point.x, 321);
  EXPECT_EQ(point.y, 123);

  // The events are sent directly because ReleaseAt() would move the held cursor, which plays no
  // part here. The window should land at 4815 - 630 = 4185 and 1845 - 90 = 1755.
  grab = QPointF(10, 5);
  SendMouse(form->LblMove, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  SendMouse(form->LblMove, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Left(*form), 321 * 15 - 630);
  EXPECT_EQ(Top(*form), 123 * 15 - 90);
}

}  // namespace
