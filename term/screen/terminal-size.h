#pragma once

// The size of a terminal in cells and pixels. The multiplexer shares this
// record with every pane; it lives here until the multiplexer library exists.

#include <cstddef>
#include <cstdint>
#include <string>

namespace term {

struct TerminalSize {
  std::size_t rows = 24;
  std::size_t cols = 80;
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  std::uint32_t dpi = 0;

  // "TerminalSize { rows: 24, cols: 80, pixel_width: 0, pixel_height: 0, dpi: 0 }".
  std::string debug_string() const;

  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

}  // namespace term
