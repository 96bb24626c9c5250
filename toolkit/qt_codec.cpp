/*
 * Carries Qt strings to the codec and back: arguments go in as views, without a copy, and texts
 * come back as new QStrings. Where a function lends the system's code pages, it does so before it
 * calls the codec. The overloads without a code page pass on the one in use. For the clipboard,
 * CodesFromMimeData gathers the Unicode text and any ANSI bytes for CodesFromTexts, and
 * PutCodesInMimeData writes the same two forms.
 */
#include "toolkit/qt_codec.h"

#include "codec/convert_code_text.h"
#include "platform/platform.h"

namespace toolkit {
namespace {

std::string_view ByteView(QByteArrayView bytes) {
  return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

// The platform's conversions, lent to the codec once.
void LendSystemCodePages() {
  // The initialiser of a local static runs once, even with several threads calling, so later calls
  // cost only a check.
  static const bool lent = [] {
    codec::UseSystemCodePages({
        platform::SystemAnsiCodePage(),
        [](int codePage, std::string_view bytes) {
          const QString text = platform::SystemTextOfBytes(
              codePage, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
          return std::u16string(View(text));
        },
        [](int codePage, std::u16string_view text) -> std::optional<std::string> {
          const auto bytes = platform::SystemBytesOfText(
              codePage, QStringView(text.data(), static_cast<qsizetype>(text.size())));
          // No value is passed on as no value, which keeps it distinct from an empty byte string.
          if (!bytes) return std::nullopt;
          return bytes->toStdString();
        },
    });
    return true;
  }();
  (void)lent;
}

// Lends first, so that the codec knows the system's code pages when it names the one in use.
int InUse() {
  LendSystemCodePages();
  return codec::CodePageInUse();
}

}  // namespace

int CodePageInUse() { return InUse(); }

void UseCodePage(int codePage) {
  LendSystemCodePages();
  codec::UseCodePage(codePage);
}

int DefaultCodePage() {
  LendSystemCodePages();
  return codec::DefaultCodePage();
}

QString CodePageInUseCaption() {
  return QStringLiteral("codes as Windows code page %1").arg(CodePageInUse());
}

std::optional<unsigned char> CodeOfForeignChar(QChar c, int codePage) {
  return codec::CodeOfForeignChar(c.unicode(), codePage);
}

QString CodesFromForeignText(QStringView text, int codePage) {
  LendSystemCodePages();
  return ToQString(codec::CodesFromForeignText(View(text), codePage));
}

QString CodesFromForeignText(QStringView text) { return CodesFromForeignText(text, InUse()); }

QString ForeignTextFromCodes(QStringView codes, int codePage) {
  LendSystemCodePages();
  return ToQString(codec::ForeignTextFromCodes(View(codes), codePage));
}

QString ForeignTextFromCodes(QStringView codes) { return ForeignTextFromCodes(codes, InUse()); }

QString CodesFromMimeData(const QMimeData& data) {
  const QString ansi = platform::AnsiTextMimeType();
  std::optional<QByteArray> bytes;
  // Without an ANSI type on this platform, or without such data, `bytes` stays unset and
  // CodesFromTexts has only the Unicode text to go by.
  if (!ansi.isEmpty() && data.hasFormat(ansi)) bytes = data.data(ansi);
  return CodesFromTexts(data.text(), bytes);
}

QString CodesFromTexts(QStringView unicode, const std::optional<QByteArray>& ansi) {
  LendSystemCodePages();
  std::optional<std::string> bytes;
  if (ansi) bytes = ansi->toStdString();
  return ToQString(codec::CodesFromTexts(View(unicode), bytes));
}

QString CodesFromAnsiText(QByteArrayView bytes, QStringView unicode, int codePage) {
  LendSystemCodePages();
  return ToQString(codec::CodesFromAnsiText(ByteView(bytes), View(unicode), codePage));
}

void PutCodesInMimeData(QMimeData& data, QStringView codes) {
  // Read once, so that the Unicode text and the ANSI bytes are made for the same code page.
  const int codePage = InUse();
  data.setText(ForeignTextFromCodes(codes, codePage));
  const QString ansi = platform::AnsiTextMimeType();
  // The bytes go out without a note of their code page, so they are added only when the page in
  // use is the system's own.
  if (codePage == platform::SystemAnsiCodePage() && !ansi.isEmpty()) {
    data.setData(ansi, QByteArray::fromStdString(codec::AnsiBytesOfCodes(View(codes), codePage)));
  }
}

// Large texts are translated straight into the QString, without a string in between.
ShownText ShownFromCodes(QStringView codes) {
  ShownText shown;
  // The codec writes straight into this buffer, so its output must not exceed one unit per code;
  // the unused tail is cut off below.
  shown.text.resize(codes.size());
  const std::size_t size = codec::ShownFromCodes(
      View(codes), reinterpret_cast<char16_t*>(shown.text.data()), shown.standIns);
  shown.text.truncate(static_cast<qsizetype>(size));
  return shown;
}

QString CodesFromShown(const ShownText& shown) {
  QString codes;
  // The size is asked for beforehand, because the writing call gets only a pointer and cannot
  // check the room.
  codes.resize(static_cast<qsizetype>(codec::CodesFromShownSize(View(shown.text))));
  codec::CodesFromShown(View(shown.text), shown.standIns, reinterpret_cast<char16_t*>(codes.data()));
  return codes;
}

QChar CodeOfShownChar(QChar shown, std::optional<char16_t> standsFor) {
  return QChar(codec::CodeOfShownChar(shown.unicode(), standsFor));
}

std::optional<QChar> StandInFor(QChar c) {
  if (const auto standIn = codec::StandInFor(c.unicode())) return QChar(*standIn);
  return std::nullopt;
}

QString ConvertCodeText(QStringView codes, Apis::ConversionDirection direction) {
  return ToQString(codec::ConvertCodeText(View(codes), direction));
}

}  // namespace toolkit
