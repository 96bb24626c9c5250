// What tools that read the screen find in the main window: named panes and list, the
// title images as buttons whose actions click them, and a status bar. (Qt sends the
// events that announce changes only to a tool that listens; the desktop test
// accessibility_test.sh hears them.)
#include <QAccessible>
#include <QAccessibleActionInterface>

#include "chrome/state.h"
#include "tests/support/main_window_fixture.h"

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
  // On Linux Qt names a list by its entry and leaves its label to the relation, as
  // screen readers there expect.
  EXPECT_EQ(LabelledBy(form->CmbTo), QStringList{QStringLiteral("Convert")});
  EXPECT_EQ(Accessible(form->CmbTo).role(), QAccessible::ComboBox);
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
      {&form->ImgWindowSize, QAccessible::Button, "small size", QAccessibleActionInterface::pressAction(), "F11"},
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

  Do(form->ImgWindowSize, QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(Apis::SmallSize);
  EXPECT_EQ(toolkit::Height(*form), 285);
  Do(form->ImgWindowSize, QAccessibleActionInterface::pressAction());
  EXPECT_EQ(toolkit::Height(*form), 7590);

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

}  // namespace
