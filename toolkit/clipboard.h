#pragma once
// Reading the clipboard's plain text with as few requests to its owner as possible.

#include <QString>
#include <functional>

namespace toolkit {

// The clipboard's plain text; empty when it holds none. An owner that never answers
// costs one request's timeout here, not one for each text format Qt would try.
QString ClipboardText();

// While alive, ClipboardText() asks `source` instead of the clipboard: lets tests stand a
// slow or silent clipboard in.
class ScopedClipboardSource {
 public:
  explicit ScopedClipboardSource(std::function<QString()> source);
  ~ScopedClipboardSource();
  ScopedClipboardSource(const ScopedClipboardSource&) = delete;
  ScopedClipboardSource& operator=(const ScopedClipboardSource&) = delete;

 private:
  std::function<QString()> previous_;
};

}  // namespace toolkit
