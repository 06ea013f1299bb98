#pragma once

// The size of a terminal, laid out like the system's window-size record so
// that it is handed to TIOCSWINSZ unchanged.

#include <cstdint>

namespace pty {

struct PtySize {
  std::uint16_t rows = 24;
  std::uint16_t cols = 80;
  std::uint16_t pixel_width = 0;
  std::uint16_t pixel_height = 0;

  friend bool operator==(const PtySize&, const PtySize&) = default;
};

}  // namespace pty
