/*
 * Keeps shared images in a small vector ordered by use and reports lookup hits and insertions to
 * the budget, whose own order of use decides evictions.
 */
#include "term/images/image-cache.h"

#include <algorithm>

namespace term {

cell::SharedImageData ImageCache::get(const cell::ImageHash& hash) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& entry) { return entry.first == hash; });
  if (it == entries_.end()) return nullptr;
  // Moves the hit to the end and keeps the others in order: A B C with a hit on A becomes B C A.
  std::rotate(it, it + 1, entries_.end());
  budget_.touch(entries_.back().second);
  return entries_.back().second;
}

void ImageCache::put(const cell::ImageHash& hash, cell::SharedImageData image) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& entry) { return entry.first == hash; });
  if (it != entries_.end()) {
    entries_.erase(it);
  } else if (entries_.size() >= kCapacity) {
    // The dropped image stays counted in the budget, since cells may still hold it.
    entries_.erase(entries_.begin());
  }
  budget_.add(image);
  entries_.emplace_back(hash, std::move(image));
}

void ImageCache::drop(const cell::SharedImageData& image) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.second == image; });
}

}  // namespace term
