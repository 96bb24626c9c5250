#pragma once
// The fonts of the controls.

#include <QFont>
#include <QString>

namespace toolkit {

// The font of every control that has none of its own.
QFont DefaultFont();
// A font asked for by family name; Qt substitutes a family that is not installed.
QFont NamedFont(const QString& family, double pointSize, bool bold);

}  // namespace toolkit
