#pragma once

// Xcursor files made by the tests: a table of contents and image chunks of
// chosen nominal sizes, each image a square of that size filled with one
// colour, so that the image a reader picks tells its size.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace window::x11 {

struct XcursorEntry {
  std::uint32_t type = 0xFFFD0002;  // an image; 0xFFFE0001 is a comment
  std::uint32_t nominal_size = 24;
  // The image's sides; 0: the nominal size.
  std::uint32_t width = 0, height = 0;
  // Pixel bytes written; none: width × height × 4.
  std::optional<std::uint32_t> pixel_bytes;
};

inline XcursorEntry image_entry(std::uint32_t nominal_size, std::uint32_t width = 0,
                                std::uint32_t height = 0,
                                std::optional<std::uint32_t> pixel_bytes = std::nullopt) {
  XcursorEntry e;
  e.nominal_size = nominal_size;
  e.width = width;
  e.height = height;
  e.pixel_bytes = pixel_bytes;
  return e;
}
inline XcursorEntry comment_entry() {
  XcursorEntry e;
  e.type = 0xFFFE0001;
  return e;
}

inline void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string xcursor_file(const std::vector<XcursorEntry>& entries) {
  std::string out;
  put_u32(out, 0x72756358);
  put_u32(out, 16);
  put_u32(out, 0x10000);
  put_u32(out, static_cast<std::uint32_t>(entries.size()));
  std::string chunks;
  const std::uint32_t first_chunk = 16 + 12 * static_cast<std::uint32_t>(entries.size());
  for (const XcursorEntry& e : entries) {
    put_u32(out, e.type);
    put_u32(out, e.nominal_size);
    put_u32(out, first_chunk + static_cast<std::uint32_t>(chunks.size()));
    const std::uint32_t w = e.width != 0 ? e.width : e.nominal_size;
    const std::uint32_t h = e.height != 0 ? e.height : e.nominal_size;
    put_u32(chunks, 36);
    put_u32(chunks, e.type);
    put_u32(chunks, e.nominal_size);
    put_u32(chunks, 1);
    if (e.type != 0xFFFD0002) {
      put_u32(chunks, 0);  // an empty comment
      continue;
    }
    put_u32(chunks, w);
    put_u32(chunks, h);
    put_u32(chunks, 1);  // hot spot
    put_u32(chunks, 1);
    put_u32(chunks, 0);  // delay
    const std::uint64_t bytes = e.pixel_bytes ? *e.pixel_bytes : std::uint64_t{w} * h * 4;
    for (std::uint64_t i = 0; i < bytes / 4; ++i) put_u32(chunks, 0xFF000000u | e.nominal_size);
  }
  return out + chunks;
}

}  // namespace window::x11
