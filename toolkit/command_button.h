#pragma once
// A push button.

#include <QPushButton>
#include <QString>

#include "toolkit/colors.h"
#include "toolkit/events.h"

namespace toolkit {

// Pressed by a click, Space, Return or keypad Enter; a plain frame shows the focus.
class CommandButton : public WithEvents<QPushButton> {
 public:
  CommandButton(QWidget* parent, const QString& caption);
  void OnClick(Handler handler);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// The frame a focused button shows: plainly visible in the window's colours.
inline constexpr ColorValue kFocusFrameColor = 0xC00000;  // the title strip's blue
inline constexpr int kFocusFrameWidth = 2;
inline constexpr int kFocusFrameInset = 2;

}  // namespace toolkit
