#pragma once

// The metrics of one font at one size and dpi, in pixels: the terminal cell
// it implies, the descender and underline, the cap height when the face has
// one, and how the font is presented.

#include <optional>
#include <string>
#include <string_view>

#include "cell/unicode-width.h"

namespace font::shape {

struct FontMetrics {
  double cell_width = 0;
  double cell_height = 0;
  double descender = 0;
  double underline_thickness = 0;
  double underline_position = 0;
  std::optional<double> cap_height_ratio;
  std::optional<double> cap_height;
  // False when a fixed strike was selected instead of scaling the outlines.
  bool is_scaled = false;
  cell::Presentation presentation = cell::Presentation::Text;
  // Moves glyphs of a font drawn at another scale back onto the baseline.
  double force_y_adjust = 0;

  // "FontMetrics { cell_width: 8, cell_height: 16, ... }".
  std::string to_string() const;

  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// "Text" or "Emoji".
std::string_view to_string(cell::Presentation presentation);

}  // namespace font::shape
