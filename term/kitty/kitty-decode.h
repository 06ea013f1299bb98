#pragma once

// Turning the bytes of a kitty transmission into pixels: zlib inflation with
// an output cap, and PNG, RGB or RGBA data into one RGBA frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cell/image-data.h"
#include "errors/error.h"
#include "escape-parser/kitty/kitty-image.h"

namespace term::kitty {

// Inflated output as the bytes up to a last run of one repeated 4-byte
// pixel, and that run: a transfer that inflates to one colour costs the
// inflating only.
struct InflatedBytes {
  std::vector<std::uint8_t> bytes;
  cell::Pixel run_pixel{};
  std::size_t run_bytes = 0;  // a multiple of 4, starting at a multiple of 4

  std::size_t size() const { return bytes.size() + run_bytes; }
  std::vector<std::uint8_t> whole() &&;
  // The pixels of a width x height RGBA picture, compact; nullopt when the
  // size does not match.
  std::optional<cell::LazyRgba8> as_pixels(std::uint32_t width, std::uint32_t height) &&;
};

// Inflates a zlib stream; more than `limit` bytes of output fail with
// "inflated data exceeds {limit} bytes".
errors::Result<InflatedBytes> inflate_runs(std::span<const std::uint8_t> data, std::size_t limit);
errors::Result<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> data,
                                                  std::size_t limit);

// The most that inflation may produce for a transmission of this format and size.
std::size_t inflate_limit(std::optional<escape_parser::KittyImageFormat> format,
                          std::optional<std::uint32_t> width, std::optional<std::uint32_t> height);

// Fails when width x height x 4 exceeds the per-image limit or is 0.
errors::Result<void> check_image_size(std::uint32_t width, std::uint32_t height);

// PNG, RGB or RGBA (absent format) bytes into a single RGBA frame.
errors::Result<cell::ImageDataType> decode_pixels(
    std::optional<escape_parser::KittyImageFormat> format, std::optional<std::uint32_t> width,
    std::optional<std::uint32_t> height, std::vector<std::uint8_t> data);

// "400.00 MB": decimal units, for log and error texts.
std::string human_size(std::uint64_t bytes);

}  // namespace term::kitty
