#include "toolkit/drop_down_list.h"

#include <QAbstractItemView>

#include "toolkit/accessible_controls.h"
#include "toolkit/status_line.h"

namespace toolkit {

DropDownList::DropDownList(QWidget* parent) : WithEvents<QComboBox>(parent) {
  InstallAccessibleControls();
  setEditable(false);
  QObject::connect(this, &QComboBox::activated, this, [this](int /*index*/) {
    if (click_) click_();
  });
}

void DropDownList::SetListIndex(int index) {
  setCurrentIndex(index);
  if (click_) click_();
}

// Changed by a key or the wheel while closed, the list says its new entry: no focus moves,
// so screen readers would say nothing. (A choice in the open list returns the focus to
// the list, which screen readers then present with its entry.)
void DropDownList::SayChangeBy(const std::function<void()>& step) {
  const int before = currentIndex();
  step();
  if (currentIndex() != before && !view()->isVisible()) AnnounceInWindowOf(*this, currentText());
}

void DropDownList::keyPressEvent(QKeyEvent* event) {
  SayChangeBy([&] { WithEvents<QComboBox>::keyPressEvent(event); });
}

void DropDownList::wheelEvent(QWheelEvent* event) {
  SayChangeBy([&] { WithEvents<QComboBox>::wheelEvent(event); });
}

}  // namespace toolkit
