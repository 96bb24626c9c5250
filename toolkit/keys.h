#pragma once
// Keys for the controls that have no focus of their own.

#include <QKeySequence>
#include <QList>
#include <QString>

#include "toolkit/image.h"

namespace toolkit {

// Names what an image button does (its tooltip and accessible name) and gives it keys
// that click it wherever the focus is in its window. The tooltip names the first key
// after the caption, as "always on top (Ctrl+T)".
void GiveKeys(Image& image, const QString& caption, const QList<QKeySequence>& keys);

// The keys GiveKeys gave the image; none if it has none.
QList<QKeySequence> KeysOf(const Image& image);

}  // namespace toolkit
