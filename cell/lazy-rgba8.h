#pragma once

// A still RGBA picture kept compact until something reads its pixels: the
// rows that were given, and one pixel repeated over every row after them (a
// declared sixel canvas a program painted only the top of, or an inflated
// transfer that ends in one colour). `ImageData` holds one and makes it whole
// when its payload is first read; its SHA-256 is that of the whole pixels,
// streamed from the compact form.
//
// Also the content key: a seeded 128-bit digest with the sides, computed at
// memory speed, under which the process's own caches (the terminal's shared
// images, the renderer's sprites, the shape cache) find pictures. It is not
// the SHA-256 identity; equal keys are taken as equal content only where
// the bytes are also compared (the terminal) or by the key's strength (the
// renderer: the seed is random per process, so collisions cannot be made).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace cell {

using ImageHash = std::array<std::uint8_t, 32>;
using Pixel = std::array<std::uint8_t, 4>;

struct LazyRgba8 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> head;  // whole rows, top to bottom
  Pixel fill{};                    // every pixel of the rows after `head`

  std::size_t row_bytes() const { return std::size_t{width} * 4; }
  std::size_t head_rows() const { return width == 0 ? 0 : head.size() / row_bytes(); }
  std::size_t byte_len() const { return row_bytes() * height; }
  // The whole picture, rows top to bottom.
  std::vector<std::uint8_t> pixels() const;
  ImageHash sha256() const;
  ImageHash content_key() const;
  // Whether `pixels` (width * height * 4 bytes) show the same picture.
  bool same_pixels(std::span<const std::uint8_t> pixels) const;
  friend bool operator==(const LazyRgba8&, const LazyRgba8&) = default;
};

// Fills `out` with copies of `pixel` at memory speed.
void fill_pixels(std::span<std::uint8_t> out, const Pixel& pixel);

// The content key of raw bytes of a payload of the given kind (the
// `ImageDataType` index) and sides.
ImageHash content_key_of_bytes(std::span<const std::uint8_t> bytes, std::uint8_t kind,
                               std::uint32_t width, std::uint32_t height);

}  // namespace cell
