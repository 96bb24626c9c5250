#pragma once
// A caption on the window's drawing, or on a colour of its own.

#include <QLabel>
#include <QString>

#include "toolkit/colors.h"
#include "toolkit/events.h"

namespace toolkit {

class Label : public WithEvents<QLabel> {
 public:
  explicit Label(QWidget* parent);
  void SetCaption(const QString& caption) { setText(caption); }
  QString Caption() const { return text(); }
  void SetForeColor(ColorValue color);
  // Without a back colour the label is transparent and shows its container through.
  void SetBackColor(ColorValue color);
};

}  // namespace toolkit
