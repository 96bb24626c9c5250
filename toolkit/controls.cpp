/*
 * Makes the fonts, images and widgets that windows are built of. The widgets get their look from
 * palettes set in code and add their behaviour on top of WithEvents. Image remembers its picture
 * and the pixel ratio it was last shown at, so painting can renew the pixmap, while PictureBox
 * passes its painting and resizing on to a Surface.
 */
#include "toolkit/controls.h"

#include <QPainter>
#include <QPalette>

#include "toolkit/accessible_controls.h"

namespace toolkit {

QFont DefaultFont() {
  // Narrow sans serifs first, so that captions such as "e-mail:" fit their labels.
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                    QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  // A size in pixels does not vary with the screen's dots per inch, as one in points would.
  font.setPixelSize(11);
  return font;
}

QFont NamedFont(const QString& family, double pointSize, bool bold) {
  QFont font(family);
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

Label::Label(QWidget* parent) : WithEvents<QLabel>(parent) {
  setAutoFillBackground(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::SetForeColor(ColorValue color) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(pal);
}

void Label::SetBackColor(ColorValue color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  setPalette(pal);
  // The constructor turned filling off, so a label shows what lies beneath it until it is given a
  // back colour.
  setAutoFillBackground(true);
}

Image::Image(QWidget* parent) : WithEvents<QLabel>(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  InstallAccessibleControls();
}

void Image::SetPicture(const Picture& picture) {
  picture_ = picture;
  shownRatio_ = devicePixelRatioF();
  setPixmap(picture.ForRatio(shownRatio_));
}

// SetPicture stores the new ratio, so the repaint that its setPixmap asks for finds both ratios
// equal and does not start another.
void Image::paintEvent(QPaintEvent* event) {
  // A window moved to a screen of another density shows the picture drawn for that one.
  if (picture_ && devicePixelRatioF() != shownRatio_) SetPicture(*picture_);
  WithEvents<QLabel>::paintEvent(event);
}

// Dragging off the image before letting go cancels the click. The mouse-up handler runs before
// Click.
void Image::mouseReleaseEvent(QMouseEvent* event) {
  WithEvents<QLabel>::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

PictureBox::PictureBox(QWidget* parent, ColorValue backColor)
    : WithEvents<QWidget>(parent), surface_(*this, backColor) {
  // Qt no longer clears the widget before a paint, so the surface has to cover the whole exposed
  // area.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  surface_.PaintOn(painter);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  WithEvents<QWidget>::resizeEvent(event);
  surface_.Grow();
}

Frame::Frame(QWidget* parent, ColorValue backColor) : WithEvents<QFrame>(parent) {
  InstallAccessibleControls();
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(backColor));
  setPalette(pal);
  setAutoFillBackground(true);
}

CommandButton::CommandButton(QWidget* parent, const QString& caption)
    : WithEvents<QPushButton>(caption, parent) {}

void CommandButton::OnClick(Handler handler) {
  QObject::connect(this, &QPushButton::clicked, this, [h = std::move(handler)] { h(); });
}

DropDownList::DropDownList(QWidget* parent) : WithEvents<QComboBox>(parent) {
  InstallAccessibleControls();
  setEditable(false);
  QObject::connect(this, &QComboBox::activated, this, [this](int /*index*/) {
    if (click_) click_();
  });
}

// setCurrentIndex does not emit activated, so the handler is called here and runs once.
void DropDownList::SetListIndex(int index) {
  setCurrentIndex(index);
  if (click_) click_();
}

}  // namespace toolkit

// Outside any namespace, as the resource registration must be.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace toolkit {

ImageList ControlImages() {
  // When resources sit in a static library, the linker can drop their automatic registration, and
  // the paths below would then load null pixmaps. Repeating the call does no harm.
  InitResources();
  ImageList list;
  for (const char* name : {"pin_out", "pin_in", "window_small", "window_full", "close"}) {
    const QString path = QStringLiteral(":/images/%1").arg(QLatin1String(name));
    list.Add(Picture(QPixmap(path + QStringLiteral(".xpm")),
                     QPixmap(path + QStringLiteral("_32.xpm"))));
  }
  return list;
}

QIcon ProgramIcon() {
  InitResources();
  QIcon icon;
  for (const int size : kProgramIconSizes) {
    icon.addFile(QStringLiteral(":/images/icons/morvane_%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace toolkit
