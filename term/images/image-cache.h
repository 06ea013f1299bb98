#pragma once

// The terminal's small cache of shared images, keyed by the hash of their
// data, so that a program sending the same picture again shares one copy.

#include <cstddef>
#include <utility>
#include <vector>

#include "cell/image-data.h"

namespace term {

class ImageCache {
 public:
  static constexpr std::size_t kCapacity = 16;

  // The cached image (now the most recently used), or null.
  cell::SharedImageData get(const cell::ImageHash& hash);
  // Adds or replaces; the least recently used entry goes when full.
  void put(const cell::ImageHash& hash, cell::SharedImageData image);
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  // Most recently used last; 16 entries make a linear scan the cheapest.
  std::vector<std::pair<cell::ImageHash, cell::SharedImageData>> entries_;
};

}  // namespace term
