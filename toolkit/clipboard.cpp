#include "toolkit/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

#include "toolkit/ansi_text.h"
#include "toolkit/code_text.h"

namespace toolkit {
namespace {

std::function<QString()>& Source() {
  static std::function<QString()> source;
  return source;
}

// The clipboard's data, if it holds plain text. QClipboard::text() asks for the list of
// formats once per format it tries, and on X11 each unanswered request waits its full
// timeout. The list is asked for once here and kept by the QMimeData.
const QMimeData* ClipboardWithText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (data == nullptr || !data->formats().contains(QStringLiteral("text/plain"))) return nullptr;
  return data;
}

QString ReadClipboard() {
  const QMimeData* data = ClipboardWithText();
  // The text is fetched in one request.
  return data == nullptr ? QString() : QString::fromUtf8(data->data(QStringLiteral("text/plain")));
}

}  // namespace

QString ClipboardText() {
  const auto& source = Source();
  return source ? source() : ReadClipboard();
}

QString ClipboardCodes() {
  if (const auto& source = Source()) return CodesFromForeignText(source());
  // Where the system has ANSI text (Windows), the codes may be its bytes; elsewhere there
  // is only the plain text.
  if (AnsiTextMimeType().isEmpty()) return CodesFromForeignText(ReadClipboard());
  const QMimeData* data = ClipboardWithText();
  return data == nullptr ? QString() : CodesFromMimeData(*data);
}

ScopedClipboardSource::ScopedClipboardSource(std::function<QString()> source)
    : previous_(std::exchange(Source(), std::move(source))) {}

ScopedClipboardSource::~ScopedClipboardSource() { Source() = std::move(previous_); }

}  // namespace toolkit
