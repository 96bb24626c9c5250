#pragma once
// The real main window, loaded and shown as the program starts it.

#include "chrome/state.h"
#include "tests/support/main_window_fixture.h"

class ChromeTest : public WindowTest {
 protected:
  void SetUp() override {
    Apis::Dragging = false;
    Start();
  }
  void TearDown() override { Apis::Dragging = false; }

  // Whether `image` shows control image `index` of the window's image list.
  bool Shows(const toolkit::Image& image, int index) const {
    return image.pixmap().toImage() ==
           form->ImgList.ListImage(index).ForRatio(image.devicePixelRatioF()).toImage();
  }
};
