#pragma once
// Mouse, key and focus events in the windows' terms: Button 1 left, 2 right, 4 middle;
// Shift 1 Shift, 2 Ctrl, 4 Alt; X and Y in twips relative to the control.

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <utility>

#include "toolkit/twips.h"

namespace toolkit {

using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;
using KeyHandler = std::function<void(int KeyCode, int Shift)>;
using Handler = std::function<void()>;

// A window's mouse handler as a control's, e.g. OnMouseDown(Call(this, &frmX::Y_MouseDown)).
template <class Window>
MouseHandler Call(Window* window, void (Window::*handler)(int, int, float, float)) {
  return [window, handler](int Button, int Shift, float X, float Y) {
    (window->*handler)(Button, Shift, X, Y);
  };
}

int ButtonsValue(Qt::MouseButtons buttons);
int ShiftValue(Qt::KeyboardModifiers modifiers);

// Adds the handlers to a Qt widget. Each control takes its own mouse events: nothing it
// receives reaches the control or window beneath it.
template <class QtWidget>
class WithEvents : public QtWidget {
 public:
  template <class... Args>
  explicit WithEvents(Args&&... args) : QtWidget(std::forward<Args>(args)...) {
    this->setAttribute(Qt::WA_NoMousePropagation);
  }

  void OnMouseDown(MouseHandler handler) { mouseDown_ = std::move(handler); }
  // Moves without a pressed button are delivered only to a tracking widget.
  void OnMouseMove(MouseHandler handler) {
    mouseMove_ = std::move(handler);
    this->setMouseTracking(true);
  }
  void OnMouseUp(MouseHandler handler) { mouseUp_ = std::move(handler); }
  void OnKeyUp(KeyHandler handler) { keyUp_ = std::move(handler); }
  void OnGotFocus(Handler handler) { gotFocus_ = std::move(handler); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    QtWidget::mousePressEvent(event);
    event->accept();
    Fire(mouseDown_, ButtonsValue(event->button()), *event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    QtWidget::mouseMoveEvent(event);
    event->accept();
    Fire(mouseMove_, ButtonsValue(event->buttons()), *event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QtWidget::mouseReleaseEvent(event);
    event->accept();
    Fire(mouseUp_, ButtonsValue(event->button()), *event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    QtWidget::keyReleaseEvent(event);
    if (keyUp_ && !event->isAutoRepeat()) keyUp_(event->key(), ShiftValue(event->modifiers()));
  }
  void focusInEvent(QFocusEvent* event) override {
    QtWidget::focusInEvent(event);
    if (gotFocus_) gotFocus_();
  }

 private:
  void Fire(const MouseHandler& handler, int button, const QMouseEvent& event) {
    if (!handler) return;
    const QPointF pos = event.position();
    handler(button, ShiftValue(event.modifiers()), static_cast<float>(pos.x() * kTwipsPerPixel),
            static_cast<float>(pos.y() * kTwipsPerPixel));
  }

  MouseHandler mouseDown_;
  MouseHandler mouseMove_;
  MouseHandler mouseUp_;
  KeyHandler keyUp_;
  Handler gotFocus_;
};

}  // namespace toolkit
