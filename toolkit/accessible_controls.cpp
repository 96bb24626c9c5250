#include "toolkit/accessible_controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

#include "toolkit/drop_down_list.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/image.h"
#include "toolkit/keys.h"
#include "toolkit/status_line.h"
#include "toolkit/status_notice.h"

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

class AccessibleStatusNotice : public QAccessibleWidget {
 public:
  explicit AccessibleStatusNotice(StatusNotice* notice)
      : QAccessibleWidget(notice, QAccessible::Notification) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<StatusNotice*>(widget())->Message();
    return QAccessibleWidget::text(kind);
  }
};

// A window of its own is a window (Qt calls a plain widget a client area); screen readers
// follow the focus only inside a window that they see become active.
class AccessibleForm : public QAccessibleWidget {
 public:
  explicit AccessibleForm(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
};

// A frame without caption only groups the controls in it. (Qt calls it a frame, which
// screen readers take for a window of its own, one that never becomes active.)
class AccessibleFrame : public QAccessibleWidget {
 public:
  explicit AccessibleFrame(Frame* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}
};

// The list is named by its caption and offers its entry as its text, which is where
// screen readers look for the value of a list they cannot read a selection from.
class AccessibleDropDownList : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleDropDownList(DropDownList* list)
      : QAccessibleWidget(list, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Entry();
    return QAccessibleWidget::text(kind);
  }

  // The list that opens is the one child, as for Qt's own combo box: the open list names
  // the box as its parent, and a screen reader takes a list its parent does not know for
  // gone, and stays on the box.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list().view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == list().view() ? 0 : -1;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list().view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
  }

  QStringList actionNames() const override {
    return QStringList(showMenuAction()) << QAccessibleWidget::actionNames();
  }
  void doAction(const QString& actionName) override {
    if (actionName == showMenuAction()) {
      list().showPopup();
      return;
    }
    QAccessibleWidget::doAction(actionName);
  }

  // The entry, read only; its caret stays at its start.
  QString text(int startOffset, int endOffset) const override {
    return Entry().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Entry().size()); }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
  void removeSelection(int /*selectionIndex*/) override {}
  void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
  QRect characterRect(int /*offset*/) const override { return {}; }
  int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
  void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
  QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  DropDownList& list() const { return *static_cast<DropDownList*>(widget()); }
  QString Entry() const { return list().currentText(); }
};

// The controls are told apart by their C++ class: they declare no Qt class of their own.
QAccessibleInterface* AccessibleControl(const QString& /*className*/, QObject* object) {
  // Qt's accessibility cache owns what the factory makes.
  if (auto* image = dynamic_cast<Image*>(object)) return new AccessibleImage(image);
  if (auto* line = dynamic_cast<StatusLine*>(object)) return new AccessibleStatusLine(line);
  if (auto* notice = dynamic_cast<StatusNotice*>(object)) return new AccessibleStatusNotice(notice);
  if (auto* list = dynamic_cast<DropDownList*>(object)) return new AccessibleDropDownList(list);
  if (auto* frame = dynamic_cast<Frame*>(object)) return new AccessibleFrame(frame);
  if (auto* form = dynamic_cast<Form*>(object)) return new AccessibleForm(form);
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

}  // namespace toolkit
