#pragma once

// The displayed size of an OSC 1337 inline image.

#include <cstdint>
#include <optional>

namespace term {

struct ItermImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ItermImageSize&, const ItermImageSize&) = default;
};

// The target size in pixels of an image_width x image_height picture, given
// the requested width and height in pixels (none for automatic). Without
// either, a picture larger than the terminal is fitted inside it.
ItermImageSize iterm_image_size(std::uint32_t image_width, std::uint32_t image_height,
                                std::optional<std::uint32_t> width,
                                std::optional<std::uint32_t> height, bool preserve_aspect_ratio,
                                std::uint64_t pixel_width, std::uint64_t pixel_height);

}  // namespace term
