// The main window's chrome: stay on top, roll up, and moving the window by its title strip.
#include "chrome/drag.h"
#include "chrome/images.h"
#include "chrome/on_top.h"
#include "chrome/state.h"
#include "main_window/frm_convert.h"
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

void frmConvert::ShowThatPinCannotWork() {
  const QString why = QStringLiteral(
      "always on top: not possible under Wayland, where only the compositor can keep a "
      "window on top");
  ImgOnTop.setEnabled(false);
  // Its key does nothing here, so the tooltip names none.
  ImgOnTop.setToolTip(why);
  ImgOnTop.setAccessibleDescription(why);
}

void frmConvert::ImgOnTop_Click() {
  // Whichever way the pin is reached, it does not pretend where it cannot work.
  if (!toolkit::CanKeepOnTop()) return;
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
