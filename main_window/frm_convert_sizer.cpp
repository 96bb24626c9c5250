// The bar between the panes: dragged with the left button, the panes follow on release.
#include "main_window/frm_convert.h"
#include "toolkit/twips.h"

namespace {

constexpr toolkit::ColorValue kDragging = 0;  // black
// The bar stays this far from either window edge.
constexpr float kEdgeMargin = 1000;
constexpr double kRightMargin = 120;

}  // namespace

void frmConvert::WireSizerHandlers() {
  PicTextSizer.OnMouseDown(toolkit::Call(this, &frmConvert::PicTextSizer_MouseDown));
  PicTextSizer.OnMouseMove(toolkit::Call(this, &frmConvert::PicTextSizer_MouseMove));
  PicTextSizer.OnMouseUp(toolkit::Call(this, &frmConvert::PicTextSizer_MouseUp));
}

void frmConvert::PicTextSizer_MouseDown(int Button, int /*Shift*/, float X, float /*Y*/) {
  if (Button != 1) return;
  PicTextSizer.SetBackColor(kDragging);
  Sizing = true;
  SizerGrabX = X;
}

void frmConvert::PicTextSizer_MouseMove(int /*Button*/, int /*Shift*/, float X, float /*Y*/) {
  using toolkit::Left;
  const auto p = static_cast<float>(Left(PicTextSizer) + X);
  if (Sizing && p > kEdgeMargin && (toolkit::Width(*this) - kEdgeMargin) > p) {
    toolkit::SetLeft(PicTextSizer, Left(PicTextSizer) + X - SizerGrabX);
  } else {
    LblStatus.SetCaption(QStringLiteral("click to resize the textboxes"));
  }
}

void frmConvert::PicTextSizer_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  if (!Sizing) return;
  using namespace toolkit;
  PicTextSizer.SetBackColor(BackColor());
  Sizing = false;
  SetWidth(txtProg(1), Left(PicTextSizer) - Left(txtProg(1)));
  SetWidth(LblProg1, Width(txtProg(1)));
  SetLeft(txtProg(2), Width(PicTextSizer) + Left(PicTextSizer));
  SetWidth(txtProg(2), Width(*this) - Left(txtProg(2)) - kRightMargin);
  SetLeft(LblProg2, Left(txtProg(2)));
  SetWidth(LblProg2, Width(txtProg(2)));
}
