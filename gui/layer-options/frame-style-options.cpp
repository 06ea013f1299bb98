/*
 * Translates the window_frame section of the configuration into the window layer's frame style.
 * Colours are copied component by component, and the title font comes either wholly from the
 * frame's own font or from a built-in choice backed by the general font option.
 */
#include "gui/layer-options/frame-style-options.h"

namespace gui::layer_options {

namespace {

window::FrameColor color_of(const config::RgbaColor& c) {
  return {c.color.r, c.color.g, c.color.b, c.color.a};
}

}  // namespace

window::WindowFrameStyle frame_style_from(const config::Config& config) {
  const config::WindowFrameConfig& f = config.window_frame;
  window::WindowFrameStyle style;
  style.inactive_titlebar_bg = color_of(f.inactive_titlebar_bg);
  style.active_titlebar_bg = color_of(f.active_titlebar_bg);
  style.inactive_titlebar_fg = color_of(f.inactive_titlebar_fg);
  style.active_titlebar_fg = color_of(f.active_titlebar_fg);
  style.inactive_titlebar_border_bottom = color_of(f.inactive_titlebar_border_bottom);
  style.active_titlebar_border_bottom = color_of(f.active_titlebar_border_bottom);
  style.button_fg = color_of(f.button_fg);
  style.button_bg = color_of(f.button_bg);
  style.button_hover_fg = color_of(f.button_hover_fg);
  style.button_hover_bg = color_of(f.button_hover_bg);
  // Drops any families a default-constructed style may carry, so that only those pushed below
  // remain.
  style.font_families.clear();
  // A frame font with an empty list counts as unset, which also keeps the front() calls below
  // valid.
  if (f.font && !f.font->font.empty()) {
    for (const auto& a : f.font->font) style.font_families.push_back(a.family);
    // The first entry alone decides weight and slant for the whole family list; any style but
    // Normal counts as italic.
    style.font_weight = f.font->font.front().weight.value();
    style.font_italic = f.font->font.front().style != config::FontStyle::Normal;
  } else {
    style.font_families.push_back("Roboto");
    for (const auto& a : config.font.font) style.font_families.push_back(a.family);
    style.font_weight = config::FontWeight::kBold.value();
  }
  style.font_size_points = f.font_size.value_or(12.0);
  return style;
}

}  // namespace gui::layer_options
