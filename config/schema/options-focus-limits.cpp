// Options 191 to 220: focus on clicks and pointer movement, the frame rate
// and the renderer's cache sizes, the bells, Unicode widths, two
// permissions, the default domains and workspace, the pointer theme, the
// key map preference, dropped files, key caps and the resource limits.

#include "config/schema/option-families.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"
#include "input-types/dynamic-conversions.h"

namespace config {

namespace {

// clang-format off
constexpr auto kFocusLimitsOptions = [] {
  using dynamic_value::field;
  using C = Config;
  return dynamic_value::record(
      "Config",
      field("use_cap_height_to_scale_fallback_fonts", &C::use_cap_height_to_scale_fallback_fonts),
      field("swallow_mouse_click_on_pane_focus", &C::swallow_mouse_click_on_pane_focus),
      field("swallow_mouse_click_on_window_focus", &C::swallow_mouse_click_on_window_focus),
      field("pane_focus_follows_mouse", &C::pane_focus_follows_mouse),
      field("unzoom_on_switch_pane", &C::unzoom_on_switch_pane),
      field("max_fps", &C::max_fps),
      field("shape_cache_size", &C::shape_cache_size)
          .convert(&dynamic_value::usize_from_dynamic),
      field("line_state_cache_size", &C::line_state_cache_size)
          .convert(&dynamic_value::usize_from_dynamic),
      field("line_quad_cache_size", &C::line_quad_cache_size)
          .convert(&dynamic_value::usize_from_dynamic),
      field("line_to_ele_shape_cache_size", &C::line_to_ele_shape_cache_size)
          .convert(&dynamic_value::usize_from_dynamic),
      field("glyph_cache_image_cache_size", &C::glyph_cache_image_cache_size)
          .convert(&dynamic_value::usize_from_dynamic),
      field("visual_bell", &C::visual_bell),
      field("audible_bell", &C::audible_bell),
      field("canonicalize_pasted_newlines", &C::canonicalize_pasted_newlines),
      field("unicode_version", &C::unicode_version),
      field("treat_east_asian_ambiguous_width_as_wide", &C::treat_east_asian_ambiguous_width_as_wide),
      field("cell_widths", &C::cell_widths),
      field("allow_download_protocols", &C::allow_download_protocols),
      field("allow_win32_input_mode", &C::allow_win32_input_mode),
      field("default_domain", &C::default_domain),
      field("default_mux_server_domain", &C::default_mux_server_domain),
      field("default_workspace", &C::default_workspace),
      field("xcursor_theme", &C::xcursor_theme),
      field("xcursor_size", &C::xcursor_size),
      field("key_map_preference", &C::key_map_preference),
      field("quote_dropped_files", &C::quote_dropped_files),
      field("ui_key_cap_rendering", &C::ui_key_cap_rendering),
      field("palette_max_key_assigments_for_action", &C::palette_max_key_assigments_for_action)
          .convert(&dynamic_value::usize_from_dynamic),
      field("ulimit_nofile", &C::ulimit_nofile),
      field("ulimit_nproc", &C::ulimit_nproc));
}();
// clang-format on

static_assert(kFocusLimitsOptions.names.size() == 30);
static_assert(kFocusLimitsOptions.names.front() == "use_cap_height_to_scale_fallback_fonts" &&
              kFocusLimitsOptions.names.back() == "ulimit_nproc");
static_assert(dynamic_value::detail::names_are_unique(kFocusLimitsOptions.names),
              "an option is named twice");

}  // namespace

OptionFamily focus_cache_limit_options() { return option_family_of<kFocusLimitsOptions>(); }

}  // namespace config
