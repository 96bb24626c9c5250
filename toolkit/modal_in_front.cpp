#include "toolkit/modal_in_front.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include "platform/platform.h"
#include "toolkit/screen.h"

namespace toolkit {

ModalInFront::ModalInFront(QWidget& modal) : modal_(modal) {
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &context_, [this](QWindow* focus) {
    if (focus != nullptr && focus != modal_.windowHandle() && modal_.isVisible()) BringBack();
  });
}

void ModalInFront::BringBack() {
  // Qt matches the keys of the focused window against the shortcuts of its active window.
  QApplication::setActiveWindow(&modal_);
  if (CanPlaceWindows()) {
    modal_.raise();
    modal_.activateWindow();
  } else {
    // A Wayland compositor puts a new window on top with the focus; a request to activate
    // one it may only mark as urgent (sway).
    platform::MapWindowAnew(modal_);
  }
}

}  // namespace toolkit
