#pragma once

// Reading one image out of an Xcursor file: the table of contents, the
// image chunk whose nominal size is nearest the size asked for (the earlier
// one on a tie), and its premultiplied ARGB pixels. Animated cursors give
// their first frame of that size. A file is checked before anything is
// allocated for its pixels: no image above 65535 pixels a side, and no more
// pixel bytes than the file holds.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "errors/error.h"

namespace window::x11 {

struct XcursorImage {
  std::uint32_t nominal_size = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t xhot = 0;
  std::uint32_t yhot = 0;
  // width × height × 4 bytes as stored: 32-bit little-endian ARGB.
  std::vector<std::uint8_t> pixels;
};

// Four bytes as an unsigned little-endian number; a short read is the error.
errors::Result<std::uint32_t> read_u32(std::FILE* file);

errors::Result<XcursorImage> read_xcursor(std::FILE* file, std::uint32_t target_size);

}  // namespace window::x11
