#include "main_window/convert_program.h"

#include <string>

#include "conversion/convert.h"

namespace Apis {
namespace {

void AppendConverted(QStringView run, ConversionDirection direction, std::string& scratch,
                     QString& out) {
  scratch.clear();
  const QByteArray bytes = run.toLatin1();  // every character of the run has a code
  ConvertCodes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
               direction, scratch);
  out += QLatin1String(scratch.data(), static_cast<qsizetype>(scratch.size()));
}

}  // namespace

QString ConvertCodeText(const QString& codes, ConversionDirection direction) {
  QString out;
  out.reserve(codes.size() + codes.size() / 8);
  std::string scratch;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i <= codes.size(); ++i) {
    if (i < codes.size() && codes[i].unicode() <= 0xFF) continue;
    if (i > runStart) {
      AppendConverted(QStringView(codes).mid(runStart, i - runStart), direction, scratch, out);
    }
    if (i < codes.size()) out += codes[i];
    runStart = i + 1;
  }
  return out;
}

}  // namespace Apis
