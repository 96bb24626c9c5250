/*
 * Turns a label into a button: a left release runs the stored handler, and painting renders the
 * kept picture again when the screen's density has changed.
 */
#include "toolkit/image.h"

#include <QAccessible>
#include <QMouseEvent>

#include "toolkit/accessible_controls.h"

namespace toolkit {

Image::Image(QWidget* parent) : WithEvents<QLabel>(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  InstallAccessibleControls();
}

void Image::SetPicture(const Picture& picture) {
  picture_ = picture;
  shownRatio_ = devicePixelRatioF();
  setPixmap(picture.ForRatio(shownRatio_));
}

void Image::Click() {
  if (!click_) return;
  click_();
  // A toggle reports its change only after the handler has run, so that a query in response finds
  // the state the click produced.
  if (isOn_) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

std::optional<bool> Image::IsOn() const {
  if (!isOn_) return std::nullopt;
  return isOn_();
}

void Image::paintEvent(QPaintEvent* event) {
  // A window moved to a screen of another density shows the picture drawn for that one.
  if (picture_ && devicePixelRatioF() != shownRatio_) SetPicture(*picture_);
  WithEvents<QLabel>::paintEvent(event);
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
  WithEvents<QLabel>::mouseReleaseEvent(event);
  // A release outside the image, after dragging off it, is no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

}  // namespace toolkit
