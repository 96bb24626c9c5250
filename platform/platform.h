#pragma once
// The system's own 8-bit text, where it has one (Windows): its ANSI code page, Windows' own
// conversion for the code pages that have no table here (the multi-byte ones), and the ANSI
// text (CF_TEXT) of the clipboard and of drops as bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace toolkit {

// The system's ANSI code page; 0 where the system has none.
int SystemAnsiCodePage();

// The text that the bytes make in the code page, as the system converts them.
QString SystemTextOfBytes(int codePage, QByteArrayView bytes);
// The bytes of the text in the code page; none when a character has no bytes there.
std::optional<QByteArray> SystemBytesOfText(int codePage, QStringView text);

// The type under which the clipboard's and drops' data hold the bytes of their ANSI text, and
// under which bytes go out as ANSI text; empty where the system has none.
QString AnsiTextMimeType();

}  // namespace toolkit
