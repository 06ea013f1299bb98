#pragma once

#include <optional>

namespace font::raster {

// The outcome of setting a size: the cell it implies, in pixels.
struct SelectedFontSize {
  std::optional<double> cap_height;
  std::optional<double> cap_height_ratio;  // cap_height / height
  double width = 0;
  double height = 0;
  // Scaled with FT_Set_Char_Size; false when a fixed strike was selected.
  bool is_scaled = false;

  friend bool operator==(const SelectedFontSize&, const SelectedFontSize&) = default;
};

}  // namespace font::raster
