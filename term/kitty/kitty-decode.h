#pragma once

// Turning the bytes of a kitty transmission into pixels: the inflation
// limits (the inflating itself is kitty-inflate.h), and PNG, RGB or RGBA
// data into one RGBA frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cell/image-data.h"
#include "errors/error.h"
#include "escape-parser/kitty/kitty-image.h"
#include "term/kitty/kitty-inflate.h"

namespace term::kitty {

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
