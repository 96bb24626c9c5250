#pragma once
// A drop-down list of fixed entries.

#include <QComboBox>
#include <functional>

#include "toolkit/events.h"

namespace toolkit {

class DropDownList : public WithEvents<QComboBox> {
 public:
  explicit DropDownList(QWidget* parent);
  int ListIndex() const { return currentIndex(); }
  // Selects an entry and runs the click handler, whether or not the index changes.
  void SetListIndex(int index);
  // Runs on every choice the user makes, also of the entry already selected.
  void OnClick(Handler handler) { click_ = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SayChangeBy(const std::function<void()>& step);
  Handler click_;
};

}  // namespace toolkit
