#include "about_window/frm_info.h"

#include "chrome/drag.h"
#include "chrome/fade.h"
#include "chrome/fonts.h"
#include "chrome/images.h"
#include "chrome/palette.h"
#include "toolkit/keys.h"
#include "toolkit/twips.h"

namespace {

// The etched separator: a dark line with a light one a pixel below and to the right.
constexpr toolkit::ColorValue kEtchDark = 0x5F975F;
constexpr toolkit::ColorValue kEtchLight = 0xD0DFD0;

}  // namespace

frmInfo::frmInfo(QWidget* owner)
    : toolkit::DialogForm(Apis::kWindowBackground, owner),
      PicFade(this, Apis::kTitleStripBackground),
      LblMove(&PicFade),
      ImgClose(this),
      Label1(this),
      Label2(this),
      Label3(this),
      Label5(this),
      Label4(this),
      Line1(this, kEtchDark),
      Line2(this, kEtchLight),
      CmdOK(this, QStringLiteral("OK"), Apis::kFocusFrame),
      ImgList(Apis::ControlImages()) {
  LayOut();
  WireHandlers();
}

void frmInfo::LayOut() {
  using toolkit::Place;
  setWindowTitle(QStringLiteral("About Morvane"));
  setFont(toolkit::DefaultFont());
  // Only its size is set here: it opens over the window that opened it.
  toolkit::SetWidth(*this, 5460);
  toolkit::SetHeight(*this, 2130);

  Place(PicFade, 120, 15, 4935, 255);
  Place(LblMove, 120, 0, 4725, 255);
  Apis::SetUpTitleLabel(LblMove, QStringLiteral("About Morvane"));

  Place(ImgClose, 5160, 15, 255, 255);
  // Escape closes a dialog on every desktop.
  toolkit::GiveKeys(ImgClose, QStringLiteral("Fenster schliessen"),
                    {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                     QKeySequence(Qt::ALT | Qt::Key_F4)});
  // Screen readers name it in the language of the rest of the interface.
  ImgClose.setAccessibleName(QStringLiteral("close"));

  Place(Label1, 240, 360, 4935, 495);
  Label1.SetCaption(QStringLiteral("Morvane"));
  Label1.setFont(toolkit::NamedFont(Apis::kFxiFont, 18, true));
  Place(Label2, 240, 960, 855, 255);
  Label2.SetCaption(QStringLiteral("created by"));
  Place(Label3, 2160, 960, 2295, 255);
  Label3.SetCaption(QStringLiteral("Tessaly, Duskmoor"));
  Place(Label5, 240, 1320, 495, 255);
  Label5.SetCaption(QStringLiteral("e-mail:"));
  Place(Label4, 2160, 1320, 1455, 255);
  Label4.SetCaption(QStringLiteral("td@example.org"));

  Line1.SetEnds(240, 1680, 5280, 1680);
  Line2.SetEnds(255, 1695, 5295, 1695);

  // Screen readers say a dialog's short loose labels only as its description.
  setAccessibleDescription(QStringLiteral("%1, %2 %3, %4 %5")
                               .arg(Label1.Caption(), Label2.Caption(), Label3.Caption(),
                                    Label5.Caption(), Label4.Caption()));

  Place(CmdOK, 4680, 1800, 615, 255);
  CmdOK.setDefault(true);
  CmdOK.setFocus();
}

void frmInfo::WireHandlers() {
  CmdOK.OnClick([this] { CmdOK_Click(); });
  ImgClose.OnClick([this] { ImgClose_Click(); });
  LblMove.OnMouseDown(toolkit::Call(this, &frmInfo::LblMove_MouseDown));
  LblMove.OnMouseMove(toolkit::Call(this, &frmInfo::LblMove_MouseMove));
  LblMove.OnMouseUp(toolkit::Call(this, &frmInfo::LblMove_MouseUp));
}

void frmInfo::Form_Load() {
  // 1. The close image.
  ImgClose.SetPicture(ImgList.ListImage(Apis::kClose));
  // 2. The frame border.
  Apis::DrawFrameBorder(*this, Drawing());
  // 3. The title strip.
  Apis::FadePicture(PicFade.Drawing(), PicFade.BackColor(), BackColor(), 4);
}

void frmInfo::CmdOK_Click() { close(); }

void frmInfo::ImgClose_Click() { close(); }

void frmInfo::LblMove_MouseDown(int Button, int /*Shift*/, float X, float Y) {
  Apis::DragMouseDown({*this, PicFade, LblMove}, Button, X, Y);
}

void frmInfo::LblMove_MouseMove(int /*Button*/, int Shift, float /*X*/, float /*Y*/) {
  Apis::DragMouseMove({*this, PicFade, LblMove}, Shift);
}

void frmInfo::LblMove_MouseUp(int Button, int Shift, float /*X*/, float /*Y*/) {
  Apis::DragMouseUp({*this, PicFade, LblMove}, Button, Shift);
}
