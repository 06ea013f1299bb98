#pragma once

// The options a screen reads, as a plain value: the terminal builds it from
// its configuration and hands a new one over when that changes.

#include <cstddef>

namespace term {

struct ScreenOptions {
  // Lines of scrollback kept by a screen that allows scrollback.
  std::size_t scrollback_lines = 3500;

  friend bool operator==(const ScreenOptions&, const ScreenOptions&) = default;
};

}  // namespace term
