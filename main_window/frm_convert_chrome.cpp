// The main window's chrome: stay on top, roll up, and moving the window by its title strip.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QShortcut>
#include <functional>
#include <utility>

#include "chrome/drag.h"
#include "chrome/images.h"
#include "chrome/on_top.h"
#include "chrome/state.h"
#include "main_window/frm_convert.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"
#include "toolkit/twips.h"

void frmConvert::WireChromeHandlers() {
  ImgOnTop.OnClick([this] { ImgOnTop_Click(); });
  ImgOnTop.SetToggle([] { return Apis::OnTop; });
  ImgWindowSize.OnClick([this] { ImgWindowSize_Click(); });
  ImgWindowSize.SetToggle([] { return Apis::SmallSize; });
  LblMove.OnMouseDown(toolkit::Call(this, &frmConvert::LblMove_MouseDown));
  LblMove.OnMouseMove(toolkit::Call(this, &frmConvert::LblMove_MouseMove));
  LblMove.OnMouseUp(toolkit::Call(this, &frmConvert::LblMove_MouseUp));
}

namespace {

constexpr const char* kPinCannotWork =
    "always on top: not possible under Wayland, where only the compositor can keep a window "
    "on top";

// A disabled control's own handlers hear no press; this hears the left button's presses
// on it before they pass on to its window.
class PressesOnDisabled final : public QObject {
 public:
  PressesOnDisabled(QWidget& control, std::function<void()> pressed)
      : QObject(&control), pressed_(std::move(pressed)) {
    control.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      pressed_();
    }
    return false;
  }

 private:
  std::function<void()> pressed_;
};

}  // namespace

void frmConvert::ShowThatPinCannotWork() {
  const QString why = QString::fromLatin1(kPinCannotWork);
  ImgOnTop.setEnabled(false);
  // Its key only says why here, so the tooltip names none.
  ImgOnTop.setToolTip(why);
  ImgOnTop.setAccessibleDescription(why);
  // A click on the pin and its key, which a disabled pin does not take, say it too.
  new PressesOnDisabled(ImgOnTop, [this] { ImgOnTop_Click(); });  // owned by the pin
  auto* key = new QShortcut(toolkit::KeysOf(ImgOnTop).value(0), this);  // owned by the window
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, this, [this] { ImgOnTop_Click(); });
}

void frmConvert::ImgOnTop_Click() {
  // Whichever way the pin is reached, it does not pretend where it cannot work.
  if (!toolkit::CanKeepOnTop()) {
    LblStatus.SetCaption(QString::fromLatin1(kPinCannotWork));
    return;
  }
  Apis::ControlImage picture = Apis::kPinOut;
  if (Apis::OnTop) {
    Apis::SetWindowNotOnTop(*this);
    picture = Apis::kPinOut;
    Apis::OnTop = false;
  } else {
    Apis::SetWindowOnTop(*this);
    picture = Apis::kPinIn;
    Apis::OnTop = true;
  }
  ImgOnTop.SetPicture(ImgList.ListImage(picture));
  LblStatus.Announce(Apis::OnTop ? QStringLiteral("always on top: on")
                                 : QStringLiteral("always on top: off"));
}

void frmConvert::ImgWindowSize_Click() {
  toolkit::ColorValue lineColor = toolkit::kBlack;
  if (Apis::SmallSize) {
    toolkit::SetHeight(*this, Apis::NormalHeight);
    Apis::SmallSize = false;
    ImgWindowSize.SetPicture(ImgList.ListImage(Apis::kFullWindow));
    // Paints over the rolled-up window's bottom edge.
    lineColor = BackColor();
  } else {
    toolkit::SetHeight(*this, Apis::SmallHeight);
    Apis::SmallSize = true;
    ImgWindowSize.SetPicture(ImgList.ListImage(Apis::kSmallWindow));
    // Closes the frame below the title row.
    lineColor = toolkit::kBlack;
  }
  const double y = Apis::SmallHeight - toolkit::kTwipsPerPixel;
  Drawing().Line(toolkit::kTwipsPerPixel, y, toolkit::Width(*this) - toolkit::kTwipsPerPixel, y,
                 lineColor);
  ShowBody(!Apis::SmallSize);
  LblStatus.Announce(Apis::SmallSize ? QStringLiteral("rolled up")
                                     : QStringLiteral("shown in full"));
}

// Rolled up, the controls below the title row are out of sight: they leave the tab order
// and what screen readers read, and the window itself keeps the keys. Rolled out, the
// control that had the focus has it again.
void frmConvert::ShowBody(bool shown) {
  QWidget* const body[] = {&LblProg1, &LblProg2, &PicTextSizer, &txtProg1, &txtProg2, &Frame1};
  if (!shown) {
    focusInBody_ = focusWidget();
    setFocus();
  }
  for (QWidget* control : body) control->setVisible(shown);
  if (shown && focusInBody_ != nullptr && focusInBody_->isVisible()) focusInBody_->setFocus();
}

void frmConvert::LblMove_MouseDown(int Button, int /*Shift*/, float X, float Y) {
  Apis::DragMouseDown({*this, PicFade, LblMove}, Button, X, Y);
}

void frmConvert::LblMove_MouseMove(int /*Button*/, int Shift, float /*X*/, float /*Y*/) {
  Apis::DragMouseMove({*this, PicFade, LblMove}, Shift);
}

void frmConvert::LblMove_MouseUp(int Button, int Shift, float /*X*/, float /*Y*/) {
  Apis::DragMouseUp({*this, PicFade, LblMove}, Button, Shift);
}
