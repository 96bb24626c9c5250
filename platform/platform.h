#pragma once
// What the program asks of the system it runs on, and nothing else does: each system
// answers in a file of its own (platform_linux.cpp, platform_windows.cpp, and helpers named
// after the system), which the build chooses once. What Qt's own platform layer tells of
// windows and screens is the same on every system (native_geometry.cpp).

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCoreApplication;
class QScreen;
class QWidget;

namespace platform {

// Before the application exists.
// Linux: a Wayland client can neither place its own window nor keep it on top. Where the
// session offers X11 as well, the user chose no platform (QT_QPA_PLATFORM), and the
// compositor is one whose X11 window manager honours an X11 window's own place and stacking
// (KWin, mutter), this asks for X11. Elsewhere (sway, weston: an X11 window there is neither
// moved nor kept on top, and is blurred at a scale of 2) Qt's own choice, Wayland, stays.
// A -platform argument still wins.
void ChooseWindowSystem();
// Windows: where the user chose no platform and Windows scales the display by a fraction
// (125 %, 150 %, 175 %), Qt's GDI font engine places the letters of small text unevenly
// (".fxito .cat"), while its FreeType engine places them as the font's metrics say; this
// asks for the FreeType engine there. Elsewhere it does nothing. A -platform argument
// still wins.
void ChooseFontEngineForDisplayScale();

// Key releases the window system failed to hand over. Qt's Windows key handling holds each
// pressed key until its release arrives and takes the key's next press as an auto-repeat,
// which buttons and shortcuts here ignore. Wine loses a release when the window that took
// the press has gone before it (as a dialog closed by Return or Escape has): X hands the
// release to no window of the program. The key's next press would then do nothing. This
// hands the program the releases Wine lost; nothing where none is lost (X11, Wayland).
void MendLostKeyReleases(QCoreApplication& application);

// Whether the window system lets a program place its own windows and keep them above
// others: X11 and Windows do both, a Wayland client can do neither. (Qt has no capability
// flag for it, so the platform's name tells.)
bool CanPlaceWindows();

// The system's own 8-bit text, where it has one (Windows): its ANSI code page, its own
// conversion for the code pages that have no table (the multi-byte ones), and the ANSI
// text (CF_TEXT) of the clipboard and of drops as bytes.
// The system's ANSI code page; 0 where the system has none.
int SystemAnsiCodePage();
// The text that the bytes make in the code page, as the system converts them.
QString SystemTextOfBytes(int codePage, QByteArrayView bytes);
// The bytes of the text in the code page; none when a character has no bytes there.
std::optional<QByteArray> SystemBytesOfText(int codePage, QStringView text);
// The type under which the clipboard's and drops' data hold the bytes of their ANSI text, and
// under which bytes go out as ANSI text; empty where the system has none.
QString AnsiTextMimeType();

// What a read of the clipboard gives: its text (empty when it holds none, or its owner never
// answered) and, on Windows, the bytes of its ANSI text (CF_TEXT) where it holds one.
struct ClipboardContent {
  // A text alone is a content, too.
  ClipboardContent(QString text = QString()) : unicodeText(std::move(text)) {}  // NOLINT
  // The owner began to hand a text over and did not finish it, or finished it in a way that
  // may have lost some of it: there is no text then, and the user should be told.
  static ClipboardContent Broken() {
    ClipboardContent content;
    content.broken = true;
    return content;
  }
  QString unicodeText;
  std::optional<QByteArray> ansiText;
  bool broken = false;
};
using ClipboardReadDone = std::function<void(const ClipboardContent& content)>;

// A read under way; destroying it abandons the read, and `done` is never called then.
class ClipboardRead {
 public:
  virtual ~ClipboardRead() = default;
};

// How long an owner that does not answer is waited for.
inline constexpr int kClipboardReadTimeoutMs = 10000;

// Starts reading the clipboard's text the way the window system allows without waiting:
// on X11 a request of its own on a connection of its own, given up after
// kClipboardReadTimeoutMs without an answer; on Wayland with `readQtClipboard` once the
// compositor has offered the clipboard (it does so only to a focused window); on Windows on
// a thread of its own. `done` is called once, on the window's thread, and never from inside
// this call. None where the window system's clipboard answers from within the program
// (Qt's offscreen platform).
std::unique_ptr<ClipboardRead> StartClipboardRead(ClipboardReadDone done,
                                                  std::function<QString()> readQtClipboard);

// Device pixels, as the window system has them: a shown window's place and size (none for
// a hidden one, whose place and size reach the window system only when it is shown), a
// change of them, and a screen's.
std::optional<QRect> NativeWindowGeometry(const QWidget& window);
void SetNativeWindowGeometry(QWidget& window, const QRect& device);
std::optional<QRect> NativeScreenGeometry(const QScreen& screen);

// Withdraws a shown window from the window system and maps it again, as a new window, while
// Qt and the program go on taking it as shown: compositors that neither raise nor focus a
// window on request (sway) put a newly mapped window on top and give it the focus.
void MapWindowAnew(QWidget& window);

}  // namespace platform
