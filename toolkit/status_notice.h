#pragma once
// What the status line says to screen readers.

#include <QString>
#include <QWidget>

namespace toolkit {

// A message the status line announced. Screen readers meet it as a notification inside
// the status bar: Orca speaks such a notification, without naming its role, as soon as it
// is shown, wherever the focus is. It takes no room and draws nothing.
class StatusNotice : public QWidget {
 public:
  explicit StatusNotice(QWidget* parent);
  QString Message() const { return message_; }
  void Show(const QString& message);

 private:
  QString message_;
};

}  // namespace toolkit
