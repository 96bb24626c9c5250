#include "toolkit/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

namespace toolkit {
namespace {

std::function<QString()>& Source() {
  static std::function<QString()> source;
  return source;
}

QString ReadClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (data == nullptr) return QString();
  // QClipboard::text() asks for the list of formats once per format it tries, and on X11
  // each unanswered request waits its full timeout. The list is asked for once here and
  // kept by the QMimeData, and the text is fetched in one request.
  const QString plain = QStringLiteral("text/plain");
  if (!data->formats().contains(plain)) return QString();
  return QString::fromUtf8(data->data(plain));
}

}  // namespace

QString ClipboardText() {
  const auto& source = Source();
  return source ? source() : ReadClipboard();
}

ScopedClipboardSource::ScopedClipboardSource(std::function<QString()> source)
    : previous_(std::exchange(Source(), std::move(source))) {}

ScopedClipboardSource::~ScopedClipboardSource() { Source() = std::move(previous_); }

}  // namespace toolkit
