#pragma once

// The terminal's full palette: 256 indexed colours and nine named colours.
// Plain data: copies are independent and compare colour by colour.

#include <array>
#include <string>

#include "color/srgba.h"

namespace term {

struct ColorPalette {
  std::array<color::SrgbaTuple, 256> colors{};
  color::SrgbaTuple foreground;
  color::SrgbaTuple background;
  color::SrgbaTuple cursor_fg;
  color::SrgbaTuple cursor_bg;
  color::SrgbaTuple cursor_border;
  color::SrgbaTuple selection_fg;
  color::SrgbaTuple selection_bg;
  color::SrgbaTuple scrollbar_thumb;
  color::SrgbaTuple split;

  // A copy of the built-in palette, built once per process.
  static ColorPalette default_palette();

  // Exact float comparison of every component (a NaN never compares equal).
  friend bool operator==(const ColorPalette&, const ColorPalette&) = default;

  // The 256 indexed colours print as "[suppressed]"; the named ones in full.
  std::string debug_string() const;
};

}  // namespace term
