// The status line: hints for the controls under the pointer or in focus, and the code of
// the character after the caret, which the symbol fonts do not show.
#include "main_window/frm_convert.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
    // However the caret moves (a screen reader's say-all moves it too), the probe shows
    // the code after it; it is said on the key's or button's release, as before.
    QObject::connect(&txtProg(Index), &QPlainTextEdit::cursorPositionChanged, this,
                     [this, Index] { FollowCaret(Index); });
    txtProg(Index).installEventFilter(this);
    txtProg(Index).viewport()->installEventFilter(this);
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

QString frmConvert::CodeAfterCaret(int Index) {
  const char32_t k = txtProg(Index).CharAfterCaret();
  // A pasted character without an 8-bit code shows as its Unicode number instead.
  return k <= 0xFF ? QString::number(k)
                   : QStringLiteral("U+%1").arg(static_cast<uint>(k), 4, 16, QLatin1Char('0')).toUpper();
}

namespace {

// Keys that never move the caret: the modifiers, and Insert, which Orca holds as its own
// modifier while it moves the caret itself (a move then is Orca's, not the key's).
bool MovesNoCaret(const QEvent& event) {
  switch (static_cast<const QKeyEvent&>(event).key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Insert:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Notes a key or a button going down in a pane: the caret move it makes is said on its
// release.
bool frmConvert::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!MovesNoCaret(*event)) userMovesCaret_ = true;
      break;
    case QEvent::MouseMove:
      // Only a drag moves the caret; the pointer passing over the pane does not.
      if (static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton) userMovesCaret_ = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
      userMovesCaret_ = true;
      break;
    default:
      break;
  }
  return toolkit::Form::eventFilter(watched, event);
}

void frmConvert::FollowCaret(int Index) {
  // Only while the line shows the probe of this pane's caret: a hint or a message stays.
  if (probedPlace_.Index != Index || LblStatus.Caption() != probedCode_) return;
  probedCode_ = CodeAfterCaret(Index);
  probedPlace_ = {Index, txtProg(Index).SelStart()};
  LblStatus.ShowCaption(probedCode_);
  // A move that no key or button of the user's made (a screen reader's, say) is not said
  // later, on the release of some key.
  if (!userMovesCaret_) {
    announcedCode_ = probedCode_;
    announcedPlace_ = probedPlace_;
  }
}

void frmConvert::ShowCodeAfterCaret(int Index) {
  const QString code = CodeAfterCaret(Index);
  // A new code is announced, and the same code at a new place is said again, but not
  // after a key that left the caret where it was (a released Ctrl or Shift). What the
  // line shows may have followed the caret already, unsaid.
  const CaretPlace place{Index, txtProg(Index).SelStart()};
  if (code != announcedCode_ || place != announcedPlace_) {
    LblStatus.ShowCaption(code);
    LblStatus.Announce(code);
  }
  LblStatus.SetCaption(code);
  userMovesCaret_ = false;
  probedPlace_ = announcedPlace_ = place;
  probedCode_ = announcedCode_ = code;
}
