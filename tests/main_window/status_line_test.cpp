// The status line: hints under the pointer and in focus, and the code after the caret.
#include <QTextCursor>

#include "tests/support/main_window_fixture.h"
#include "tests/support/scoped_code_page.h"

namespace {

class StatusLineTest : public WindowTest {
 protected:
  QString Status() const { return form->LblStatus.Caption(); }

  // Clicks into a pane right in front of the character at `position` of its document.
  void ClickInFrontOf(int Index, int position, Qt::MouseButton button = Qt::LeftButton) {
    toolkit::CodeTextBox& pane = form->txtProg(Index);
    QTextCursor at(pane.document());
    at.setPosition(position);
    const QRect caret = pane.cursorRect(at);
    QTest::mouseClick(pane.viewport(), button, {}, QPoint(caret.left() + 1, caret.center().y()));
  }
  void Key(int Index, Qt::Key key) { QTest::keyClick(&form->txtProg(Index), key); }
};

TEST_F(StatusLineTest, EmptyPaneAndEndOfTextShowZero) {
  Start();
  ClickInFrontOf(1, 0);
  EXPECT_EQ(Status(), QStringLiteral("0"));
  form->txtProg(2).SetText(QStringLiteral("AB"));
  ClickInFrontOf(2, 0);
  EXPECT_EQ(Status(), QStringLiteral("65"));
  Key(2, Qt::Key_End);
  EXPECT_EQ(Status(), QStringLiteral("0"));
}

TEST_F(StatusLineTest, ArrowKeysShowEachCodeOnRelease) {
  Start();
  form->txtProg(1).SetText(Codes({65, 183, 13, 10, 0xE9, 10, 13, 66}));
  ClickInFrontOf(1, 0);
  EXPECT_EQ(Status(), QStringLiteral("65"));
  // In front of the line break 13 shows; the next character is after both its codes.
  const char* expected[] = {"183", "13", "233", "10", "13", "66", "0", "0"};
  for (const char* code : expected) {
    Key(1, Qt::Key_Right);
    EXPECT_EQ(Status(), QString::fromLatin1(code)) << code;
  }
  // A key that does not move the caret shows the same code again.
  form->LblStatus.SetCaption(QString());
  Key(1, Qt::Key_Shift);
  EXPECT_EQ(Status(), QStringLiteral("0"));
}

TEST_F(StatusLineTest, ClickInFront183Shows183) {
  Start(Codes({'G', 'o', 't', 'o', 183, 13, 10, 'L'}));
  ClickInFrontOf(1, 4);
  EXPECT_EQ(Status(), QStringLiteral("183"));
  ClickInFrontOf(1, 5);
  EXPECT_EQ(Status(), QStringLiteral("13"));
  // Any button shows the code; a right click leaves the caret where it was.
  form->LblStatus.SetCaption(QString());
  ClickInFrontOf(1, 7, Qt::RightButton);
  EXPECT_EQ(Status(), QStringLiteral("13"));
  // The edit menu opens on the release.
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  menu->close();
}

TEST_F(StatusLineTest, MouseSelectionShowsItsFirstCharacter) {
  Start(QStringLiteral("abcdef"));
  toolkit::CodeTextBox& pane = form->txtProg(1);
  QTextCursor at(pane.document());
  at.setPosition(4);
  const QPoint from = pane.cursorRect(at).center() + QPoint(1, 0);
  at.setPosition(1);
  const QPoint to = pane.cursorRect(at).center() + QPoint(1, 0);
  // Dragged from right to left: the caret ends at the start, the code is the first one.
  QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(pane.viewport(), to);
  QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, to);
  ASSERT_EQ(pane.textCursor().selectedText(), QStringLiteral("bcd"));
  EXPECT_EQ(Status(), QStringLiteral("98"));
}

TEST_F(StatusLineTest, CharacterWithoutCodeShowsItsUnicodeNumber) {
  Start(QString::fromUtf8("\u4E2D\U0001F600"));
  ClickInFrontOf(1, 0);
  EXPECT_EQ(Status(), QStringLiteral("U+4E2D"));
  Key(1, Qt::Key_Right);
  EXPECT_EQ(Status(), QStringLiteral("U+1F600"));
}

TEST_F(StatusLineTest, ProbeAgreesWithTheTextAtSelStart) {
  QString codes;
  for (int k = 0; k < 256; ++k) codes += QChar(k);
  Start();
  form->txtProg(2).SetText(codes);
  ClickInFrontOf(2, 0);
  toolkit::CodeTextBox& pane = form->txtProg(2);
  while (pane.SelStart() < pane.Text().size()) {
    const int k = pane.Text().at(pane.SelStart()).unicode();
    ASSERT_EQ(Status(), QString::number(k)) << "at " << pane.SelStart();
    Key(2, Qt::Key_Right);
  }
  EXPECT_EQ(Status(), QStringLiteral("0"));
}

TEST_F(StatusLineTest, HintsFollowThePointerAndFocus) {
  Start();
  struct Hint {
    const char* what;
    std::function<void()> act;
    QString caption;
  };
  const std::vector<Hint> hints = {
      {"over About", [this] { QTest::mouseMove(&form->CmdAbout, QPoint(10, 10)); },
       QStringLiteral("About the program; codes as Windows code page 1252")},
      {"over the free area", [this] { QTest::mouseMove(form.get(), QPoint(200, 30)); }, QString()},
      {"over Convert!", [this] { QTest::mouseMove(&form->CmdConvert, QPoint(10, 10)); },
       QStringLiteral("click to convert the program")},
      {"over the frame", [this] { QTest::mouseMove(&form->Frame1, QPoint(300, 5)); }, QString()},
      {"focus on the list",
       [this] { form->CmbTo.setFocus(Qt::TabFocusReason); },
       QStringLiteral("select the file format you have and you want to convert to")},
      {"over the splitter", [this] { QTest::mouseMove(&form->PicTextSizer, QPoint(3, 50)); },
       QStringLiteral("click to resize the textboxes")},
  };
  for (const Hint& hint : hints) {
    form->LblStatus.SetCaption(QStringLiteral("before"));
    hint.act();
    EXPECT_EQ(Status(), hint.caption) << hint.what;
  }
  // The hint names the code page in use.
  {
    const ScopedCodePage centralEuropean(1250);
    QTest::mouseMove(&form->CmdAbout, QPoint(12, 12));
    EXPECT_EQ(Status(), QStringLiteral("About the program; codes as Windows code page 1250"));
  }
  // Hints stay until another one replaces them: moving over a pane changes nothing.
  form->LblStatus.SetCaption(QStringLiteral("About the program"));
  QTest::mouseMove(form->txtProg(1).viewport(), QPoint(20, 20));
  EXPECT_EQ(Status(), QStringLiteral("About the program"));
}

}  // namespace
