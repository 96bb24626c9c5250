// Writes program text to standard output, for bench/compare.sh:
//   make_sample_text cat|fxi BYTES
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/sample_text.h"

int main(int argc, char* argv[]) {
  // The count is tested first, so argv[1] is read only when it exists; past this check it is "cat"
  // or "fxi".
  if (argc != 3 || (std::string_view(argv[1]) != "cat" && std::string_view(argv[1]) != "fxi")) {
    std::fputs("usage: make_sample_text cat|fxi BYTES\n", stderr);
    return 2;
  }
  const auto from = std::string_view(argv[1]) == "cat" ? Apis::ConversionDirection::CatToFxi
                                                       : Apis::ConversionDirection::FxiToCat;
  const std::size_t size = std::strtoull(argv[2], nullptr, 10);
  const std::string text = samples::ProgramText(size, from);
  std::string_view rest = text;
  // A pipe may take fewer bytes than offered, so each turn drops what was written and offers the
  // rest.
  while (!rest.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    // Zero ends the loop too, as a turn without progress could repeat forever.
    if (written <= 0) {
      std::perror("make_sample_text");
      return 1;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}
