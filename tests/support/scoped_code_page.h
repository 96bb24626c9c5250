#pragma once
// A code page in use for the life of a test's scope, then the one before it again.

#include "codec/code_text.h"

class ScopedCodePage {
 public:
  explicit ScopedCodePage(int codePage) : previous_(codec::CodePageInUse()) {
    codec::UseCodePage(codePage);
  }
  ~ScopedCodePage() { codec::UseCodePage(previous_); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  int previous_;
};
