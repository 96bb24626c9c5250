#include "toolkit/keys.h"

#include <QPainter>
#include <QShortcut>

namespace toolkit {

void GiveKeys(Image& image, const QString& caption, const QList<QKeySequence>& keys) {
  image.setAccessibleName(caption);
  image.setToolTip(keys.isEmpty() ? caption
                                  : QStringLiteral("%1 (%2)").arg(
                                        caption, keys.first().toString(QKeySequence::NativeText)));
  auto* shortcut = new QShortcut(&image);  // owned by the image
  shortcut->setKeys(keys);
  // Anywhere in the window, as the window's own title buttons would be.
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat(false);
  QObject::connect(shortcut, &QShortcut::activated, &image, [&image] { image.Click(); });
}

QList<QKeySequence> KeysOf(const Image& image) {
  const auto* shortcut = image.findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly);
  return shortcut ? shortcut->keys() : QList<QKeySequence>();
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
  painter.setPen(QPen(ToQColor(kFocusFrameColor), kFocusFrameWidth));
  // The pen is centred on the path: the frame covers the inset's next two pixels.
  const double middle = kFocusFrameInset + kFocusFrameWidth / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(middle, middle, -middle, -middle));
}

}  // namespace toolkit
