#pragma once
// The real main window, loaded and shown as the program starts it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

#include "chrome/state.h"
#include "main_window/frm_convert.h"

class ChromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::clipboard()->clear();
    Apis::Dragging = false;
    form = std::make_unique<frmConvert>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override { Apis::Dragging = false; }

  // Whether `image` shows control image `index` of the window's image list.
  bool Shows(const toolkit::Image& image, int index) const {
    return image.pixmap().toImage() == form->ImgList.ListImage(index).toImage();
  }

  std::unique_ptr<frmConvert> form;
};
