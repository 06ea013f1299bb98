/*
 * Resamples a tightly packed RGBA buffer through stb_image_resize, whose implementation is
 * compiled into this source with static linkage. Bad sizes come back as errors before the library
 * is called, and a zero return from the library becomes an error too.
 */
#include "term/images/resize-rgba.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace term {

errors::Result<std::vector<std::uint8_t>> resize_rgba_catmull_rom(
    std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
    std::uint32_t new_width, std::uint32_t new_height) {
  if (width == 0 || height == 0 || new_width == 0 || new_height == 0) {
    return errors::failf("cannot resize {}x{} pixels to {}x{}", width, height, new_width,
                         new_height);
  }
  // The product is computed in size_t, so a large picture does not wrap at 32 bits.
  if (pixels.size() != std::size_t{width} * height * 4) {
    return errors::failf("invalid dimensions {}x{} for pixel data of length {}", width, height,
                         pixels.size());
  }
  // The library takes int sizes and strides. A row stride is width * 4, so widths are held to a
  // quarter of INT32_MAX while heights may use the full range.
  if (width > INT32_MAX / 4 || new_width > INT32_MAX / 4 || height > INT32_MAX ||
      new_height > INT32_MAX) {
    return errors::failf("image too large to resize: {}x{} to {}x{}", width, height, new_width,
                         new_height);
  }
  std::vector<std::uint8_t> out(std::size_t{new_width} * new_height * 4);
  // Four channels with alpha at index 3. Flags of 0 tell the library that alpha is not
  // premultiplied, so it weights colours by alpha while filtering and transparent pixels do not
  // bleed into their neighbours.
  const int ok = stbir_resize_uint8_generic(
      pixels.data(), static_cast<int>(width), static_cast<int>(height),
      static_cast<int>(width * 4), out.data(), static_cast<int>(new_width),
      static_cast<int>(new_height), static_cast<int>(new_width * 4), 4, 3, 0, STBIR_EDGE_CLAMP,
      STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
  if (!ok) return errors::fail("resizing the image failed");
  return out;
}

}  // namespace term
