// The About window: its layout, how it opens and closes, its frame, and moving it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "about_window/frm_info.h"
#include "chrome/fade.h"
#include "chrome/state.h"
#include "main_window/frm_convert.h"
#include "tests/support/chrome_test_support.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/twips.h"

namespace {

using toolkit::Height;
using toolkit::Left;
using toolkit::Top;
using toolkit::Width;

struct Placed {
  const char* name;
  const QWidget& control;
  double left, top, width, height;
};

struct Captioned {
  const toolkit::Label& label;
  const char* caption;
};

TEST(AboutWindowLayout, HasItsControlsWhereTheyBelongWithTheirCaptions) {
  frmInfo info;
  info.Load();
  EXPECT_EQ(info.windowTitle(), QStringLiteral("About Morvane"));
  EXPECT_TRUE(info.windowFlags().testFlag(Qt::FramelessWindowHint));

  const Placed placed[] = {
      {"frmInfo", info, Left(info), Top(info), 5460, 2130},
      {"PicFade", info.PicFade, 120, 15, 4935, 255},
      {"LblMove", info.LblMove, 120, 0, 4725, 255},
      {"ImgClose", info.ImgClose, 5160, 15, 255, 255},
      {"Label1", info.Label1, 240, 360, 4935, 495},
      {"Label2", info.Label2, 240, 960, 855, 255},
      {"Label3", info.Label3, 2160, 960, 2295, 255},
      {"Label5", info.Label5, 240, 1320, 495, 255},
      {"Label4", info.Label4, 2160, 1320, 1455, 255},
      {"CmdOK", info.CmdOK, 4680, 1800, 615, 255},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(Left(p.control), p.left);
    EXPECT_EQ(Top(p.control), p.top);
    EXPECT_EQ(Width(p.control), p.width);
    EXPECT_EQ(Height(p.control), p.height);
  }
  EXPECT_EQ(info.LblMove.parentWidget(), &info.PicFade);

  const Captioned captions[] = {
      {info.LblMove, "About Morvane"}, {info.Label1, "Morvane"},
      {info.Label2, "created by"},     {info.Label3, "Tessaly, Duskmoor"},
      {info.Label5, "e-mail:"},        {info.Label4, "td@example.org"},
  };
  for (const Captioned& c : captions) EXPECT_EQ(c.label.Caption(), QString::fromUtf8(c.caption));
  EXPECT_EQ(info.CmdOK.text(), QStringLiteral("OK"));
  EXPECT_TRUE(info.CmdOK.isDefault());
  EXPECT_EQ(info.ImgClose.toolTip(), QStringLiteral("Fenster schliessen (Esc)"));
  EXPECT_TRUE(info.ImgClose.pixmap().toImage() == info.ImgList.ListImage(5).ForRatio(1).toImage());
  EXPECT_TRUE(info.LblMove.font().bold());
  EXPECT_TRUE(info.Label1.font().bold());
  EXPECT_EQ(info.Label1.font().pointSizeF(), 18.0);

  // Every caption fits its label.
  for (const Captioned& c : captions) {
    EXPECT_LE(c.label.fontMetrics().horizontalAdvance(c.label.Caption()), c.label.width())
        << c.caption;
  }
}

TEST(AboutWindowLayout, AnEtchedSeparatorRunsAboveTheOKButton) {
  frmInfo info;
  info.Load();
  EXPECT_EQ(info.Line1.X1(), 240);
  EXPECT_EQ(info.Line1.Y1(), 1680);
  EXPECT_EQ(info.Line1.X2(), 5280);
  EXPECT_EQ(info.Line1.Y2(), 1680);
  EXPECT_EQ(info.Line1.BorderColor(), 0x5F975F);
  EXPECT_EQ(info.Line2.X1(), 255);
  EXPECT_EQ(info.Line2.Y1(), 1695);
  EXPECT_EQ(info.Line2.X2(), 5295);
  EXPECT_EQ(info.Line2.Y2(), 1695);
  EXPECT_EQ(info.Line2.BorderColor(), 0xD0DFD0);

  // On screen: pixel row 112 dark from x 16 to 351, row 113 light from 17 to 352.
  info.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
  const QImage shown = info.grab().toImage();
  for (int x = 16; x < 352; ++x) ASSERT_EQ(PixelAt(shown, x, 112), 0x5F975F) << x;
  for (int x = 17; x < 353; ++x) ASSERT_EQ(PixelAt(shown, x, 113), 0xD0DFD0) << x;
  EXPECT_EQ(PixelAt(shown, 15, 112), kBackground);
  EXPECT_EQ(PixelAt(shown, 352, 112), kBackground);
  EXPECT_EQ(PixelAt(shown, 16, 113), kBackground);
  EXPECT_EQ(PixelAt(shown, 353, 113), kBackground);
}

// Whether `info` shows the frame border and the title strip drawn when it loads.
void ExpectFrameAndStrip(frmInfo& info) {
  const QImage shown = info.grab().toImage();
  EXPECT_EQ(EdgePixelsNotOfColor(shown, info.width(), info.height(), kBlack), kNoEdgePixelsOff);
  const QImage& strip = info.PicFade.Drawing().Image();
  const int width = info.PicFade.width();
  EXPECT_EQ(PixelAt(strip, 0, 8), kTitleStrip);
  EXPECT_EQ(PixelAt(strip, 257 * width / 512, 8), Rgb(81, 101, 176));  // band 128
  EXPECT_EQ(PixelAt(strip, width - 1, 8), kBackground);
}

TEST(AboutWindowLayout, LoadsWithAFrameBorderAndATitleStrip) {
  frmInfo info;
  info.Load();
  info.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
  ExpectFrameAndStrip(info);
}

// The main window, from whose "About" button the About window opens.
class AboutFromMainWindowTest : public WindowTest {
 protected:
  void SetUp() override { Start(); }

  // Clicks "About" and runs `whileOpen` on the About window while the click is handled.
  // Returns whether the window opened; closes it if `whileOpen` left it open.
  bool WhileAboutIsOpen(const std::function<void(frmInfo&)>& whileOpen) {
    bool opened = false;
    QObject guard;  // cancels the timer if the click returns without opening anything
    QTimer::singleShot(0, &guard, [&] {
      if (frmInfo* info = OpenAboutWindow()) {
        opened = true;
        whileOpen(*info);
      }
      if (frmInfo* still = OpenAboutWindow()) still->close();
    });
    QTest::mouseClick(&form->CmdAbout, Qt::LeftButton);
    return opened;
  }

  static frmInfo* OpenAboutWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* info = dynamic_cast<frmInfo*>(window);
      if (info != nullptr && info->isVisible()) return info;
    }
    return nullptr;
  }

  // A click as the window system delivers it, where modal windows can block it.
  void ClickThroughTheWindowSystem(QWidget& control) {
    const QPoint at = control.mapTo(form.get(), control.rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }

};

// A key pressed where the focus is, once the window is active (window keys need that).
void PressInActiveWindow(QWidget& window, Qt::Key key,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused != nullptr ? focused : &window, key, modifiers);
}

struct ClosingCase {
  const char* how;
  std::function<void(frmInfo&)> close;
};

TEST_F(AboutFromMainWindowTest, OKEnterAndTheCloseImageEachCloseIt) {
  const ClosingCase cases[] = {
      {"OK", [](frmInfo& info) { QTest::mouseClick(&info.CmdOK, Qt::LeftButton); }},
      {"Enter",
       [](frmInfo& info) {
         QWidget* focused = info.focusWidget();
         EXPECT_EQ(focused, &info.CmdOK);
         QTest::keyClick(focused != nullptr ? focused : &info, Qt::Key_Return);
       }},
      {"Enter on the keypad",
       [](frmInfo& info) { QTest::keyClick(&info, Qt::Key_Enter, Qt::KeypadModifier); }},
      {"close image", [](frmInfo& info) { QTest::mouseClick(&info.ImgClose, Qt::LeftButton); }},
      // The close image's keys and its action for tools that read the screen.
      {"Escape", [](frmInfo& info) { PressInActiveWindow(info, Qt::Key_Escape); }},
      {"Ctrl+W", [](frmInfo& info) { PressInActiveWindow(info, Qt::Key_W, Qt::ControlModifier); }},
      {"the close image's action",
       [](frmInfo& info) {
         QAccessibleInterface* cross = QAccessible::queryAccessibleInterface(&info.ImgClose);
         ASSERT_NE(cross, nullptr);
         EXPECT_EQ(cross->role(), QAccessible::Button);
         EXPECT_EQ(cross->text(QAccessible::Name), QStringLiteral("close"));
         cross->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         QCoreApplication::sendPostedEvents();
       }},
  };
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.how);
    bool closed = false;
    QPointer<frmInfo> opened;
    EXPECT_TRUE(WhileAboutIsOpen([&](frmInfo& info) {
      EXPECT_TRUE(info.isVisible());
      opened = &info;
      c.close(info);
      closed = !info.isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(opened.isNull());  // unloaded, not only hidden
  }
}

TEST_F(AboutFromMainWindowTest, TheMainWindowTakesNoInputWhileItIsOpen) {
  form->txtProg(1).SetText(QStringLiteral("A"));
  EXPECT_TRUE(WhileAboutIsOpen([&](frmInfo& info) {
    EXPECT_EQ(QApplication::activeModalWidget(), &info);
    ClickThroughTheWindowSystem(form->CmdConvert);
    ClickThroughTheWindowSystem(form->ImgClose);
    EXPECT_EQ(form->txtProg(2).Text(), QString());
    EXPECT_TRUE(form->isVisible());
  }));
  // Closed again, the same click converts.
  ClickThroughTheWindowSystem(form->CmdConvert);
  EXPECT_EQ(form->txtProg(2).Text(), QStringLiteral("A"));
}

// The window system keeps the About window above the main window (its transient parent)
// and it opens centred on it, wherever the main window is.
TEST_F(AboutFromMainWindowTest, BelongsToTheMainWindowAndOpensCentredOnIt) {
  const QPoint places[] = {{0, 0}, {137, 211}, {300, 51}};
  for (const QPoint place : places) {
    SCOPED_TRACE(place.x());
    form->move(place);
    EXPECT_TRUE(WhileAboutIsOpen([&](frmInfo& info) {
      EXPECT_EQ(info.parentWidget(), form.get());
      EXPECT_TRUE(info.isWindow());
      EXPECT_EQ(info.windowType(), Qt::Dialog);
      EXPECT_TRUE(info.windowFlags().testFlag(Qt::FramelessWindowHint));
      ASSERT_NE(info.windowHandle(), nullptr);
      EXPECT_EQ(info.windowHandle()->transientParent(), form->windowHandle());
      const QRect about = toolkit::WindowDeviceGeometry(info);
      const QRect main = toolkit::WindowDeviceGeometry(*form);
      EXPECT_EQ(about.size(), QSize(364, 142));
      EXPECT_EQ(about.left() - main.left(), (main.width() - about.width()) / 2);
      EXPECT_EQ(about.top() - main.top(), (main.height() - about.height()) / 2);
    }));
  }
}

// Centred on a main window that is partly off the screen, it would be too.
TEST_F(AboutFromMainWindowTest, StaysOnTheScreen) {
  const QRect screen = toolkit::ScreenDeviceGeometry();
  const struct {
    const char* where;
    QPoint place;
    QPoint expected;  // -1: centred on the main window along that axis
  } cases[] = {
      {"above and left", {-300, -200}, {0, 0}},
      {"below and right", {screen.width() - 100, screen.height() - 50},
       {screen.width() - 364, screen.height() - 142}},
      {"above", {137, -400}, {-1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    form->move(c.place);
    EXPECT_TRUE(WhileAboutIsOpen([&](frmInfo& info) {
      const QRect about = toolkit::WindowDeviceGeometry(info);
      const QRect main = toolkit::WindowDeviceGeometry(*form);
      const QPoint centred = main.topLeft() + QPoint((main.width() - about.width()) / 2,
                                                     (main.height() - about.height()) / 2);
      EXPECT_EQ(about.left(), c.expected.x() < 0 ? centred.x() : c.expected.x());
      EXPECT_EQ(about.top(), c.expected.y() < 0 ? centred.y() : c.expected.y());
    }));
  }
}

TEST_F(AboutFromMainWindowTest, EachOpeningDrawsItsBorderAndStripAfresh) {
  const frmInfo* first = nullptr;
  EXPECT_TRUE(WhileAboutIsOpen([&](frmInfo& info) {
    first = &info;
    ExpectFrameAndStrip(info);
    // Spoil both drawings: a window that were only shown again would keep this.
    info.Drawing().Line(0, 0, Width(info) - 15, Height(info) - 15, kWhite, true);
    Apis::FadePicture(info.PicFade.Drawing(), kWhite, kWhite, 4);
  }));
  EXPECT_TRUE(WhileAboutIsOpen([&](frmInfo& info) {
    SCOPED_TRACE("second opening");
    ExpectFrameAndStrip(info);
    EXPECT_TRUE(info.ImgClose.pixmap().toImage() == info.ImgList.ListImage(5).ForRatio(1).toImage());
  }));
  EXPECT_NE(first, nullptr);
}

// Dragging the About window by its title label, with the pointer held by the test.
class AboutDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Apis::Dragging = false;
    info.Load();
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
  }
  void TearDown() override { Apis::Dragging = false; }

  // Pressed 10 pixels into the label and 5 down (150 and 75 twips), so the pointer at x, y
  // puts the window at x * 15 - 150 - 120 - 120 and y * 15 - 75 - 15 - 0 twips.
  void Drag(QPoint to, Qt::KeyboardModifiers modifiers) {
    PressMoveRelease(Qt::LeftButton, to, modifiers, true);
  }
  // `dragging`: whether the press starts the one drag state of both windows.
  void PressMoveRelease(Qt::MouseButton button, QPoint to, Qt::KeyboardModifiers modifiers,
                        bool dragging) {
    const QPointF grab(10, 5);
    SendMouse(info.LblMove, QEvent::MouseButtonPress, grab, button, button);
    EXPECT_EQ(Apis::Dragging, dragging);
    cursor.MoveTo(to);
    SendMouse(info.LblMove, QEvent::MouseMove, grab, Qt::NoButton, button, modifiers);
    SendMouse(info.LblMove, QEvent::MouseButtonRelease, grab, button, Qt::NoButton, modifiers);
    EXPECT_FALSE(Apis::Dragging);
  }

  frmInfo info;
  HeldCursor cursor;
};

TEST_F(AboutDragTest, SnapsToTheScreenEdgesAsTheMainWindowDoes) {
  Drag({200, 100}, Qt::NoModifier);
  EXPECT_EQ(Left(info), 200 * 15 - 390);
  EXPECT_EQ(Top(info), 100 * 15 - 90);

  Drag({32, 12}, Qt::NoModifier);  // 90 twips from the left and the top
  EXPECT_EQ(Left(info), 0);
  EXPECT_EQ(Top(info), 0);

  Drag({32, 12}, Qt::ShiftModifier);
  EXPECT_EQ(Left(info), 90);
  EXPECT_EQ(Top(info), 90);

  // 90 twips short of the right and bottom edges.
  const int right = static_cast<int>(toolkit::ScreenWidth() - Width(info));
  const int bottom = static_cast<int>(toolkit::ScreenHeight() - Height(info));
  ASSERT_EQ((right - 90 + 390) % 15, 0);
  ASSERT_EQ((bottom - 90 + 90) % 15, 0);
  Drag({(right - 90 + 390) / 15, (bottom - 90 + 90) / 15}, Qt::NoModifier);
  EXPECT_EQ(Left(info), right);
  EXPECT_EQ(Top(info), bottom);
}

TEST_F(AboutDragTest, ARightButtonPressStartsNoDrag) {
  const QPoint before = info.pos();
  PressMoveRelease(Qt::RightButton, {200, 100}, Qt::NoModifier, false);
  EXPECT_EQ(info.pos(), before);
}

TEST_F(AboutDragTest, WhereWindowsCannotBePlacedTheWindowSystemMovesItInstead) {
  const NoWindowPlacement wayland;
  const QPoint before = info.pos();
  PressMoveRelease(Qt::LeftButton, {32, 12}, Qt::NoModifier, false);
  EXPECT_EQ(info.pos(), before);
}

}  // namespace
