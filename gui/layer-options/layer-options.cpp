/*
 * Copies settings from the configuration into the records that the font stack and the window layer
 * read, so neither record refers back to the Config passed in. Most fields are carried over one to
 * one; the exceptions are an optional flag set, two settings translated from config enums and the
 * frame style, which is built by frame_style_from. A new option has to be added to the matching
 * function here, or its record keeps the default.
 */
#include "gui/layer-options/layer-options.h"

#include "gui/layer-options/frame-style-options.h"

namespace gui::layer_options {

// Makes a new shared record on each call and never alters an earlier one, so holders of an old
// handle keep the values they had. `generation` is stored as the caller gives it.
font::loaded::FontConfigHandle font_stack_config_from(const config::Config& config,
                                                      std::uint64_t generation) {
  auto fonts = std::make_shared<font::loaded::FontStackConfig>();
  fonts->generation = generation;
  fonts->font = config.font;
  fonts->font_size = config.font_size;
  fonts->font_rules = config.font_rules;
  // Copied as configured, even when unset; the Roboto fallback is applied in frame_style_from and
  // does not show up here.
  fonts->window_frame_font = config.window_frame.font;
  fonts->window_frame_font_size = config.window_frame.font_size;
  fonts->command_palette_font = config.command_palette_font;
  fonts->command_palette_font_size = config.command_palette_font_size;
  fonts->char_select_font = config.char_select_font;
  fonts->char_select_font_size = config.char_select_font_size;
  fonts->pane_select_font = config.pane_select_font;
  fonts->pane_select_font_size = config.pane_select_font_size;
  fonts->use_cap_height_to_scale_fallback_fonts = config.use_cap_height_to_scale_fallback_fonts;
  fonts->warn_about_missing_glyphs = config.warn_about_missing_glyphs;
  fonts->sort_fallback_fonts_by_coverage = config.sort_fallback_fonts_by_coverage;
  fonts->search_font_dirs_for_fallback = config.search_font_dirs_for_fallback;
  fonts->bold_brightens_ansi_colors = config.bold_brightens_ansi_colors;
  fonts->display_pixel_geometry = config.display_pixel_geometry;
  auto& o = fonts->font_options;
  o.freetype_interpreter_version = config.freetype_interpreter_version;
  o.freetype_pcf_long_family_names = config.freetype_pcf_long_family_names;
  o.freetype_load_target = config.freetype_load_target;
  o.freetype_render_target = config.freetype_render_target;
  // Without configured flags the record keeps its own default, so unset stays distinct from an
  // explicit choice.
  if (config.freetype_load_flags) {
    o.freetype_load_flags = static_cast<std::int32_t>(config.freetype_load_flags->bits());
  }
  o.ignore_svg_fonts = config.ignore_svg_fonts;
  o.font_dirs = config.font_dirs;
  o.font_locator = config.font_locator;
  o.font_shaper = config.font_shaper;
  o.font_rasterizer = config.font_rasterizer;
  return fonts;
}

window::WindowConfig window_config_from(const config::Config& config) {
  window::WindowConfig w;
  w.enable_wayland = config.enable_wayland;
  w.enable_zwlr_output_manager = config.enable_zwlr_output_manager;
  w.dpi = config.dpi;
  w.dpi_by_screen = config.dpi_by_screen;
  w.max_fps = config.max_fps;
  w.window_decorations = config.window_decorations;
  // Reduces the front end choice to a yes or no: every selection other than Software gives false.
  w.software_rendering = config.front_end == config::FrontEndSelection::Software;
  w.use_ime = config.use_ime;
  // The two enums are separate types, so the value is mapped by hand; anything but System becomes
  // Builtin.
  w.ime_preedit_rendering = config.ime_preedit_rendering == config::ImePreeditRendering::System
                                ? window::ImePreeditRendering::System
                                : window::ImePreeditRendering::Builtin;
  w.xim_im_name = config.xim_im_name;
  w.xcursor_theme = config.xcursor_theme;
  w.xcursor_size = config.xcursor_size;
  w.wayland_window_background_blur = config.wayland_window_background_blur;
  w.kde_window_background_blur = config.kde_window_background_blur;
  // Takes the whole configuration because the title font may fall back to the general `font`
  // option.
  w.frame = frame_style_from(config);
  return w;
}

}  // namespace gui::layer_options
