// The status line: hints for the controls under the pointer or in focus, and the code of
// the character after the caret, which the symbol fonts do not show.
#include "main_window/frm_convert.h"

#include "toolkit/qt_codec.h"

void frmConvert::WireStatusHandlers() {
  CmbTo.OnGotFocus([this] { CmbTo_GotFocus(); });
  CmdAbout.OnMouseMove(toolkit::Call(this, &frmConvert::CmdAbout_MouseMove));
  CmdConvert.OnMouseMove(toolkit::Call(this, &frmConvert::CmdConvert_MouseMove));
  OnMouseMove(toolkit::Call(this, &frmConvert::Form_MouseMove));
  Frame1.OnMouseMove(toolkit::Call(this, &frmConvert::Frame1_MouseMove));
  for (const int Index : {1, 2}) {
    txtProg(Index).OnKeyUp([this, Index](int KeyCode, int Shift) {
      txtProg_KeyUp(Index, KeyCode, Shift);
    });
    txtProg(Index).OnMouseUp([this, Index](int Button, int Shift, float X, float Y) {
      txtProg_MouseUp(Index, Button, Shift, X, Y);
    });
  }
}

void frmConvert::CmbTo_GotFocus() {
  LblStatus.SetCaption(QStringLiteral("select the file format you have and you want to convert to"));
}

void frmConvert::CmdAbout_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  // Which code page other programs' text is read and written in.
  LblStatus.SetCaption(QStringLiteral("About the program; ") + toolkit::CodePageInUseCaption());
}

void frmConvert::CmdConvert_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  LblStatus.SetCaption(QStringLiteral("click to convert the program"));
}

void frmConvert::Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  LblStatus.SetCaption(QString());
}

void frmConvert::Frame1_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  LblStatus.SetCaption(QString());
}

void frmConvert::txtProg_KeyUp(int Index, int /*KeyCode*/, int /*Shift*/) {
  ShowCodeAfterCaret(Index);
}

void frmConvert::txtProg_MouseUp(int Index, int /*Button*/, int /*Shift*/, float /*X*/,
                                 float /*Y*/) {
  ShowCodeAfterCaret(Index);
}

void frmConvert::ShowCodeAfterCaret(int Index) {
  const char32_t k = txtProg(Index).CharAfterCaret();
  // A pasted character without an 8-bit code shows as its Unicode number instead.
  const QString code = k <= 0xFF ? QString::number(k)
                                 : QStringLiteral("U+%1").arg(static_cast<uint>(k), 4, 16,
                                                              QLatin1Char('0')).toUpper();
  // A new code is announced with the caption; the same code at a new place is said again,
  // but not after a key that left the caret where it was (a released Ctrl or Shift).
  const CaretPlace place{Index, txtProg(Index).SelStart()};
  if (code == LblStatus.Caption() && place != probedPlace_) LblStatus.Announce(code);
  probedPlace_ = place;
  LblStatus.SetCaption(code);
}
