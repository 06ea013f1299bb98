/*
 * Turns the style of a tab or button into cell attributes by starting from default attributes and
 * overwriting six of them; the rest, such as reverse, keep their defaults.
 */
#include "config/appearance/tab-bar-colors.h"

namespace config {

cell::CellAttributes cell_attributes_from_style(const TabBarColor& style) {
  cell::CellAttributes attributes;
  attributes.set_intensity(style.intensity)
      .set_underline(style.underline)
      .set_italic(style.italic)
      .set_strikethrough(style.strikethrough)
      .set_foreground(cell::ColorAttribute::true_color_with_default_fallback(style.fg_color.color))
      .set_background(cell::ColorAttribute::true_color_with_default_fallback(style.bg_color.color));
  return attributes;
}

}  // namespace config
