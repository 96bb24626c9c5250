// Systems without ANSI text of their own: every code page in use has a table.
#include "toolkit/ansi_text.h"

namespace toolkit {

int SystemAnsiCodePage() { return 0; }

QString SystemTextOfBytes(int /*codePage*/, QByteArrayView bytes) { return QString::fromLatin1(bytes); }

std::optional<QByteArray> SystemBytesOfText(int /*codePage*/, QStringView /*text*/) {
  return std::nullopt;
}

QString AnsiTextMimeType() { return QString(); }

}  // namespace toolkit
