// Colour mapping and status-bar row shared by the overlays' line decoration.

#include "mux/overlay/overlay-lines.h"

#include <limits>

namespace mux::overlay {

// Turns optional configured colours into cell colours and finds the row for a status bar, without
// keeping state. A colour that is set but neither named nor fixed becomes the default colour,
// which differs from an unset option.
cell::ColorSpec overlay_color(const std::optional<config::ColorSpec>& option,
                              cell::PaletteIndex when_unset) {
  if (!option) return cell::ColorSpec::palette(when_unset);
  if (const auto* ansi = option->ansi_color()) {
    return cell::ColorSpec::palette(escape_parser::palette_index(*ansi));
  }
  if (const auto* rgba = option->color()) return cell::ColorSpec::true_color(rgba->color);
  return cell::ColorSpec::default_color();
}

StableRowIndex status_bar_row(StableRowIndex top, std::size_t viewport_rows) {
  constexpr StableRowIndex kMin = std::numeric_limits<StableRowIndex>::min();
  constexpr StableRowIndex kMax = std::numeric_limits<StableRowIndex>::max();
  StableRowIndex sum = kMax;
  if (viewport_rows <= static_cast<std::size_t>(kMax)) {
    const auto rows = static_cast<StableRowIndex>(viewport_rows);
    // Comparing with `kMax - rows` keeps the addition itself from overflowing. Top 98 with 5 rows
    // gives 103, so the result is 102.
    sum = top > kMax - rows ? kMax : top + rows;
  }
  return sum == kMin ? sum : sum - 1;
}

}  // namespace mux::overlay
