#pragma once
// The main window: source pane, result pane, direction list, "Convert!" and the chrome.

#include <QMimeData>
#include <memory>

#include "conversion/char_table.h"
#include "toolkit/code_text_box.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "main_window/startup_clipboard.h"
#include "toolkit/status_line.h"

class frmConvert : public toolkit::Form {
 public:
  frmConvert();

  // The two panes: 1 the source, 2 the result.
  toolkit::CodeTextBox& txtProg(int Index) { return Index == 1 ? txtProg1 : txtProg2; }

  // What screen readers say once "Convert!" has filled the result pane: its size.
  static QString ResultSummary(const QString& codes);

  toolkit::PictureBox PicFade;
  toolkit::Label LblMove;
  toolkit::Image ImgOnTop;
  toolkit::Image ImgWindowSize;
  toolkit::Image ImgClose;
  toolkit::Label LblProg1;
  toolkit::Label LblProg2;
  toolkit::PictureBox PicTextSizer;
  toolkit::Frame Frame1;
  toolkit::Label Label3;
  toolkit::DropDownList CmbTo;
  toolkit::CommandButton CmdConvert;
  toolkit::CommandButton CmdAbout;
  toolkit::StatusLine LblStatus;
  toolkit::ImageList ImgList;

  // What the status line says while the start-up text is read from the clipboard.
  static QString ReadingClipboardCaption();
  // What it says when that text came after the user had changed the source pane.
  static QString ClipboardNotLoadedCaption();
  // ... when the clipboard's owner broke off the text, or may have lost some of it.
  static QString ClipboardBrokenCaption();

  // The splitter drag.
  bool Sizing = false;
  float SizerGrabX = 0;

 protected:
  void Form_Load() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();
  void WireHandlers();
  void WireStatusHandlers();
  void WireSizerHandlers();

  void ConvertProgram(Apis::ConversionDirection direction);
  void FillSourceFromClipboard();
  void SourceFromClipboard_Finished(Apis::StartupClipboard outcome);

  void CmdConvert_Click();
  void ImgClose_Click();
  void txtProg_OLEDragDrop(int Index, const QMimeData& Data);

  // Direction list and pane fonts.
  void CmbTo_Click();

  // Status line: hints, and the code of the character after the caret.
  void CmbTo_GotFocus();
  void CmdAbout_MouseMove(int Button, int Shift, float X, float Y);
  void CmdConvert_MouseMove(int Button, int Shift, float X, float Y);
  void Form_MouseMove(int Button, int Shift, float X, float Y);
  void Frame1_MouseMove(int Button, int Shift, float X, float Y);
  void txtProg_KeyUp(int Index, int KeyCode, int Shift);
  void txtProg_MouseUp(int Index, int Button, int Shift, float X, float Y);
  void ShowCodeAfterCaret(int Index);
  // The status line's probe follows a caret that moved without a key or button of the
  // user's, without announcing it.
  void FollowCaret(int Index);
  QString CodeAfterCaret(int Index);

  // The splitter between the panes.
  void PicTextSizer_MouseDown(int Button, int Shift, float X, float Y);
  void PicTextSizer_MouseMove(int Button, int Shift, float X, float Y);
  void PicTextSizer_MouseUp(int Button, int Shift, float X, float Y);

  // The chrome: stay on top, roll up, moving by the title strip; the About window.
  void WireChromeHandlers();
  // Where the window system keeps no window on top, the pin is shown disabled, saying why.
  void ShowThatPinCannotWork();
  void ImgOnTop_Click();
  void ImgWindowSize_Click();
  void ShowBody(bool shown);
  void LblMove_MouseDown(int Button, int Shift, float X, float Y);
  void LblMove_MouseMove(int Button, int Shift, float X, float Y);
  void LblMove_MouseUp(int Button, int Shift, float X, float Y);
  void CmdAbout_Click();

  // The control that had the focus when the window was rolled up: one of the window's own.
  QWidget* focusInBody_ = nullptr;
  // Where the caret stood when the status line last showed its code.
  struct CaretPlace {
    int Index = 0;
    int SelStart = -1;
    friend bool operator==(const CaretPlace&, const CaretPlace&) = default;
  };
  CaretPlace probedPlace_;
  QString probedCode_;  // what the line showed for it
  // The last code said, and where.
  CaretPlace announcedPlace_;
  QString announcedCode_;
  // Whether a key or a button of the user's is moving a pane's caret, to be said on its
  // release.
  bool userMovesCaret_ = false;
  // What ResultSummary said of the last conversion's result.
  QString resultSummary_;

  toolkit::CodeTextBox txtProg1;
  toolkit::CodeTextBox txtProg2;
  // The start-up read of the clipboard, while it lasts (it watches txtProg(1)).
  std::unique_ptr<Apis::StartupClipboardLoad> clipboardLoad_;
};
