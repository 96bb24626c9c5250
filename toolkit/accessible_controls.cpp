#include "toolkit/accessible_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "toolkit/keys.h"
#include "toolkit/status_line.h"

namespace toolkit {
namespace {

class AccessibleImage : public QAccessibleWidget {
 public:
  explicit AccessibleImage(Image* image) : QAccessibleWidget(image, QAccessible::Button) {}

  // Asked each time: the image may become a toggle after it was first seen. A toggle is a
  // check box, as Qt has no toggle-button role to give.
  QAccessible::Role role() const override {
    return image().IsOn() ? QAccessible::CheckBox : QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const auto on = image().IsOn()) {
      state.checkable = true;
      state.checked = *on;
    }
    return state;
  }

  QStringList actionNames() const override {
    if (!image().isEnabled()) return {};
    return {image().IsOn() ? toggleAction() : pressAction()};
  }
  // The click runs after the call has returned, as Qt's own buttons do it: the caller gets
  // its answer before a closed window ends the program.
  void doAction(const QString& actionName) override {
    if (!actionNames().contains(actionName)) return;
    QMetaObject::invokeMethod(&image(), [target = &image()] { target->Click(); }, Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString& actionName) const override {
    QStringList keys;
    if (!actionNames().contains(actionName)) return keys;
    for (const QKeySequence& key : KeysOf(image())) keys << key.toString(QKeySequence::NativeText);
    return keys;
  }

 private:
  Image& image() const { return *static_cast<Image*>(widget()); }
};

class AccessibleStatusLine : public QAccessibleWidget {
 public:
  explicit AccessibleStatusLine(StatusLine* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<StatusLine*>(widget())->Caption();
    return QAccessibleWidget::text(kind);
  }
};

// The controls are told apart by their C++ class: they declare no Qt class of their own.
QAccessibleInterface* AccessibleControl(const QString& /*className*/, QObject* object) {
  // Qt's accessibility cache owns what the factory makes.
  if (auto* image = dynamic_cast<Image*>(object)) return new AccessibleImage(image);
  if (auto* line = dynamic_cast<StatusLine*>(object)) return new AccessibleStatusLine(line);
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  static const bool installed = [] {
    QAccessible::installFactory(&AccessibleControl);
    return true;
  }();
  (void)installed;
}

void Image::Click() {
  if (!click_) return;
  click_();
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

// The message is the status bar's name; QLabel announces each new text as a change of name.
StatusLine::StatusLine(QWidget* parent) : Label(parent) { InstallAccessibleControls(); }

}  // namespace toolkit
