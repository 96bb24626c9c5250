#include "toolkit/keys.h"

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

}  // namespace toolkit
