/*
 * Places rectangles by taking a free one out of its list, cutting the request from its top-left
 * corner and returning up to two leftovers through add_free. The constructor seeds the lists with
 * the whole area by the same route. Space that was handed out, or dropped as too small, does not
 * come back.
 */
#include "window/bitmaps/guillotine-packer.h"

#include <algorithm>
#include <limits>

namespace window::bitmaps {

GuillotinePacker::GuillotinePacker(std::int32_t width, std::int32_t height, std::int32_t min_side)
    : min_side_(std::max(min_side, 1)) {
  add_free({0, 0, width, height});
}

std::size_t GuillotinePacker::size_class(std::int32_t width, std::int32_t height) {
  if (width < 32 && height < 32) return 0;
  if (width >= 256 || height >= 256) return 2;
  return 1;
}

void GuillotinePacker::add_free(PackedRect rect) {
  // With min_side_ at least 1 this also drops the empty leftovers of an exact fit, so allocate
  // need not test for them.
  if (rect.width < min_side_ || rect.height < min_side_) return;
  free_[size_class(rect.width, rect.height)].push_back(rect);
}

std::optional<PackedRect> GuillotinePacker::allocate(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) return std::nullopt;
  // Such a request fits only what was dropped; no leftover could hold it.
  if (width < min_side_ || height < min_side_) return std::nullopt;
  // Best area fit, starting with the class of the request; an exact fit ends
  // the search.
  const std::size_t start = size_class(width, height);
  std::size_t best_list = 0, best_index = 0;
  std::int64_t best_waste = std::numeric_limits<std::int64_t>::max();
  for (std::size_t list = start; list < free_.size() && best_waste != 0; ++list) {
    for (std::size_t i = 0; i < free_[list].size(); ++i) {
      const PackedRect& f = free_[list][i];
      if (f.width < width || f.height < height) continue;
      const std::int64_t waste =
          static_cast<std::int64_t>(f.width) * f.height - static_cast<std::int64_t>(width) * height;
      if (waste < best_waste) {
        best_waste = waste;
        best_list = list;
        best_index = i;
        if (waste == 0) break;
      }
    }
    // A fit in this class wins even if a higher class would waste less.
    if (best_waste != std::numeric_limits<std::int64_t>::max()) break;
  }
  if (best_waste == std::numeric_limits<std::int64_t>::max()) return std::nullopt;

  std::vector<PackedRect>& list = free_[best_list];
  // A copy, because the next lines overwrite the slot and add_free may grow this same list.
  const PackedRect f = list[best_index];
  list[best_index] = list.back();
  list.pop_back();

  // Split along the axis that leaves the larger piece whole.
  const std::int32_t right_w = f.width - width;
  const std::int32_t below_h = f.height - height;
  // A 10 × 20 request in a 64 × 64 rectangle leaves 54 to the right and 44 below, so the right
  // piece is 54 × 64 and the lower one 10 × 44.
  if (right_w > below_h) {
    add_free({f.x + width, f.y, right_w, f.height});
    add_free({f.x, f.y + height, width, below_h});
  } else {
    add_free({f.x, f.y + height, f.width, below_h});
    add_free({f.x + width, f.y, right_w, height});
  }
  return PackedRect{f.x, f.y, width, height};
}

}  // namespace window::bitmaps
