#pragma once
// The real main window, started as the program starts it, with a chosen clipboard.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

#include "main_window/frm_convert.h"
#include "tests/support/codes.h"
#include "toolkit/twips.h"

inline constexpr auto Codes = &test_support::Codes<QString>;

class WindowTest : public ::testing::Test {
 protected:
  // Puts `clipboard` on the clipboard, then starts the window.
  void Start(const QString& clipboard = QString()) {
    if (clipboard.isNull()) {
      QApplication::clipboard()->clear();
    } else {
      QApplication::clipboard()->setText(clipboard);
    }
    form = std::make_unique<frmConvert>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return SourcePaneFilled(); }));
  }

  // The clipboard is read into the source pane once the window is on the screen; until
  // then the status line says so.
  bool SourcePaneFilled() const {
    return form->LblStatus.Caption() != frmConvert::ReadingClipboardCaption();
  }

  // Opens the direction list with the mouse and picks an entry with the keys. (A click on
  // an entry right after the list opened is ignored by the list, as a stray release.)
  void ChooseDirection(int index) {
    QTest::mouseClick(&form->CmbTo, Qt::LeftButton);
    QAbstractItemView* list = form->CmbTo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(form->CmbTo.ListIndex(), index);
    ASSERT_FALSE(list->window()->isVisible());
  }

  void ClickConvert() { QTest::mouseClick(&form->CmdConvert, Qt::LeftButton); }

  std::unique_ptr<frmConvert> form;
};
