#pragma once

// Guillotine packing of rectangles into a square area that only grows
// fuller: every placed rectangle is cut from a free rectangle and the rest of
// that free rectangle is split in two. Free rectangles are kept in three
// lists by size class (both sides under 32, a side of 256 or more, the rest)
// so that small requests look at small leftovers first.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace window::bitmaps {

struct PackedRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

class GuillotinePacker {
 public:
  // Requests are never narrower or lower than `min_side`, so leftovers below
  // it are not kept.
  GuillotinePacker(std::int32_t width, std::int32_t height, std::int32_t min_side = 1);

  // A rectangle of exactly this size, or none when no free rectangle holds it.
  std::optional<PackedRect> allocate(std::int32_t width, std::int32_t height);

 private:
  static std::size_t size_class(std::int32_t width, std::int32_t height);
  void add_free(PackedRect rect);

  std::int32_t min_side_;
  std::array<std::vector<PackedRect>, 3> free_;
};

}  // namespace window::bitmaps
