// What tools that read the screen find in the main window: a window, named panes and
// list, the title images as buttons whose actions click them, a status bar, and what the
// window announces through it. (Qt sends the events only to a tool that listens; the
// desktop tests accessibility_test.sh and orca_test.sh hear them over AT-SPI, the latter
// through Orca itself.)
#include <QAccessible>
#include <QAccessibleActionInterface>

#include <utility>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "about_window/frm_info.h"
#include "chrome/state.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/status_line.h"

namespace {

QAccessibleInterface& Accessible(QWidget& control) {
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(&control);
  EXPECT_NE(found, nullptr);
  return *found;
}

QString Name(QWidget& control) { return Accessible(control).text(QAccessible::Name); }

// The names of the labels that label `control`.
QStringList LabelledBy(QWidget& control) {
  QStringList names;
  for (const auto& [other, relation] : Accessible(control).relations(QAccessible::Label)) {
    names << other->text(QAccessible::Name);
  }
  return names;
}

QAccessibleActionInterface& Actions(QWidget& control) {
  QAccessibleActionInterface* actions = Accessible(control).actionInterface();
  EXPECT_NE(actions, nullptr);
  return *actions;
}

// Does the action as a tool that reads the screen does, and lets the window handle it.
void Do(QWidget& control, const QString& action) {
  Actions(control).doAction(action);
  QCoreApplication::sendPostedEvents();
}

TEST_F(WindowTest, PanesAndListAreNamedByTheirCaptions) {
  Start();
  EXPECT_EQ(Name(form->txtProg(1)), QStringLiteral("Original Program:"));
  EXPECT_EQ(LabelledBy(form->txtProg(1)), QStringList{QStringLiteral("Original Program:")});
  EXPECT_EQ(Name(form->txtProg(2)), QStringLiteral("Result:"));
  EXPECT_EQ(LabelledBy(form->txtProg(2)), QStringList{QStringLiteral("Result:")});
  EXPECT_EQ(Name(form->CmbTo), QStringLiteral("Convert"));
  EXPECT_EQ(LabelledBy(form->CmbTo), QStringList{QStringLiteral("Convert")});
  EXPECT_EQ(Accessible(form->CmbTo).role(), QAccessible::ComboBox);
}

// Screen readers read a list's value from its text when they find no selection to read.
TEST_F(WindowTest, TheListsValueIsItsEntryAlsoAsText) {
  Start();
  QAccessibleInterface& list = Accessible(form->CmbTo);
  QAccessibleTextInterface* text = list.textInterface();
  ASSERT_NE(text, nullptr);
  for (const int index : {0, 1, 0}) {
    ChooseDirection(index);
    const QString entry = form->CmbTo.itemText(index);
    EXPECT_EQ(list.text(QAccessible::Value), entry);
    EXPECT_EQ(text->text(0, text->characterCount()), entry);
  }
  EXPECT_TRUE(list.state().expandable);
  EXPECT_TRUE(list.state().collapsed);
}

// Screen readers follow the focus only in what they see as a window, and take a frame for
// a window of its own.
TEST_F(WindowTest, TheWindowIsAWindowAndItsFrameAGrouping) {
  Start();
  EXPECT_EQ(Accessible(*form).role(), QAccessible::Window);
  EXPECT_EQ(Name(*form), QStringLiteral("Morvane"));
  EXPECT_EQ(Accessible(form->Frame1).role(), QAccessible::Grouping);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_TRUE(Accessible(*form).state().active);
}

TEST_F(WindowTest, TitleImagesAreButtonsNamedByWhatTheyDo) {
  Start();
  struct Expected {
    toolkit::Image* image;
    QAccessible::Role role;
    const char* name;
    QString action;
    QString key;
  };
  const Expected expected[] = {
      {&form->ImgOnTop, QAccessible::CheckBox, "always on top", QAccessibleActionInterface::toggleAction(), "Ctrl+T"},
      {&form->ImgWindowSize, QAccessible::CheckBox, "small size", QAccessibleActionInterface::toggleAction(), "F11"},
      {&form->ImgClose, QAccessible::Button, "close", QAccessibleActionInterface::pressAction(), "Ctrl+W"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Accessible(*e.image).role(), e.role);
    EXPECT_EQ(Name(*e.image), QString::fromUtf8(e.name));
    EXPECT_EQ(Actions(*e.image).actionNames(), QStringList{e.action});
    EXPECT_EQ(Actions(*e.image).keyBindingsForAction(e.action).value(0), e.key);
  }
  EXPECT_TRUE(Accessible(form->ImgOnTop).state().checkable);
  EXPECT_TRUE(Accessible(form->ImgWindowSize).state().checkable);
  EXPECT_FALSE(Accessible(form->ImgClose).state().checkable);
}

TEST_F(WindowTest, TheTitleImagesActionsDoWhatAClickDoes) {
  Start();
  QAccessibleInterface& pin = Accessible(form->ImgOnTop);
  EXPECT_FALSE(pin.state().checked);
  Do(form->ImgOnTop, QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Apis::OnTop);
  EXPECT_TRUE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form->ImgOnTop.pixmap().toImage() == form->ImgList.ListImage(2).ForRatio(1).toImage());
  EXPECT_TRUE(pin.state().checked);
  // A click changes the state the same way.
  QTest::mouseClick(&form->ImgOnTop, Qt::LeftButton);
  EXPECT_FALSE(Apis::OnTop);
  EXPECT_FALSE(pin.state().checked);

  // The roll-up is checked while the window is rolled up.
  QAccessibleInterface& roll = Accessible(form->ImgWindowSize);
  Do(form->ImgWindowSize, QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Apis::SmallSize);
  EXPECT_EQ(toolkit::Height(*form), 285);
  EXPECT_TRUE(roll.state().checked);
  Do(form->ImgWindowSize, QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(toolkit::Height(*form), 7590);
  EXPECT_FALSE(roll.state().checked);

  // An action the button does not have does nothing.
  Do(form->ImgClose, QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(form->isVisible());
  Do(form->ImgClose, QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, TheStatusLineIsAStatusBarNamedByItsMessage) {
  Start(QStringLiteral("A"));
  QAccessibleInterface& status = Accessible(form->LblStatus);
  EXPECT_EQ(status.role(), QAccessible::StatusBar);
  EXPECT_EQ(status.text(QAccessible::Name), QString());
  form->txtProg(1).setFocus();
  QTest::keyClick(&form->txtProg(1), Qt::Key_Home);
  EXPECT_EQ(status.text(QAccessible::Name), QStringLiteral("65"));
  form->CmbTo.setFocus();
  EXPECT_EQ(status.text(QAccessible::Name),
            QStringLiteral("select the file format you have and you want to convert to"));
}

// What the status line's notice says each time it is shown: Orca speaks it at once,
// wherever the focus is. The status bar's own name changes are not counted here.
class Announcements {
 public:
  Announcements() {
    heard_ = this;
    QAccessible::installUpdateHandler(&Record);
  }
  // Qt hands events to the handler only while a screen reader is active.
  static bool CanListen() {
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) {
      platform->setActive(true);
      return true;
    }
    return false;
  }
  ~Announcements() {
    QAccessible::installUpdateHandler(nullptr);
    heard_ = nullptr;
  }
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  QStringList Take() { return std::exchange(messages_, {}); }

 private:
  static void Record(QAccessibleEvent* event) {
    if (event->type() != QAccessible::ObjectShow) return;
    if (auto* notice = dynamic_cast<toolkit::StatusNotice*>(event->object())) {
      heard_->messages_ << notice->Message();
    }
  }
  static inline Announcements* heard_ = nullptr;
  QStringList messages_;
};

class AnnouncementTest : public WindowTest {
 protected:
  void SetUp() override {
    if (!Announcements::CanListen()) GTEST_SKIP() << "Qt's platform layer is not at hand";
    Start(QStringLiteral("AA") + QChar(14) + QStringLiteral("\r\nB"));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    heard.Take();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : form.get(), key, modifiers);
  }

  Announcements heard;
};

// The notices are notifications inside the status bar, named by their messages: the role
// Orca speaks without naming it. A notice keeps its message while the next ones are
// shown, for a screen reader that comes to the first event late.
TEST_F(AnnouncementTest, EachMessageIsANotificationOfTheStatusBarThatKeepsIt) {
  std::vector<QAccessibleInterface*> shown;
  for (const QString& message : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}) {
    form->LblStatus.Announce(message);
    shown.push_back(QAccessible::queryAccessibleInterface(
        const_cast<toolkit::StatusNotice*>(&form->LblStatus.LastNotice())));
    ASSERT_NE(shown.back(), nullptr);
    EXPECT_EQ(shown.back()->role(), QAccessible::Notification);
    ASSERT_NE(shown.back()->parent(), nullptr);
    EXPECT_EQ(shown.back()->parent()->role(), QAccessible::StatusBar);
  }
  EXPECT_EQ(heard.Take(),
            (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
  EXPECT_EQ(shown[0]->text(QAccessible::Name), QStringLiteral("first"));
  EXPECT_EQ(shown[1]->text(QAccessible::Name), QStringLiteral("second"));
  EXPECT_EQ(shown[2]->text(QAccessible::Name), QStringLiteral("third"));
  // The status line itself does not show them.
  EXPECT_EQ(form->LblStatus.Caption(), QString());
}

// The code after the caret is announced after each move, also where the code repeats,
// but not again for a key that leaves the caret where it is.
TEST_F(AnnouncementTest, EachCaretMoveAnnouncesTheCodeOnce) {
  form->txtProg(1).setFocus();
  Press(Qt::Key_Home);
  EXPECT_EQ(heard.Take(), QStringList{QStringLiteral("65")});
  struct Step {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QStringList expected;
  };
  const Step steps[] = {
      {"onto the second A", Qt::Key_Right, Qt::NoModifier, {QStringLiteral("65")}},
      {"a Shift that moves nothing", Qt::Key_Shift, Qt::NoModifier, {}},
      {"onto code 14", Qt::Key_Right, Qt::NoModifier, {QStringLiteral("14")}},
      {"onto the line break", Qt::Key_Right, Qt::NoModifier, {QStringLiteral("13")}},
      {"to the end", Qt::Key_End, Qt::ControlModifier, {QStringLiteral("0")}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Press(step.key, step.modifiers);
    EXPECT_EQ(heard.Take(), step.expected);
  }
}

// A screen reader moves the caret itself (say-all, its own caret commands): the status
// line shows the code after the caret at once, for the screen reader's command that reads
// the status bar, and nothing is said for it later, on the release of some key.
TEST_F(AnnouncementTest, ACaretMovedByAScreenReaderIsShownUnsaid) {
  toolkit::CodeTextBox& pane = form->txtProg(1);
  pane.setFocus();
  Press(Qt::Key_Home);
  heard.Take();
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&pane)->textInterface();
  ASSERT_NE(text, nullptr);
  text->setCursorPosition(2);
  EXPECT_EQ(form->LblStatus.Caption(), QStringLiteral("14"));
  // The code 14 reaches the screen reader as its number; the line break follows that.
  text->setCursorPosition(static_cast<int>(text->text(0, -1).indexOf(QLatin1Char('\n'))));
  EXPECT_EQ(form->LblStatus.Caption(), QStringLiteral("13"));
  EXPECT_EQ(heard.Take(), QStringList());
  Press(Qt::Key_Shift);
  EXPECT_EQ(heard.Take(), QStringList());
  // Orca holds Insert, its own modifier, while it moves the caret to read the status bar:
  // the move is still its own, unsaid on the release.
  QTest::keyPress(&pane, Qt::Key_Insert);
  text->setCursorPosition(2);
  EXPECT_EQ(form->LblStatus.Caption(), QStringLiteral("14"));
  QTest::keyRelease(&pane, Qt::Key_Insert);
  EXPECT_EQ(heard.Take(), QStringList());
  // The pointer passing over the pane moves no caret either.
  QTest::mouseMove(pane.viewport(), QPoint(20, 20));
  text->setCursorPosition(0);
  EXPECT_EQ(form->LblStatus.Caption(), QStringLiteral("65"));
  Press(Qt::Key_Shift);
  EXPECT_EQ(heard.Take(), QStringList());
  text->setCursorPosition(2);
  text->setCursorPosition(static_cast<int>(text->text(0, -1).indexOf(QLatin1Char('\n'))));
  // The user's own keys are said as before.
  Press(Qt::Key_Left);
  EXPECT_EQ(heard.Take(), QStringList{QStringLiteral("14")});
  EXPECT_EQ(form->LblStatus.Caption(), QStringLiteral("14"));
  // A hint stays where it is.
  QTest::mouseMove(&form->CmdConvert, QPoint(10, 10));
  text->setCursorPosition(0);
  EXPECT_EQ(form->LblStatus.Caption(), QStringLiteral("click to convert the program"));
}

// What a sighted user sees change in the window is said once, though the focus stays where
// it was: the pin, the roll-up, the result of "Convert!", the list changed by a key.
TEST_F(AnnouncementTest, ChangesTheFocusDoesNotTellAreSaidOnce) {
  struct Step {
    const char* what;
    std::function<void()> act;
    QStringList expected;
  };
  const Step steps[] = {
      // (From a button: a key released in a pane shows the code after the caret as well.)
      {"Ctrl+T", [this] { form->CmdAbout.setFocus(); Press(Qt::Key_T, Qt::ControlModifier); },
       {QStringLiteral("always on top: on")}},
      {"Ctrl+T again", [this] { Press(Qt::Key_T, Qt::ControlModifier); }, {QStringLiteral("always on top: off")}},
      {"F11", [this] { Press(Qt::Key_F11); }, {QStringLiteral("rolled up")}},
      {"F11 again", [this] { Press(Qt::Key_F11); }, {QStringLiteral("shown in full")}},
      {"the list's hint when it gets the focus", [this] { form->CmbTo.setFocus(); },
       {QStringLiteral("select the file format you have and you want to convert to")}},
      {"Down on the list", [this] { Press(Qt::Key_Down); }, {QStringLiteral(".fxi to .cat")}},
      {"Down at the list's end", [this] { Press(Qt::Key_Down); }, {}},
      {"Up on the list", [this] { Press(Qt::Key_Up); }, {QStringLiteral(".cat to .fxi")}},
      // Chosen in the open list, the entry is said as the focus comes back to the list.
      {"a choice in the open list", [this] { ChooseDirection(1); }, {}},
      {"Convert!", [this] { form->CmdConvert.setFocus(); Press(Qt::Key_Return); },
       {QStringLiteral("Result: 7 codes, 2 lines")}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(heard.Take(), step.expected);
  }
}

TEST(ResultSummaryTest, CountsCodesAndLines) {
  const std::pair<QString, const char*> cases[] = {
      {QString(), "Result: empty"},
      {QStringLiteral("A"), "Result: 1 code, 1 line"},
      {QStringLiteral("AB\r\n"), "Result: 4 codes, 2 lines"},
      {QStringLiteral("A\rB\nC"), "Result: 5 codes, 1 line"},
  };
  for (const auto& [codes, expected] : cases) {
    EXPECT_EQ(frmConvert::ResultSummary(codes), QString::fromUtf8(expected)) << codes.toStdString();
  }
}

// The About window's text is its description, which screen readers say as it opens; its
// cross is named in the language of the rest of the interface.
TEST(AboutAccessibilityTest, TheAboutWindowDescribesItselfAndNamesItsCross) {
  frmInfo about;
  about.Load();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&about);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Dialog);
  EXPECT_EQ(window->text(QAccessible::Description),
            QStringLiteral("Morvane, created by Tessaly, Duskmoor, e-mail: td@example.org"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&about.ImgClose)->text(QAccessible::Name),
            QStringLiteral("close"));
  EXPECT_EQ(about.ImgClose.toolTip(), QStringLiteral("Fenster schliessen (Esc)"));
}

}  // namespace
