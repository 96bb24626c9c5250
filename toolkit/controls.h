#pragma once
// The controls the windows are built of.

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "toolkit/colors.h"
#include "toolkit/events.h"
#include "toolkit/picture.h"
#include "toolkit/surface.h"

namespace toolkit {

// The font of every control that has none of its own.
QFont DefaultFont();
// A font asked for by family name; Qt substitutes a family that is not installed.
QFont NamedFont(const QString& family, double pointSize, bool bold);

class Label : public WithEvents<QLabel> {
 public:
  explicit Label(QWidget* parent);
  void SetCaption(const QString& caption) { setText(caption); }
  QString Caption() const { return text(); }
  void SetForeColor(ColorValue color);
  // Without a back colour the label is transparent and shows its container through.
  void SetBackColor(ColorValue color);
};

// Shows one picture; clicked with the left button, by its keys (keys.h) and through the
// accessibility interface, which presents it as a button.
class Image : public WithEvents<QLabel> {
 public:
  explicit Image(QWidget* parent);
  void SetPicture(const Picture& picture);
  void OnClick(Handler handler) { click_ = std::move(handler); }

  // What a click with the left button does.
  void Click();
  // Makes the image a toggle whose state `isOn` tells; its picture shows the state.
  void SetToggle(std::function<bool()> isOn) { isOn_ = std::move(isOn); }
  std::optional<bool> IsOn() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Handler click_;
  std::optional<Picture> picture_;
  qreal shownRatio_ = 0;
  std::function<bool()> isOn_;
};

class PictureBox : public WithEvents<QWidget> {
 public:
  PictureBox(QWidget* parent, ColorValue backColor);
  Surface& Drawing() { return surface_; }
  ColorValue BackColor() const { return surface_.BackColor(); }
  void SetBackColor(ColorValue color) { surface_.SetBackColor(color); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Surface surface_;
};

// A frame without caption that groups controls.
class Frame : public WithEvents<QFrame> {
 public:
  Frame(QWidget* parent, ColorValue backColor);
};

// Pressed by a click, Space, Return or keypad Enter; a plain frame shows the focus.
class CommandButton : public WithEvents<QPushButton> {
 public:
  CommandButton(QWidget* parent, const QString& caption);
  void OnClick(Handler handler);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A drop-down list of fixed entries.
class DropDownList : public WithEvents<QComboBox> {
 public:
  explicit DropDownList(QWidget* parent);
  int ListIndex() const { return currentIndex(); }
  // Selects an entry and runs the click handler, whether or not the index changes.
  void SetListIndex(int index);
  // Runs on every choice the user makes, also of the entry already selected.
  void OnClick(Handler handler) { click_ = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SayChangeBy(const std::function<void()>& step);
  Handler click_;
};

// Pictures addressed by index from 1.
class ImageList {
 public:
  void Add(const Picture& picture) { pictures_.push_back(picture); }
  const Picture& ListImage(int index) const {
    return pictures_.at(static_cast<std::size_t>(index - 1));
  }

 private:
  std::vector<Picture> pictures_;
};

// The five control images: 1 pin, 2 pin pressed in, 3 small window, 4 full window, 5 close.
ImageList ControlImages();
// Two meshing gear wheels, in each of these sizes (pixels square).
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
QIcon ProgramIcon();

}  // namespace toolkit
