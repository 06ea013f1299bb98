// Options 141 to 190: inactive panes and text backgrounds, blinking and its
// easing, contrast, the cursor style, input handling, notifications, the
// launcher menu, reloading, the update check, closing and resizing windows,
// word selection, the ENQ answer, bidirectional text and font fallback.

#include "bidi/paragraph-direction-dynamic.h"
#include "config/schema/option-families.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"

namespace config {

namespace {

constexpr std::string_view kUpdateWindowReason =
    "this option no longer does anything and will be removed in a future release";

// clang-format off
constexpr auto kAnimationSelectionOptions = [] {
  using dynamic_value::field;
  using C = Config;
  return dynamic_value::record(
      "Config",
      field("inactive_pane_hsb", &C::inactive_pane_hsb),
      field("text_background_opacity", &C::text_background_opacity),
      field("cursor_blink_rate", &C::cursor_blink_rate),
      field("cursor_blink_ease_in", &C::cursor_blink_ease_in),
      field("cursor_blink_ease_out", &C::cursor_blink_ease_out),
      field("animation_fps", &C::animation_fps),
      field("text_min_contrast_ratio", &C::text_min_contrast_ratio),
      field("force_reverse_video_cursor", &C::force_reverse_video_cursor),
      field("reverse_video_cursor_min_contrast", &C::reverse_video_cursor_min_contrast),
      field("default_cursor_style", &C::default_cursor_style),
      field("text_blink_rate", &C::text_blink_rate),
      field("text_blink_ease_in", &C::text_blink_ease_in),
      field("text_blink_ease_out", &C::text_blink_ease_out),
      field("text_blink_rate_rapid", &C::text_blink_rate_rapid),
      field("text_blink_rapid_ease_in", &C::text_blink_rapid_ease_in),
      field("text_blink_rapid_ease_out", &C::text_blink_rapid_ease_out),
      field("hide_mouse_cursor_when_typing", &C::hide_mouse_cursor_when_typing),
      field("periodic_stat_logging", &C::periodic_stat_logging),
      field("scroll_to_bottom_on_input", &C::scroll_to_bottom_on_input),
      field("use_ime", &C::use_ime),
      field("xim_im_name", &C::xim_im_name),
      field("ime_preedit_rendering", &C::ime_preedit_rendering),
      field("notification_handling", &C::notification_handling),
      field("use_dead_keys", &C::use_dead_keys),
      field("launch_menu", &C::launch_menu),
      field("use_box_model_render", &C::use_box_model_render),
      field("automatically_reload_config", &C::automatically_reload_config),
      field("check_for_updates", &C::check_for_updates),
      field("show_update_window", &C::show_update_window)
          .deprecated(kUpdateWindowReason),
      field("check_for_updates_interval_seconds", &C::check_for_updates_interval_seconds),
      field("enable_csi_u_key_encoding", &C::enable_csi_u_key_encoding),
      field("window_close_confirmation", &C::window_close_confirmation),
      field("native_macos_fullscreen_mode", &C::native_macos_fullscreen_mode),
      field("macos_fullscreen_extend_behind_notch", &C::macos_fullscreen_extend_behind_notch),
      field("selection_word_boundary", &C::selection_word_boundary),
      field("enq_answerback", &C::enq_answerback),
      field("adjust_window_size_when_changing_font_size", &C::adjust_window_size_when_changing_font_size),
      field("tiling_desktop_environments", &C::tiling_desktop_environments),
      field("use_resize_increments", &C::use_resize_increments),
      field("alternate_buffer_wheel_scroll_speed", &C::alternate_buffer_wheel_scroll_speed),
      field("status_update_interval", &C::status_update_interval),
      field("experimental_pixel_positioning", &C::experimental_pixel_positioning),
      field("ignore_svg_fonts", &C::ignore_svg_fonts),
      field("bidi_enabled", &C::bidi_enabled),
      field("bidi_direction", &C::bidi_direction),
      field("skip_close_confirmation_for_processes_named", &C::skip_close_confirmation_for_processes_named),
      field("quit_when_all_windows_are_closed", &C::quit_when_all_windows_are_closed),
      field("warn_about_missing_glyphs", &C::warn_about_missing_glyphs),
      field("sort_fallback_fonts_by_coverage", &C::sort_fallback_fonts_by_coverage),
      field("search_font_dirs_for_fallback", &C::search_font_dirs_for_fallback));
}();
// clang-format on

static_assert(kAnimationSelectionOptions.names.size() == 50);
static_assert(kAnimationSelectionOptions.names.front() == "inactive_pane_hsb" &&
              kAnimationSelectionOptions.names.back() == "search_font_dirs_for_fallback");
static_assert(dynamic_value::detail::names_are_unique(kAnimationSelectionOptions.names),
              "an option is named twice");

}  // namespace

OptionFamily animation_input_selection_options() {
  return option_family_of<kAnimationSelectionOptions>();
}

}  // namespace config
