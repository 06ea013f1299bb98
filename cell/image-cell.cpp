/*
 * Refuses NaN texture coordinates as they are made, and compares image cells by value.
 */
#include "cell/image-cell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "color/srgba.h"

namespace cell {

TextureCoordinate::TextureCoordinate(float x, float y) : x_(x), y_(y) {
  // Checked in every build, unlike an assert: a NaN is unequal to itself and would break equality
  // and hashing.
  if (std::isnan(x) || std::isnan(y)) {
    std::fprintf(stderr, "TextureCoordinate: NaN coordinate\n");
    std::abort();
  }
}

std::string TextureCoordinate::debug_string() const {
  return fmt::format("TextureCoordinate {{ x: {}, y: {} }}", color::format_float_debug(x_),
                     color::format_float_debug(y_));
}

bool operator==(const ImageCell& a, const ImageCell& b) {
  // One shared pointer, or two nulls, settles it without comparing the images; the null checks
  // guard the dereference when just one side has an image.
  const bool same_image =
      a.data == b.data || (a.data != nullptr && b.data != nullptr && *a.data == *b.data);
  return a.top_left == b.top_left && a.bottom_right == b.bottom_right && same_image &&
         a.z_index == b.z_index && a.padding_left == b.padding_left &&
         a.padding_top == b.padding_top && a.padding_right == b.padding_right &&
         a.padding_bottom == b.padding_bottom && a.image_id == b.image_id &&
         a.placement_id == b.placement_id;
}

}  // namespace cell
