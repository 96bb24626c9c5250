#pragma once
// Windows: text that a program put into global memory (the clipboard's, a drop's).

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The characters up to the first NUL, never past the memory's end: what another program
// put there need not end in one. None where the memory cannot be locked.
template <class Char>
std::optional<std::basic_string<Char>> TextOfGlobalMemory(HGLOBAL memory) {
  const auto* text = static_cast<const Char*>(GlobalLock(memory));
  if (text == nullptr) return std::nullopt;
  const std::size_t capacity = GlobalSize(memory) / sizeof(Char);
  std::size_t length = 0;
  while (length < capacity && text[length] != Char{}) ++length;
  std::basic_string<Char> characters(text, length);
  GlobalUnlock(memory);
  return characters;
}

}  // namespace platform
