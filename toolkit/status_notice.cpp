/*
 * Keeps one message and announces it by an accessibility show event.
 */
#include "toolkit/status_notice.h"

#include <QAccessible>

namespace toolkit {

StatusNotice::StatusNotice(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(0, 0);
}

void StatusNotice::Show(const QString& message) {
  // Set before the event, whose receivers may read it at once.
  message_ = message;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace toolkit
