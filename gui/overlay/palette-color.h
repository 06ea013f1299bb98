#pragma once

// A configured user-interface colour (a palette index, a colour, or the
// default) as the cell colour that overlay text is drawn with.

#include <optional>

#include "cell/color-attribute.h"
#include "config/appearance/color-spec.h"

namespace gui::overlay {

inline std::optional<cell::ColorAttribute> cell_color(const std::optional<config::ColorSpec>& spec) {
  if (!spec) return std::nullopt;
  if (const auto* ansi = spec->ansi_color()) {
    return cell::ColorAttribute::palette(escape_parser::palette_index(*ansi));
  }
  if (const auto* rgba = spec->color()) {
    return cell::ColorAttribute::true_color_with_default_fallback(rgba->color);
  }
  return cell::ColorAttribute::default_color();
}

}  // namespace gui::overlay
