#pragma once
// A modal window that the user cannot lose behind the window it blocks.

#include <QObject>
#include <QWidget>

namespace toolkit {

// While it lives, whenever the window system gives the focus to another window of the
// program (a click on the window that `modal` blocks: some Wayland compositors, sway among
// them, then raise that window over the modal one), Qt takes `modal` as the active window
// again, so that the keys the blocked window receives reach the modal window's keys
// (shortcuts), and the window system is asked to raise and focus `modal` (X11, Windows),
// or `modal` is mapped anew, as a new window that the compositor raises and focuses
// (Wayland).
class ModalInFront {
 public:
  explicit ModalInFront(QWidget& modal);

 private:
  void BringBack();

  QWidget& modal_;
  QObject context_;  // last: its connection ends before the rest goes
};

}  // namespace toolkit
