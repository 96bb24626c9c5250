#include "toolkit/command_button.h"

#include <QKeyEvent>
#include <QPainter>

namespace toolkit {

CommandButton::CommandButton(QWidget* parent, const QString& caption, ColorValue focusFrame)
    : WithEvents<QPushButton>(caption, parent), focusFrame_(focusFrame) {}

void CommandButton::OnClick(Handler handler) {
  QObject::connect(this, &QPushButton::clicked, this, [h = std::move(handler)] { h(); });
}

// Return and keypad Enter press the focused button as Space does, in every window; a
// dialog would do so only for its default button.
void CommandButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() | Qt::KeypadModifier) == Qt::KeypadModifier) {
    event->accept();
    if (!event->isAutoRepeat()) click();
    return;
  }
  WithEvents<QPushButton>::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent* event) {
  WithEvents<QPushButton>::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(ToQColor(focusFrame_), kFocusFrameWidth));
  // The pen is centred on the path: the frame covers the inset's next two pixels.
  const double middle = kFocusFrameInset + kFocusFrameWidth / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(middle, middle, -middle, -middle));
}

}  // namespace toolkit
