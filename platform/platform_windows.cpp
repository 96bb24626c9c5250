// Windows: what the program asks of the system (platform.h). Among it the ANSI code page,
// its conversions, and the clipboard's and drops' ANSI text (CF_TEXT), which Qt itself only
// makes from and into Unicode text through that code page.
#include "platform/platform.h"

#include <windows.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGlobal>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qwindowsmime_p.h>
#include <memory>

#include "platform/clipboard_reads.h"
#include "platform/global_memory_windows.h"
#include "platform/key_releases_windows.h"

namespace platform {
namespace {

const QString kAnsiTextMime = QStringLiteral("application/x-morvane-ansi-text");

FORMATETC HGlobalFormat(CLIPFORMAT format) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The locale that goes with the ANSI text, so that a program that makes Unicode text of it
// makes it through the same code page: the system's, whose code page is the ANSI one.
LCID LocaleOfAnsiText() { return GetSystemDefaultLCID(); }

bool PutInGlobalMemory(const QByteArray& bytes, STGMEDIUM* medium) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
  if (memory == nullptr) return false;
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return false;
  }
  memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
  GlobalUnlock(memory);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  medium->pUnkForRelease = nullptr;
  return true;
}

// CF_TEXT as the bytes of kAnsiTextMime, both ways, with CF_LOCALE going out beside it.
class AnsiTextConverter final : public QNativeInterface::Private::QWindowsMime {
 public:
  bool canConvertFromMime(const FORMATETC& format, const QMimeData* mimeData) const override {
    return (format.cfFormat == CF_TEXT || format.cfFormat == CF_LOCALE) &&
           (format.tymed & TYMED_HGLOBAL) != 0 && mimeData->hasFormat(kAnsiTextMime);
  }

  bool convertFromMime(const FORMATETC& format, const QMimeData* mimeData,
                       STGMEDIUM* medium) const override {
    if (!canConvertFromMime(format, mimeData)) return false;
    if (format.cfFormat == CF_LOCALE) {
      const LCID locale = LocaleOfAnsiText();
      return PutInGlobalMemory(QByteArray(reinterpret_cast<const char*>(&locale), sizeof locale), medium);
    }
    QByteArray text = mimeData->data(kAnsiTextMime);
    text.append('\0');
    return PutInGlobalMemory(text, medium);
  }

  QList<FORMATETC> formatsForMime(const QString& mimeType, const QMimeData* /*mimeData*/) const override {
    if (mimeType != kAnsiTextMime) return {};
    return {HGlobalFormat(CF_TEXT), HGlobalFormat(CF_LOCALE)};
  }

  bool canConvertToMime(const QString& mimeType, IDataObject* dataObject) const override {
    FORMATETC format = HGlobalFormat(CF_TEXT);
    return mimeType == kAnsiTextMime && dataObject->QueryGetData(&format) == S_OK;
  }

  QVariant convertToMime(const QString& mimeType, IDataObject* dataObject,
                         QMetaType /*preferredType*/) const override {
    if (!canConvertToMime(mimeType, dataObject)) return QVariant();
    FORMATETC format = HGlobalFormat(CF_TEXT);
    STGMEDIUM medium{};
    if (dataObject->GetData(&format, &medium) != S_OK) return QVariant();
    QVariant bytes;
    if (medium.tymed == TYMED_HGLOBAL) {
      bytes = QByteArray::fromStdString(TextOfGlobalMemory<char>(medium.hGlobal).value_or(std::string()));
    }
    ReleaseStgMedium(&medium);
    return bytes;
  }

  QString mimeForFormat(const FORMATETC& format) const override {
    return format.cfFormat == CF_TEXT ? kAnsiTextMime : QString();
  }
};

// Registered once the application exists, ahead of Qt's own converters; it lives as long as
// the program, as Qt's registry does.
bool InstallConverter() {
  using QNativeInterface::Private::QWindowsApplication;
  auto* windows = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QWindowsApplication>();
  if (windows == nullptr) return false;
  static const auto converter = std::make_unique<AnsiTextConverter>();
  windows->registerMime(converter.get());
  return true;
}

// The system's dots per inch, as the desktop has them (96 is 100 %).
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 96;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

void ChooseWindowSystem() {}

void ChooseFontEngineForDisplayScale() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (SystemDpi() % 96 != 0) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=freetype"));
}

void MendLostKeyReleases(QCoreApplication& application) {
  static LostKeyReleases filter;  // for the program's whole run
  application.installNativeEventFilter(&filter);
}

bool CanPlaceWindows() { return true; }

std::unique_ptr<ClipboardRead> StartClipboardRead(ClipboardReadDone done,
                                                  std::function<QString()> /*readQtClipboard*/) {
  if (QGuiApplication::platformName() != QStringLiteral("windows")) return nullptr;
  return StartWindowsClipboardRead(std::move(done));
}

int SystemAnsiCodePage() { return static_cast<int>(GetACP()); }

QString SystemTextOfBytes(int codePage, QByteArrayView bytes) {
  if (bytes.isEmpty()) return QString();
  const auto* data = bytes.data();
  const int size = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(static_cast<UINT>(codePage), 0, data, size, nullptr, 0);
  QString text(units, Qt::Uninitialized);
  MultiByteToWideChar(static_cast<UINT>(codePage), 0, data, size,
                      reinterpret_cast<wchar_t*>(text.data()), units);
  return text;
}

std::optional<QByteArray> SystemBytesOfText(int codePage, QStringView text) {
  if (text.isEmpty()) return QByteArray();
  const auto* data = reinterpret_cast<const wchar_t*>(text.utf16());
  const int size = static_cast<int>(text.size());
  // A character without bytes would become the default "?"; that is no byte of it.
  BOOL usedDefault = FALSE;
  const UINT page = static_cast<UINT>(codePage);
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(page, flags, data, size, nullptr, 0, nullptr, &usedDefault);
  if (length == 0 || usedDefault) return std::nullopt;
  QByteArray bytes(length, Qt::Uninitialized);
  WideCharToMultiByte(page, flags, data, size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

QString AnsiTextMimeType() {
  static bool installed = false;
  if (!installed) installed = InstallConverter();
  return installed ? kAnsiTextMime : QString();
}

}  // namespace platform
