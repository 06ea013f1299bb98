#include "config/schema/config.h"

#include <cstdio>
#include <cstdlib>

#include "config/schema/checks.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"

namespace config {

namespace {

constexpr std::string_view kBackgroundBlurReason =
    "this option has been replaced with `wayland_window_background_blur` and will be removed "
    "in a future release";
constexpr std::string_view kUpdateWindowReason =
    "this option no longer does anything and will be removed in a future release";

// One row per option, in the order of the fields of Config.
// clang-format off
constexpr auto kOptions = [] {
  using dynamic_value::field;
  return dynamic_value::record(
      "Config",
      field("font_size", &Config::font_size),
      field("line_height", &Config::line_height).check(&positive_float),
      field("cell_width", &Config::cell_width),
      field("cursor_thickness", &Config::cursor_thickness),
      field("underline_thickness", &Config::underline_thickness),
      field("underline_position", &Config::underline_position),
      field("strikethrough_position", &Config::strikethrough_position),
      field("bold_brightens_ansi_colors", &Config::bold_brightens_ansi_colors),
      field("scrollback_lines", &Config::scrollback_lines)
          .convert(&dynamic_value::usize_from_dynamic)
          .check(&scrollback_limit),
      field("exit_behavior", &Config::exit_behavior),
      field("exit_behavior_messaging", &Config::exit_behavior_messaging),
      field("clean_exit_codes", &Config::clean_exit_codes),
      field("set_environment_variables", &Config::set_environment_variables),
      field("initial_rows", &Config::initial_rows).check(&non_zero_size),
      field("initial_cols", &Config::initial_cols).check(&non_zero_size),
      field("hyperlink_rules", &Config::hyperlink_rules),
      field("mux_env_remove", &Config::mux_env_remove),
      field("min_scroll_bar_height", &Config::min_scroll_bar_height),
      field("window_padding", &Config::window_padding),
      field("window_content_alignment", &Config::window_content_alignment),
      field("kde_window_background_blur", &Config::kde_window_background_blur)
          .deprecated(kBackgroundBlurReason),
      field("cursor_blink_ease_in", &Config::cursor_blink_ease_in),
      field("cursor_blink_ease_out", &Config::cursor_blink_ease_out),
      field("default_cursor_style", &Config::default_cursor_style),
      field("text_blink_ease_in", &Config::text_blink_ease_in),
      field("text_blink_ease_out", &Config::text_blink_ease_out),
      field("text_blink_rapid_ease_in", &Config::text_blink_rapid_ease_in),
      field("text_blink_rapid_ease_out", &Config::text_blink_rapid_ease_out),
      field("ime_preedit_rendering", &Config::ime_preedit_rendering),
      field("notification_handling", &Config::notification_handling),
      field("show_update_window", &Config::show_update_window)
          .deprecated(kUpdateWindowReason),
      field("window_close_confirmation", &Config::window_close_confirmation),
      field("visual_bell", &Config::visual_bell),
      field("audible_bell", &Config::audible_bell),
      field("canonicalize_pasted_newlines", &Config::canonicalize_pasted_newlines),
      field("quote_dropped_files", &Config::quote_dropped_files));
}();
// clang-format on

static_assert(dynamic_value::detail::names_are_unique(kOptions.names), "an option is named twice");

}  // namespace

std::expected<Config, dynamic_value::Error> Config::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  return dynamic_value::read_record(kOptions, value, options);
}

dynamic_value::Value Config::to_dynamic() const {
  return dynamic_value::write_record(kOptions, *this);
}

Config Config::default_config() {
  const dynamic_value::ConversionOptions options{dynamic_value::FieldPolicy::Warn,
                                                 dynamic_value::FieldPolicy::Warn};
  auto config = from_dynamic(dynamic_value::Value(dynamic_value::Object{}), options);
  if (!config) {
    // Defaults are never checked and every option has one: a failure here is
    // a defect of the option table.
    std::fprintf(stderr, "fatal: the default configuration does not convert: %s\n",
                 config.error().to_string().c_str());
    std::abort();
  }
  return std::move(*config);
}

std::span<const std::string_view> Config::option_names() { return kOptions.names; }

}  // namespace config
