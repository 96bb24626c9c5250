#pragma once
// A borderless window whose background is a persistent drawing surface.

#include <QDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <concepts>
#include <functional>
#include <utility>

#include "toolkit/accessible_controls.h"
#include "toolkit/events.h"
#include "toolkit/modal_in_front.h"
#include "toolkit/screen.h"
#include "toolkit/surface.h"
#include "toolkit/twips.h"

namespace toolkit {

template <class QtWindow>
class FormBase : public WithEvents<QtWindow> {
 public:
  // A form with an owner is a window of its own that the window system keeps above the
  // owner (its transient parent), and that opens centred on it.
  explicit FormBase(ColorValue backColor, QWidget* owner = nullptr)
      : WithEvents<QtWindow>(owner), surface_(*this, backColor) {
    if (owner != nullptr) this->setWindowFlag(Qt::Dialog);
    this->setWindowFlag(Qt::FramelessWindowHint);
    this->setAttribute(Qt::WA_OpaquePaintEvent);
    // Before anything reads the window, so that it is presented as a window.
    InstallAccessibleControls();
  }

  Surface& Drawing() { return surface_; }
  ColorValue BackColor() const { return surface_.BackColor(); }

  // Loads the window (once) and shows it.
  void Show() {
    Load();
    this->show();
  }
  // Loads the window and shows it modally: returns when it has been closed.
  int ShowModal()
    requires std::derived_from<QtWindow, QDialog>
  {
    Load();
    const ModalInFront inFront(*this);
    return this->exec();
  }
  void Load() {
    if (loaded_) return;
    loaded_ = true;
    Form_Load();
  }

  // Runs `step` once, as soon as the window has been painted on the screen for the first
  // time: for work that may take long and should not keep the window from appearing.
  void WhenShown(std::function<void()> step) { whenShown_ = std::move(step); }

  void CentreOnScreen() {
    SetLeft(*this, (ScreenWidth() - Width(*this)) / 2);
    SetTop(*this, (ScreenHeight() - Height(*this)) / 2);
  }

 protected:
  virtual void Form_Load() {}

  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    surface_.PaintOn(painter);
    // The window's first picture reaches the screen once this paint has ended.
    if (whenShown_) QTimer::singleShot(0, this, std::exchange(whenShown_, {}));
  }
  void showEvent(QShowEvent* event) override {
    WithEvents<QtWindow>::showEvent(event);
    // Sizes set before the window existed reach the window manager now, before it maps it.
    if (QWindow* window = this->windowHandle()) window->setBaseSize(this->baseSize());
    if (QWidget* owner = this->parentWidget(); owner != nullptr && this->isWindow() &&
                                               !event->spontaneous() && CanPlaceWindows()) {
      CentreWindowOn(*this, *owner->window());
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    WithEvents<QtWindow>::resizeEvent(event);
    surface_.Grow();
  }

 private:
  Surface surface_;
  bool loaded_ = false;
  std::function<void()> whenShown_;
};

using Form = FormBase<QWidget>;
using DialogForm = FormBase<QDialog>;

}  // namespace toolkit
