/*
 * Fills the gaps in a configured colour set with built-in entries, each decided on its own, so a
 * partly configured bar keeps the defaults for the rest. The result holds plain values, and its
 * readers need no fallback of their own.
 */
#include "gui/tab-bar/tab-bar-colors.h"

namespace gui::tab_bar {

namespace {

// Splits a 0xRRGGBB value into components from 0 to 1 with full alpha: each byte of 0x333333 is
// 51, and 51 / 255 gives 0.2.
color::SrgbaTuple rgb(unsigned hex) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          1.0f};
}

config::TabBarColor style(unsigned bg, unsigned fg, bool italic = false) {
  config::TabBarColor c;
  c.bg_color.color = rgb(bg);
  c.fg_color.color = rgb(fg);
  c.italic = italic;
  return c;
}

}  // namespace

ResolvedTabBarColors ResolvedTabBarColors::from(const std::optional<config::TabBarColors>& colors) {
  // Used when no set is given; it must outlive c, which may refer to it.
  const config::TabBarColors none;
  const config::TabBarColors& c = colors ? *colors : none;
  ResolvedTabBarColors out;
  out.active_tab = c.active_tab.value_or(style(0x000000, 0xc0c0c0));
  out.inactive_tab = c.inactive_tab.value_or(style(0x333333, 0x808080));
  out.inactive_tab_hover = c.inactive_tab_hover.value_or(style(0x1f1f1f, 0x909090, true));
  out.new_tab = c.new_tab.value_or(style(0x333333, 0x808080));
  out.new_tab_hover = c.new_tab_hover.value_or(style(0x1f1f1f, 0x909090, true));
  out.background = c.background ? c.background->color : rgb(0x333333);
  out.inactive_tab_edge = c.inactive_tab_edge ? c.inactive_tab_edge->color : rgb(0x575757);
  return out;
}

cell::Cell ResolvedTabBarColors::bar_cell() const {
  cell::CellAttributes attrs;
  attrs.set_background(cell::ColorAttribute::true_color_with_default_fallback(background));
  return cell::Cell::new_grapheme(" ", attrs);
}

}  // namespace gui::tab_bar
