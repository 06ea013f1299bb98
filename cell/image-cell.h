#pragma once

// One placement of an image rectangle on one cell.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cell/image-data.h"

namespace cell {

// A point in an image as a fraction of its width and height. Never NaN, so
// the type is totally ordered and hashable.
class TextureCoordinate {
 public:
  // A NaN coordinate is a caller's error and ends the process.
  TextureCoordinate(float x, float y);

  float x() const { return x_; }
  float y() const { return y_; }

  friend bool operator==(const TextureCoordinate&, const TextureCoordinate&) = default;
  friend std::partial_ordering operator<=>(const TextureCoordinate&,
                                           const TextureCoordinate&) = default;

  // "TextureCoordinate { x: 0.5, y: 1.0 }".
  std::string debug_string() const;

 private:
  float x_;
  float y_;
};

struct ImageCell {
  TextureCoordinate top_left;
  TextureCoordinate bottom_right;
  SharedImageData data;
  std::int32_t z_index = 0;
  std::uint16_t padding_left = 0;
  std::uint16_t padding_top = 0;
  std::uint16_t padding_right = 0;
  std::uint16_t padding_bottom = 0;
  std::optional<std::uint32_t> image_id;
  std::optional<std::uint32_t> placement_id;

  // All fields equal; the images compare by hash.
  friend bool operator==(const ImageCell& a, const ImageCell& b);
};

}  // namespace cell

template <>
struct std::hash<cell::TextureCoordinate> {
  std::size_t operator()(const cell::TextureCoordinate& c) const noexcept {
    // +0.0 and -0.0 compare equal, so they must hash alike.
    const float x = c.x() == 0.0f ? 0.0f : c.x();
    const float y = c.y() == 0.0f ? 0.0f : c.y();
    return std::hash<float>{}(x) * 31 + std::hash<float>{}(y);
  }
};
