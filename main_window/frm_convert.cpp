#include "main_window/frm_convert.h"

#include "chrome/fade.h"
#include "chrome/fonts.h"
#include "chrome/images.h"
#include "chrome/palette.h"
#include "chrome/state.h"
#include "toolkit/clipboard.h"
#include "toolkit/qt_codec.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"
#include "toolkit/twips.h"

namespace {

constexpr toolkit::ColorValue kStatusLine = 0x00C000;

}  // namespace

frmConvert::frmConvert()
    : toolkit::Form(Apis::kWindowBackground),
      PicFade(this, Apis::kTitleStripBackground),
      LblMove(&PicFade),
      ImgOnTop(this),
      ImgWindowSize(this),
      ImgClose(this),
      LblProg1(this),
      LblProg2(this),
      PicTextSizer(this, Apis::kWindowBackground),
      Frame1(this, Apis::kWindowBackground),
      Label3(&Frame1),
      CmbTo(&Frame1),
      CmdConvert(&Frame1, QStringLiteral("Convert!"), Apis::kFocusFrame),
      CmdAbout(&Frame1, QStringLiteral("About"), Apis::kFocusFrame),
      LblStatus(this),
      ImgList(Apis::ControlImages()),
      txtProg1(this),
      txtProg2(this) {
  LayOut();
  WireHandlers();
  CentreOnScreen();
}

void frmConvert::LayOut() {
  using toolkit::Place;
  setWindowTitle(QStringLiteral("Morvane"));
  setWindowIcon(Apis::ProgramIcon());
  setFont(toolkit::DefaultFont());
  Place(*this, 0, 0, 7575, 7590);

  Place(PicFade, 360, 15, 6615, 255);
  Place(LblMove, 120, 0, 6405, 255);
  Apis::SetUpTitleLabel(LblMove, QStringLiteral("Morvane - by Tessaly, Duskmoor"));

  Place(ImgOnTop, 15, 15, 255, 255);
  toolkit::GiveKeys(ImgOnTop, QStringLiteral("always on top"), {QKeySequence(Qt::CTRL | Qt::Key_T)});
  if (!toolkit::CanKeepOnTop()) ShowThatPinCannotWork();
  Place(ImgWindowSize, 7080, 15, 255, 255);
  // F11 changes a window's size on most desktops.
  toolkit::GiveKeys(ImgWindowSize, QStringLiteral("small size"), {QKeySequence(Qt::Key_F11)});
  Place(ImgClose, 7320, 15, 255, 255);
  // Alt+F4 for where no window manager takes it first.
  toolkit::GiveKeys(ImgClose, QStringLiteral("close"),
                    {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::ALT | Qt::Key_F4)});

  Place(LblProg1, 120, 360, 1695, 255);
  LblProg1.SetCaption(QStringLiteral("Original Program:"));
  Place(LblProg2, 3840, 360, 855, 255);
  LblProg2.SetCaption(QStringLiteral("Result:"));
  Place(PicTextSizer, 3750, 360, 90, 6135);

  Place(txtProg1, 120, 600, 3615, 5895);
  txtProg1.setFont(toolkit::NamedFont(Apis::kCatFont, 9.75, false));
  Place(txtProg2, 3840, 600, 3615, 5895);
  txtProg2.setFont(toolkit::NamedFont(Apis::kFxiFont, 9.75, false));

  Place(Frame1, 120, 6600, 7335, 615);
  Place(Label3, 120, 270, 735, 255);
  Label3.SetCaption(QStringLiteral("Convert"));
  Place(CmbTo, 840, 240, 2895, 315);
  CmbTo.addItem(QStringLiteral(".cat to .fxi"));
  CmbTo.addItem(QStringLiteral(".fxi to .cat"));
  Place(CmdConvert, 3840, 240, 1275, 315);
  Place(CmdAbout, 6240, 240, 975, 315);

  Place(LblStatus, 15, 7320, 7545, 255);
  LblStatus.SetBackColor(kStatusLine);

  // The captions name the controls beneath them for tools that read the screen.
  LblProg1.setBuddy(&txtProg1);
  LblProg2.setBuddy(&txtProg2);
  Label3.setBuddy(&CmbTo);

  setTabOrder(&txtProg1, &txtProg2);
  setTabOrder(&txtProg2, &CmbTo);
  setTabOrder(&CmbTo, &CmdConvert);
  setTabOrder(&CmdConvert, &CmdAbout);
  txtProg1.setFocus();
}

void frmConvert::WireHandlers() {
  CmdConvert.OnClick([this] { CmdConvert_Click(); });
  ImgClose.OnClick([this] { ImgClose_Click(); });
  txtProg1.OnOLEDragDrop([this](const QMimeData& dropped) { txtProg_OLEDragDrop(1, dropped); });
  CmbTo.OnClick([this] { CmbTo_Click(); });
  WireStatusHandlers();
  WireSizerHandlers();
  WireChromeHandlers();
  CmdAbout.OnClick([this] { CmdAbout_Click(); });
}

void frmConvert::Form_Load() {
  // 1. Reset the program-wide and window state.
  Sizing = false;
  SizerGrabX = 0;
  Apis::OnTop = false;
  Apis::SmallSize = false;
  // 2. The heights the window rolls between.
  Apis::NormalHeight = static_cast<std::int32_t>(std::lrint(toolkit::Height(*this)));
  Apis::SmallHeight = 285;
  // 3. Pictures of the image buttons.
  ImgClose.SetPicture(ImgList.ListImage(Apis::kClose));
  ImgOnTop.SetPicture(ImgList.ListImage(Apis::kPinOut));
  ImgWindowSize.SetPicture(ImgList.ListImage(Apis::kFullWindow));
  // 4. The frame border.
  Apis::DrawFrameBorder(*this, Drawing());
  // 5. The title strip.
  Apis::FadePicture(PicFade.Drawing(), PicFade.BackColor(), BackColor(), 4);
  // 6. The first direction.
  CmbTo.SetListIndex(0);
  // 7. The conversion table.
  Apis::BuildCharTable();
  // 8. The clipboard's text into the source pane, once the window is on the screen. The
  // window works on while the clipboard's owner answers; what the user does to the pane
  // meanwhile wins over the text that arrives after it.
  LblStatus.SetCaption(ReadingClipboardCaption());
  WhenShown([this] { FillSourceFromClipboard(); });
}

QString frmConvert::ReadingClipboardCaption() {
  return QStringLiteral("reading the clipboard...");
}

QString frmConvert::ClipboardNotLoadedCaption() {
  return QStringLiteral("the clipboard was not loaded: you changed the text first");
}

QString frmConvert::ClipboardBrokenCaption() {
  return QStringLiteral("the clipboard was not loaded: its owner did not hand the text over whole");
}

void frmConvert::FillSourceFromClipboard() {
  clipboardLoad_ = std::make_unique<Apis::StartupClipboardLoad>(
      txtProg(1), [this](Apis::StartupClipboard outcome) { SourceFromClipboard_Finished(outcome); });
}

void frmConvert::SourceFromClipboard_Finished(Apis::StartupClipboard outcome) {
  if (outcome == Apis::StartupClipboard::NotLoadedChanged) {
    LblStatus.SetCaption(ClipboardNotLoadedCaption());
  } else if (outcome == Apis::StartupClipboard::NotLoadedBroken) {
    LblStatus.SetCaption(ClipboardBrokenCaption());
  } else if (LblStatus.Caption() == ReadingClipboardCaption()) {
    // A hint that came meanwhile stays.
    LblStatus.SetCaption(QString());
  }
}

void frmConvert::ConvertProgram(Apis::ConversionDirection direction) {
  const QString result = toolkit::ConvertCodeText(txtProg(1).Text(), direction);
  txtProg(2).SetText(result);
  // Summed up from the text in hand: reading a large pane back costs as much again.
  resultSummary_ = ResultSummary(result);
}

void frmConvert::CmdConvert_Click() {
  ConvertProgram(static_cast<Apis::ConversionDirection>(CmbTo.ListIndex()));
  // A sighted user sees the result pane fill; the focus stays on the button.
  LblStatus.Announce(resultSummary_);
}

QString frmConvert::ResultSummary(const QString& codes) {
  if (codes.isEmpty()) return QStringLiteral("Result: empty");
  const qsizetype lines = codes.count(QStringLiteral("\r\n")) + 1;
  return QStringLiteral("Result: %1 %2, %3 %4")
      .arg(codes.size())
      .arg(codes.size() == 1 ? QStringLiteral("code") : QStringLiteral("codes"))
      .arg(lines)
      .arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

void frmConvert::ImgClose_Click() { close(); }

void frmConvert::CmbTo_Click() {
  // Each format's codes look right only in its own font.
  if (CmbTo.ListIndex() == 0) {
    txtProg(1).SetFontName(Apis::kCatFont);
    txtProg(2).SetFontName(Apis::kFxiFont);
  } else {
    txtProg(2).SetFontName(Apis::kCatFont);
    txtProg(1).SetFontName(Apis::kFxiFont);
  }
}

void frmConvert::txtProg_OLEDragDrop(int Index, const QMimeData& Data) {
  if (Index != 1) return;
  // Files come as URLs, often with their paths as text as well: they are not program text.
  if (!Data.hasText() || Data.hasUrls()) return;
  txtProg(1).SetText(toolkit::CodesFromMimeData(Data));
}
