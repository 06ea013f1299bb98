#pragma once

// The terminal's small cache of shared images, keyed by their content key
// (cell/lazy-rgba8.h), so that a program sending the same picture again
// shares one copy (the caller compares the bytes of a hit);
// every image that enters it is counted against the terminal's image
// budget (image-budget.h), and finding one again counts as a use.

#include <cstddef>
#include <utility>
#include <vector>

#include "cell/image-data.h"
#include "term/images/image-budget.h"

namespace term {

class ImageCache {
 public:
  static constexpr std::size_t kCapacity = 16;

  // The cached image (now the most recently used), or null.
  cell::SharedImageData get(const cell::ImageHash& key);
  // Adds or replaces; the least recently used entry goes when full.
  void put(const cell::ImageHash& key, cell::SharedImageData image);
  // Forgets the image (an evicted one must not be found again).
  void drop(const cell::SharedImageData& image);
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

  ImageBudget& budget() { return budget_; }
  const ImageBudget& budget() const { return budget_; }

 private:
  // Most recently used last; 16 entries make a linear scan the cheapest.
  std::vector<std::pair<cell::ImageHash, cell::SharedImageData>> entries_;
  ImageBudget budget_;
};

}  // namespace term
