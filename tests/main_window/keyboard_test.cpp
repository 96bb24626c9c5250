// The main window driven by keys alone: the focus goes round by Tab, Return presses the
// focused button, and each title image has its key.
#include <QTimer>
#include <functional>

#include "about_window/frm_info.h"
#include "chrome/state.h"
#include "tests/support/chrome_test_support.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/keys.h"

namespace {

// Drives the main window through key presses alone and checks the focus, the pane texts and the
// window state in Apis after each. SetUp gives the tests a window with the focus in a pane holding
// "A\r\nB". Press sends a key to whatever has the focus at that moment, so a test's steps build on
// each other and their order matters. OpensTheAboutWindow wraps a press that may not return until
// the window it opened is closed.
class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    Start(QStringLiteral("A\r\nB"));
    form->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // wait comes before any key. A failed ASSERT here also skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // A key as the user presses it: to the control that has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    // With no focused control the key goes to the form itself.
    QTest::keyClick(focused != nullptr ? focused : form.get(), key, modifiers);
  }

  // Runs `press`, and notes whether the About window was open while it ran; closes it.
  bool OpensTheAboutWindow(const std::function<void()>& press) {
    bool opened = false;
    QObject guard;  // cancels the timer if nothing opened
    // The zero timer can fire only once events are processed. `opened` is read right after press()
    // returns, so it turns true only if the About window runs an event loop inside press().
    QTimer::singleShot(0, &guard, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        // topLevelWidgets() lists hidden windows too, hence the check for visibility.
        if (auto* info = dynamic_cast<frmInfo*>(window); info != nullptr && info->isVisible()) {
          opened = true;
          // Closing ends the wait inside press(); without it the test would hang there.
          info->close();
        }
      }
    });
    press();
    return opened;
  }
};

TEST_F(KeyboardTest, TabGoesRoundTheWindowInTheLayoutsOrder) {
  const std::vector<QWidget*> order = {&form->txtProg(1), &form->txtProg(2), &form->CmbTo,
                                       &form->CmdConvert, &form->CmdAbout};
  ASSERT_EQ(QApplication::focusWidget(), order[0]);
  // Two full rounds of the five controls: i = 5 and i = 10 both give index 0, the first pane
  // again.
  for (std::size_t i = 1; i <= 2 * order.size(); ++i) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "Tab " << i;
  }
  // Backwards from the first pane: i = 1 gives (5 - 1) % 5 = 4, the About button, and i = 5 gives
  // 0.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order[(order.size() - i) % order.size()])
        << "Shift+Tab " << i;
  }
  // Going round put no code into either pane.
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("A\r\nB"));
  // An empty second pane also shows that Tab passed over Convert without pressing it.
  EXPECT_EQ(form->txtProg(2).Text(), QString());
}

TEST_F(KeyboardTest, TabLeavesAPaneAndPutsInNoCode) {
  for (const int Index : {1, 2}) {
    form->txtProg(Index).SetText(QStringLiteral("xy"));
    form->txtProg(Index).setFocus();
    QTextCursor cursor = form->txtProg(Index).textCursor();
    // The caret stands between x and y, so a Tab that was typed would split the text.
    cursor.setPosition(1);
    form->txtProg(Index).setTextCursor(cursor);
    Press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &form->txtProg(Index)) << Index;
    EXPECT_EQ(form->txtProg(Index).Text(), QStringLiteral("xy")) << Index;
  }
}

TEST_F(KeyboardTest, ReturnAndKeypadEnterPressTheFocusedButton) {
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                      {"Space", Qt::Key_Space, Qt::NoModifier}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    // The About window of the last round handed the activation back.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Emptied in each round, so the text found below can only come from this round's key.
    form->txtProg(2).SetText(QString());
    form->CmdConvert.setFocus();
    Press(k.key, k.modifiers);
    EXPECT_EQ(form->txtProg(2).Text(), QStringLiteral("A\r\nB"));

    form->CmdAbout.setFocus();
    EXPECT_TRUE(OpensTheAboutWindow([&] { Press(k.key, k.modifiers); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // Return with Ctrl is no press.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->txtProg(2).SetText(QString());
  form->CmdConvert.setFocus();
  Press(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(form->txtProg(2).Text(), QString());
}

TEST_F(KeyboardTest, AFocusedButtonShowsAPlainFrame) {
  const auto framePixels = [](QWidget& button) {
    const QImage image = button.grab().toImage();
    // The frame's left and top edges, half-way along.
    const int at = toolkit::kFocusFrameInset;
    // The first colour is from the left edge at half height, the second from the top edge at half
    // width, one pixel further in than the inset.
    return std::make_pair(toolkit::FromQColor(image.pixelColor(at, image.height() / 2)),
                          toolkit::FromQColor(image.pixelColor(image.width() / 2, at + 1)));
  };
  for (QWidget* button : {static_cast<QWidget*>(&form->CmdConvert), static_cast<QWidget*>(&form->CmdAbout)}) {
    form->txtProg(1).setFocus();
    const auto unfocused = framePixels(*button);
    EXPECT_NE(unfocused.first, kTitleStrip);
    button->setFocus();
    const auto focused = framePixels(*button);
    // The title strip's blue.
    EXPECT_EQ(focused.first, kTitleStrip);
    EXPECT_EQ(focused.second, kTitleStrip);
  }
}

TEST_F(KeyboardTest, EachTitleImageHasItsKeyWhereverTheFocusIs) {
  const QRect place = form->geometry();
  for (QWidget* focus : {static_cast<QWidget*>(&form->txtProg(1)), static_cast<QWidget*>(&form->CmbTo),
                         static_cast<QWidget*>(&form->CmdAbout)}) {
    SCOPED_TRACE(focus == &form->CmbTo ? "list" : focus == &form->CmdAbout ? "About" : "pane");
    focus->setFocus();
    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(Apis::OnTop);
    EXPECT_TRUE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->ImgOnTop.pixmap().toImage() == form->ImgList.ListImage(2).ForRatio(1).toImage());
    // The second press switches it off again, so the next focus starts from the same state.
    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Apis::OnTop);
    EXPECT_TRUE(form->ImgOnTop.pixmap().toImage() == form->ImgList.ListImage(1).ForRatio(1).toImage());

    Press(Qt::Key_F11);
    EXPECT_TRUE(Apis::SmallSize);
    // In twips, 15 to the pixel: 285 is 19 pixels, and 7590 below is 506.
    EXPECT_EQ(toolkit::Height(*form), 285);
    Press(Qt::Key_F11);
    EXPECT_FALSE(Apis::SmallSize);
    EXPECT_EQ(toolkit::Height(*form), 7590);
    EXPECT_EQ(form->geometry(), place);
  }
  // Neither key typed anything.
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("A\r\nB"));
}

// Rolled up, the controls below the title row are out of sight: Tab reaches none of them
// and the window keeps the keys; rolled out, the control that had the focus has it again.
TEST_F(KeyboardTest, WhileRolledUpTabStaysOutOfTheHiddenControls) {
  const std::vector<QWidget*> body = {&form->txtProg(1), &form->txtProg(2), &form->CmbTo,
                                      &form->CmdConvert, &form->CmdAbout};
  form->CmbTo.setFocus();
  Press(Qt::Key_F11);
  ASSERT_TRUE(Apis::SmallSize);
  // Several presses each way, because a single one could miss a hidden control further along the
  // chain.
  for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
    for (int i = 0; i < 3; ++i) {
      Press(Qt::Key_Tab, modifiers);
      EXPECT_EQ(QApplication::focusWidget(), form.get()) << "Tab " << i << " " << modifiers;
    }
  }
  // isVisibleTo() asks whether a control would show if the form did, so this holds only if the
  // controls themselves or a parent inside the form are hidden.
  for (QWidget* control : body) EXPECT_FALSE(control->isVisibleTo(form.get()));
  Press(Qt::Key_F11);
  ASSERT_FALSE(Apis::SmallSize);
  EXPECT_EQ(QApplication::focusWidget(), &form->CmbTo);
  for (QWidget* control : body) EXPECT_TRUE(control->isVisible());
  // The Tab order has survived the rolling: Convert still follows the list.
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &form->CmdConvert);
}

TEST_F(KeyboardTest, CtrlWAndAltF4Close) {
  for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_W, Qt::ALT | Qt::Key_F4}) {
    SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
    // Started anew in each round, since the key of the round before closed the window.
    Start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Press(keys.key(), keys.keyboardModifiers());
    EXPECT_FALSE(form->isVisible());
  }
}

TEST_F(KeyboardTest, TheTooltipsNameTheKeys) {
  // The whole list is compared, so a second shortcut on the image would fail here as well.
  EXPECT_EQ(toolkit::KeysOf(form->ImgOnTop), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_T)});
  EXPECT_EQ(form->ImgOnTop.toolTip(), QStringLiteral("always on top (Ctrl+T)"));
  EXPECT_EQ(form->ImgWindowSize.toolTip(), QStringLiteral("small size (F11)"));
  EXPECT_EQ(form->ImgClose.toolTip(), QStringLiteral("close (Ctrl+W)"));
}

}  // namespace
