#pragma once
// A push button.

#include <QPushButton>
#include <QString>

#include "toolkit/colors.h"
#include "toolkit/events.h"

namespace toolkit {

// Pressed by a click, Space, Return or keypad Enter; a plain frame in `focusFrame` shows
// the focus.
class CommandButton : public WithEvents<QPushButton> {
 public:
  CommandButton(QWidget* parent, const QString& caption, ColorValue focusFrame);
  void OnClick(Handler handler);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ColorValue focusFrame_;
};

// The frame a focused button shows.
inline constexpr int kFocusFrameWidth = 2;
inline constexpr int kFocusFrameInset = 2;

}  // namespace toolkit
