#include "cli/report.h"

#include <algorithm>
#include <array>

#include "cli/system.h"

namespace cli {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendEscaped(std::string& into, unsigned char c) {
  switch (c) {
    case '\n': into += "\\n"; return;
    case '\r': into += "\\r"; return;
    case '\t': into += "\\t"; return;
    case '"': into += "\\\""; return;
    case '\\': into += "\\\\"; return;
    default: break;
  }
  if (!IsControl(c)) {
    into += static_cast<char>(c);
    return;
  }
  // Three octal digits, so that a digit after it cannot be read as part of it.
  const std::array<char, 4> octal{'\\', static_cast<char>('0' + (c >> 6)),
                                  static_cast<char>('0' + ((c >> 3) & 7)),
                                  static_cast<char>('0' + (c & 7))};
  into.append(octal.data(), octal.size());
}

}  // namespace

std::string ShownName(std::string_view name) {
  // A name shown as it is never starts with a quote, so a quoted one is never mistaken.
  const bool plain = (name.empty() || name.front() != '"') &&
                     std::none_of(name.begin(), name.end(),
                                  [](char c) { return IsControl(static_cast<unsigned char>(c)); });
  if (plain) return std::string(name);
  std::string shown = "\"";
  for (const char c : name) AppendEscaped(shown, static_cast<unsigned char>(c));
  return shown + '"';
}

void Report(const Failure& failure) {
  WriteError(std::string(kProgramName) + ": " + ShownName(failure.name) + ": " + failure.reason +
             "\n");
}

}  // namespace cli
