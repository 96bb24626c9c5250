#pragma once
// The About window: names the program and its maker. Opened modally from the main window.

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/line_control.h"

class frmInfo : public toolkit::DialogForm {
 public:
  // Opened from `owner`, it stays above it and opens over it.
  explicit frmInfo(QWidget* owner = nullptr);

  toolkit::PictureBox PicFade;
  toolkit::Label LblMove;
  toolkit::Image ImgClose;
  toolkit::Label Label1;
  toolkit::Label Label2;
  toolkit::Label Label3;
  toolkit::Label Label5;
  toolkit::Label Label4;
  toolkit::LineControl Line1;
  toolkit::LineControl Line2;
  toolkit::CommandButton CmdOK;
  toolkit::ImageList ImgList;

 protected:
  void Form_Load() override;

 private:
  void LayOut();
  void WireHandlers();

  void CmdOK_Click();
  void ImgClose_Click();
  void LblMove_MouseDown(int Button, int Shift, float X, float Y);
  void LblMove_MouseMove(int Button, int Shift, float X, float Y);
  void LblMove_MouseUp(int Button, int Shift, float X, float Y);
};
