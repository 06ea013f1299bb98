#pragma once

// The configuration: one field per option, named as the option and declared
// in the order of the option table, so that a conversion reports the failing
// option that comes first. Built from the value tree of a configuration
// script with Config::from_dynamic; read-only once built.
//
// To add an option: declare the field here with its default as the member
// initialiser, in its place in the order, and add its row at the same place
// in the table in config.cpp (name, member, and any check, deprecation or
// conversion of its own).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/schema/default-hyperlink-rules.h"
#include "config/types/bell.h"
#include "config/types/dimension.h"
#include "config/types/easing.h"
#include "config/types/option-enums.h"
#include "config/types/window-padding.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "surface/hyperlink-rules/rule.h"

namespace config {

struct Config {
  double font_size = 12.0;
  double line_height = 1.0;
  double cell_width = 1.0;
  std::optional<Dimension> cursor_thickness;
  std::optional<Dimension> underline_thickness;
  std::optional<Dimension> underline_position;
  std::optional<Dimension> strikethrough_position;
  BoldBrightenMode bold_brightens_ansi_colors = BoldBrightenMode::BrightAndBold;
  std::size_t scrollback_lines = 3500;
  ExitBehavior exit_behavior = ExitBehavior::Close;
  ExitBehaviorMessaging exit_behavior_messaging = ExitBehaviorMessaging::Verbose;
  std::vector<std::uint32_t> clean_exit_codes;
  std::map<std::string, std::string> set_environment_variables;
  std::uint16_t initial_rows = 24;
  std::uint16_t initial_cols = 80;
  std::vector<surface::Rule> hyperlink_rules = default_hyperlink_rules();
  std::vector<std::string> mux_env_remove = {"SSH_AUTH_SOCK", "SSH_CLIENT", "SSH_CONNECTION"};
  Dimension min_scroll_bar_height = Dimension::cells(0.5);
  WindowPadding window_padding;
  WindowContentAlignment window_content_alignment;
  bool kde_window_background_blur = false;  // deprecated
  EasingFunction cursor_blink_ease_in;
  EasingFunction cursor_blink_ease_out;
  DefaultCursorStyle default_cursor_style = DefaultCursorStyle::SteadyBlock;
  EasingFunction text_blink_ease_in;
  EasingFunction text_blink_ease_out;
  EasingFunction text_blink_rapid_ease_in;
  EasingFunction text_blink_rapid_ease_out;
  ImePreeditRendering ime_preedit_rendering = ImePreeditRendering::Builtin;
  NotificationHandling notification_handling = NotificationHandling::AlwaysShow;
  bool show_update_window = false;  // deprecated
  WindowCloseConfirmation window_close_confirmation = WindowCloseConfirmation::AlwaysPrompt;
  VisualBell visual_bell;
  AudibleBell audible_bell = AudibleBell::SystemBeep;
  std::optional<NewlineCanon> canonicalize_pasted_newlines;
  DroppedFileQuoting quote_dropped_files = DroppedFileQuoting::SpacesOnly;

  // Option by option in table order: keys that name no option per the
  // unknown-field policy, absent options at their defaults, present ones
  // converted and checked; the first failure is the result.
  static std::expected<Config, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // An Object with every option.
  dynamic_value::Value to_dynamic() const;

  // What an empty table gives: every option at its default.
  static Config default_config();

  // The option names in table order.
  static std::span<const std::string_view> option_names();

  friend bool operator==(const Config&, const Config&) = default;
};

}  // namespace config
