#pragma once
// An image button.

#include <QLabel>
#include <functional>
#include <optional>

#include "toolkit/events.h"
#include "toolkit/picture.h"

namespace toolkit {

// Shows one picture; clicked with the left button, by its keys (keys.h) and through the
// accessibility interface, which presents it as a button.
class Image : public WithEvents<QLabel> {
 public:
  explicit Image(QWidget* parent);
  void SetPicture(const Picture& picture);
  void OnClick(Handler handler) { click_ = std::move(handler); }

  // What a click with the left button does.
  void Click();
  // Makes the image a toggle whose state `isOn` tells; its picture shows the state.
  void SetToggle(std::function<bool()> isOn) { isOn_ = std::move(isOn); }
  std::optional<bool> IsOn() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Handler click_;
  std::optional<Picture> picture_;
  qreal shownRatio_ = 0;
  std::function<bool()> isOn_;
};

}  // namespace toolkit
