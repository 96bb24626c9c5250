/*
 * Keeps pictures in the order they were added.
 */
#pragma once
// Pictures addressed by index from 1.

#include <cstddef>
#include <vector>

#include "toolkit/picture.h"

namespace toolkit {

class ImageList {
 public:
  void Add(const Picture& picture) { pictures_.push_back(picture); }
  const Picture& ListImage(int index) const {
    // Index 0 becomes a huge unsigned position, so `at` throws for it as for one past the end.
    return pictures_.at(static_cast<std::size_t>(index - 1));
  }

 private:
  std::vector<Picture> pictures_;
};

}  // namespace toolkit
