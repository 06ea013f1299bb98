// Options 90 to 140: key and mouse bindings and key tables, the leader key,
// the launcher and quick select, composed keys and modifiers, the tab bar,
// the scroll bar, window-system switches, block glyphs, padding and
// alignment, and the window background.

#include "config/schema/option-families.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"
#include "input-types/dynamic-conversions.h"

namespace config {

namespace {

constexpr std::string_view kBackgroundBlurReason =
    "this option has been replaced with `wayland_window_background_blur` and will be removed "
    "in a future release";

// clang-format off
constexpr auto kKeysTabBarOptions = [] {
  using dynamic_value::field;
  using C = Config;
  return dynamic_value::record(
      "Config",
      field("keys", &C::keys),
      field("key_tables", &C::key_tables),
      field("bypass_mouse_reporting_modifiers", &C::bypass_mouse_reporting_modifiers),
      field("debug_key_events", &C::debug_key_events),
      field("normalize_output_to_unicode_nfc", &C::normalize_output_to_unicode_nfc),
      field("disable_default_key_bindings", &C::disable_default_key_bindings),
      field("leader", &C::leader),
      field("launcher_alphabet", &C::launcher_alphabet),
      field("disable_default_quick_select_patterns", &C::disable_default_quick_select_patterns),
      field("quick_select_patterns", &C::quick_select_patterns),
      field("quick_select_alphabet", &C::quick_select_alphabet),
      field("quick_select_remove_styling", &C::quick_select_remove_styling),
      field("mouse_bindings", &C::mouse_bindings),
      field("disable_default_mouse_bindings", &C::disable_default_mouse_bindings),
      field("daemon_options", &C::daemon_options),
      field("send_composed_key_when_left_alt_is_pressed", &C::send_composed_key_when_left_alt_is_pressed),
      field("send_composed_key_when_right_alt_is_pressed", &C::send_composed_key_when_right_alt_is_pressed),
      field("macos_forward_to_ime_modifier_mask", &C::macos_forward_to_ime_modifier_mask),
      field("treat_left_ctrlalt_as_altgr", &C::treat_left_ctrlalt_as_altgr),
      field("swap_backspace_and_delete", &C::swap_backspace_and_delete),
      field("enable_tab_bar", &C::enable_tab_bar),
      field("use_fancy_tab_bar", &C::use_fancy_tab_bar),
      field("tab_bar_at_bottom", &C::tab_bar_at_bottom),
      field("mouse_wheel_scrolls_tabs", &C::mouse_wheel_scrolls_tabs),
      field("show_tab_index_in_tab_bar", &C::show_tab_index_in_tab_bar),
      field("show_tabs_in_tab_bar", &C::show_tabs_in_tab_bar),
      field("show_new_tab_button_in_tab_bar", &C::show_new_tab_button_in_tab_bar),
      field("show_close_tab_button_in_tabs", &C::show_close_tab_button_in_tabs),
      field("tab_and_split_indices_are_zero_based", &C::tab_and_split_indices_are_zero_based),
      field("tab_max_width", &C::tab_max_width)
          .convert(&dynamic_value::usize_from_dynamic),
      field("hide_tab_bar_if_only_one_tab", &C::hide_tab_bar_if_only_one_tab),
      field("enable_scroll_bar", &C::enable_scroll_bar),
      field("min_scroll_bar_height", &C::min_scroll_bar_height),
      field("enable_wayland", &C::enable_wayland),
      field("enable_zwlr_output_manager", &C::enable_zwlr_output_manager),
      field("prefer_egl", &C::prefer_egl),
      field("custom_block_glyphs", &C::custom_block_glyphs),
      field("anti_alias_custom_block_glyphs", &C::anti_alias_custom_block_glyphs),
      field("window_padding", &C::window_padding),
      field("window_content_alignment", &C::window_content_alignment),
      field("window_background_image", &C::window_background_image),
      field("window_background_gradient", &C::window_background_gradient),
      field("window_background_image_hsb", &C::window_background_image_hsb),
      field("foreground_text_hsb", &C::foreground_text_hsb),
      field("background", &C::background),
      field("macos_window_background_blur", &C::macos_window_background_blur),
      field("kde_window_background_blur", &C::kde_window_background_blur)
          .deprecated(kBackgroundBlurReason),
      field("wayland_window_background_blur", &C::wayland_window_background_blur),
      field("win32_system_backdrop", &C::win32_system_backdrop),
      field("win32_acrylic_accent_color", &C::win32_acrylic_accent_color),
      field("window_background_opacity", &C::window_background_opacity));
}();
// clang-format on

static_assert(kKeysTabBarOptions.names.size() == 51);
static_assert(kKeysTabBarOptions.names.front() == "keys" &&
              kKeysTabBarOptions.names.back() == "window_background_opacity");
static_assert(dynamic_value::detail::names_are_unique(kKeysTabBarOptions.names),
              "an option is named twice");

}  // namespace

OptionFamily key_tab_bar_background_options() { return option_family_of<kKeysTabBarOptions>(); }

}  // namespace config
