#pragma once

// The configuration: one field per option, named as the option and declared
// in the order of the option table, so that a conversion reports the failing
// option that comes first. Built from the value tree of a configuration
// script with Config::from_dynamic; read-only once built.
//
// The option table is split by families into five files (options-*.cpp),
// each one table in field order; the families follow each other in the
// order of the fields below.
//
// To add an option: declare the field here with its default as the member
// initialiser, in its place in the order, and add its row at the same place
// in its family's table (name, member, and any check, deprecation or
// conversion of its own).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bidi/paragraph-direction.h"
#include "config/actions/spawn-command.h"
#include "config/appearance/font-enums.h"
#include "config/appearance/freetype-load-flags.h"
#include "config/appearance/palette.h"
#include "config/appearance/rgba-color.h"
#include "config/appearance/text-style.h"
#include "config/appearance/window-frame.h"
#include "config/background/background.h"
#include "config/background/gradient.h"
#include "config/domains/daemon-options.h"
#include "config/domains/exec-domain.h"
#include "config/domains/serial-domain.h"
#include "config/domains/ssh-domain.h"
#include "config/domains/tls-domain.h"
#include "config/domains/unix-domain.h"
#include "config/frontend/front-end.h"
#include "config/keys/binding-tables.h"
#include "config/keys/configured-key-code.h"
#include "config/keys/key-binding.h"
#include "config/keys/mouse-binding.h"
#include "config/schema/default-hyperlink-rules.h"
#include "config/types/bell.h"
#include "config/types/cell-width.h"
#include "config/types/dimension.h"
#include "config/types/easing.h"
#include "config/types/option-enums.h"
#include "config/types/window-padding.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "input-types/modifiers.h"
#include "input-types/window-decoration.h"
#include "surface/hyperlink-rules/rule.h"

namespace config {

// The characters that end a word when a double click selects one.
inline constexpr std::string_view kDefaultSelectionWordBoundary = " \t\n{[}]()\"'`";

struct Config {
  // Fonts, metrics, decorations and colours.
  double font_size = 12.0;
  double line_height = 1.0;
  double cell_width = 1.0;
  std::optional<Dimension> cursor_thickness;
  std::optional<Dimension> underline_thickness;
  std::optional<Dimension> underline_position;
  std::optional<Dimension> strikethrough_position;
  AllowSquareGlyphOverflow allow_square_glyphs_to_overflow_width =
      AllowSquareGlyphOverflow::WhenFollowedBySpace;
  input_types::WindowDecorationFlags window_decorations =
      input_types::WindowDecorationFlags::TITLE | input_types::WindowDecorationFlags::RESIZE;
  std::vector<input_types::IntegratedTitleButton> integrated_title_buttons = {
      input_types::IntegratedTitleButton::Hide, input_types::IntegratedTitleButton::Maximize,
      input_types::IntegratedTitleButton::Close};
  bool log_unknown_escape_sequences = false;
  input_types::IntegratedTitleButtonAlignment integrated_title_button_alignment =
      input_types::IntegratedTitleButtonAlignment::Right;
  input_types::IntegratedTitleButtonStyle integrated_title_button_style =
      input_types::IntegratedTitleButtonStyle::Windows;
  IntegratedTitleButtonColor integrated_title_button_color;
  std::vector<std::filesystem::path> font_dirs;
  std::vector<std::filesystem::path> color_scheme_dirs;
  std::optional<double> dpi;
  std::map<std::string, double> dpi_by_screen;
  TextStyle font = TextStyle::default_style();
  std::vector<StyleRule> font_rules;
  BoldBrightenMode bold_brightens_ansi_colors = BoldBrightenMode::BrightAndBold;
  std::optional<Palette> colors;
  bool switch_to_last_active_tab_when_closing_tab = false;
  bool prefer_to_spawn_tabs = false;
  WindowFrameConfig window_frame;
  std::optional<TextStyle> char_select_font;
  double char_select_font_size = 18.0;
  RgbaColor char_select_fg_color{{0.75f, 0.75f, 0.75f, 1.0f}};
  RgbaColor char_select_bg_color{{0.2f, 0.2f, 0.2f, 1.0f}};
  std::optional<TextStyle> command_palette_font;
  double command_palette_font_size = 14.0;
  double command_palette_line_height = 1.0;
  std::optional<std::size_t> command_palette_rows;
  RgbaColor command_palette_fg_color{{0.75f, 0.75f, 0.75f, 1.0f}};
  RgbaColor command_palette_bg_color{{0.2f, 0.2f, 0.2f, 1.0f}};
  std::optional<TextStyle> pane_select_font;
  double pane_select_font_size = 36.0;
  RgbaColor pane_select_fg_color{{0.75f, 0.75f, 0.75f, 1.0f}};
  RgbaColor pane_select_bg_color{{0.0f, 0.0f, 0.0f, 0.5f}};
  TabBarStyle tab_bar_style;
  Palette resolved_palette;
  std::optional<std::string> color_scheme;
  std::map<std::string, Palette> color_schemes;

  // Programs, terminal features, font back ends and domains.
  std::size_t scrollback_lines = 3500;
  std::optional<std::vector<std::string>> default_prog;
  std::vector<std::string> default_gui_startup_args = {"start"};
  std::optional<std::filesystem::path> default_cwd;
  ExitBehavior exit_behavior = ExitBehavior::Close;
  ExitBehaviorMessaging exit_behavior_messaging = ExitBehaviorMessaging::Verbose;
  std::vector<std::uint32_t> clean_exit_codes;
  bool detect_password_input = true;
  std::map<std::string, std::string> set_environment_variables;
  std::uint16_t initial_rows = 24;
  bool enable_kitty_graphics = true;
  bool enable_kitty_keyboard = false;
  bool enable_title_reporting = false;
  bool enable_checksum_rectangular_area = false;
  std::uint16_t initial_cols = 80;
  std::vector<surface::Rule> hyperlink_rules = default_hyperlink_rules();
  std::string term = "xterm-256color";
  FontLocatorSelection font_locator = FontLocatorSelection::FontConfig;
  FontRasterizerSelection font_rasterizer = FontRasterizerSelection::FreeType;
  FontRasterizerSelection font_colr_rasterizer = FontRasterizerSelection::Harfbuzz;
  FontShaperSelection font_shaper = FontShaperSelection::Harfbuzz;
  DisplayPixelGeometry display_pixel_geometry = DisplayPixelGeometry::RGB;
  FreeTypeLoadTarget freetype_load_target = FreeTypeLoadTarget::Normal;
  std::optional<FreeTypeLoadTarget> freetype_render_target;
  std::optional<FreeTypeLoadFlags> freetype_load_flags;
  std::optional<std::uint32_t> freetype_interpreter_version;
  bool freetype_pcf_long_family_names = false;
  std::vector<std::string> harfbuzz_features = {"kern", "liga", "clig"};
  FrontEndSelection front_end = FrontEndSelection::OpenGL;
  WebGpuPowerPreference webgpu_power_preference = WebGpuPowerPreference::LowPower;
  bool webgpu_force_fallback_adapter = false;
  std::optional<GpuInfo> webgpu_preferred_adapter;
  std::optional<std::vector<WslDomain>> wsl_domains;
  std::vector<ExecDomain> exec_domains;
  std::vector<SerialDomain> serial_ports;
  std::vector<UnixDomain> unix_domains = default_unix_domains();
  std::optional<std::vector<SshDomain>> ssh_domains;
  SshBackend ssh_backend = SshBackend::LibSsh;
  std::vector<TlsDomainServer> tls_servers;
  std::vector<TlsDomainClient> tls_clients;
  std::uint32_t ratelimit_mux_line_prefetches_per_second = 50;
  std::size_t mux_output_parser_buffer_size = 131072;
  bool mux_enable_ssh_agent = true;
  std::optional<std::string> default_ssh_auth_sock;
  std::uint64_t mux_output_parser_coalesce_delay_ms = 3;
  std::vector<std::string> mux_env_remove = {"SSH_AUTH_SOCK", "SSH_CLIENT", "SSH_CONNECTION"};

  // Keys, mouse, quick select, tab bar and window background.
  std::vector<Key> keys;
  std::map<std::string, std::vector<Key>> key_tables;
  input_types::Modifiers bypass_mouse_reporting_modifiers = input_types::Modifiers::SHIFT;
  bool debug_key_events = false;
  bool normalize_output_to_unicode_nfc = false;
  bool disable_default_key_bindings = false;
  std::optional<LeaderKey> leader;
  std::string launcher_alphabet = "1234567890abcdefghilmnopqrstuvwxyz";
  bool disable_default_quick_select_patterns = false;
  std::vector<std::string> quick_select_patterns;
  std::string quick_select_alphabet = "asdfqwerzxcvjklmiuopghtybn";
  bool quick_select_remove_styling = false;
  std::vector<Mouse> mouse_bindings;
  bool disable_default_mouse_bindings = false;
  DaemonOptions daemon_options;
  bool send_composed_key_when_left_alt_is_pressed = false;
  bool send_composed_key_when_right_alt_is_pressed = true;
  input_types::Modifiers macos_forward_to_ime_modifier_mask = input_types::Modifiers::SHIFT;
  bool treat_left_ctrlalt_as_altgr = false;
  bool swap_backspace_and_delete = false;
  bool enable_tab_bar = true;
  bool use_fancy_tab_bar = true;
  bool tab_bar_at_bottom = false;
  bool mouse_wheel_scrolls_tabs = true;
  bool show_tab_index_in_tab_bar = true;
  bool show_tabs_in_tab_bar = true;
  bool show_new_tab_button_in_tab_bar = true;
  bool show_close_tab_button_in_tabs = true;
  bool tab_and_split_indices_are_zero_based = false;
  std::size_t tab_max_width = 16;
  bool hide_tab_bar_if_only_one_tab = false;
  bool enable_scroll_bar = false;
  Dimension min_scroll_bar_height = Dimension::cells(0.5);
  bool enable_wayland = true;
  bool enable_zwlr_output_manager = false;
  bool prefer_egl = true;
  bool custom_block_glyphs = true;
  bool anti_alias_custom_block_glyphs = true;
  WindowPadding window_padding;
  WindowContentAlignment window_content_alignment;
  std::optional<std::filesystem::path> window_background_image;
  std::optional<Gradient> window_background_gradient;
  std::optional<HsbTransform> window_background_image_hsb;
  HsbTransform foreground_text_hsb;
  std::vector<BackgroundLayer> background;
  std::int64_t macos_window_background_blur = 0;
  bool kde_window_background_blur = false;  // deprecated
  bool wayland_window_background_blur = false;
  SystemBackdrop win32_system_backdrop = SystemBackdrop::Auto;
  RgbaColor win32_acrylic_accent_color{{0.156863f, 0.156863f, 0.156863f, 0.003922f}};
  float window_background_opacity = 1.0f;

  // Animation, input, notifications, updates and selection.
  HsbTransform inactive_pane_hsb{1.0f, 0.9f, 0.8f};
  float text_background_opacity = 1.0f;
  std::uint64_t cursor_blink_rate = 800;
  EasingFunction cursor_blink_ease_in;
  EasingFunction cursor_blink_ease_out;
  std::uint8_t animation_fps = 10;
  std::optional<float> text_min_contrast_ratio;
  bool force_reverse_video_cursor = false;
  float reverse_video_cursor_min_contrast = 2.5f;
  DefaultCursorStyle default_cursor_style = DefaultCursorStyle::SteadyBlock;
  std::uint64_t text_blink_rate = 500;
  EasingFunction text_blink_ease_in;
  EasingFunction text_blink_ease_out;
  std::uint64_t text_blink_rate_rapid = 250;
  EasingFunction text_blink_rapid_ease_in;
  EasingFunction text_blink_rapid_ease_out;
  bool hide_mouse_cursor_when_typing = true;
  std::uint64_t periodic_stat_logging = 0;
  bool scroll_to_bottom_on_input = true;
  bool use_ime = true;
  std::optional<std::string> xim_im_name;
  ImePreeditRendering ime_preedit_rendering = ImePreeditRendering::Builtin;
  NotificationHandling notification_handling = NotificationHandling::AlwaysShow;
  bool use_dead_keys = true;
  std::vector<SpawnCommand> launch_menu;
  bool use_box_model_render = false;
  bool automatically_reload_config = true;
  bool check_for_updates = false;
  bool show_update_window = false;  // deprecated
  std::uint64_t check_for_updates_interval_seconds = 86400;
  bool enable_csi_u_key_encoding = false;
  WindowCloseConfirmation window_close_confirmation = WindowCloseConfirmation::AlwaysPrompt;
  bool native_macos_fullscreen_mode = false;
  bool macos_fullscreen_extend_behind_notch = false;
  std::string selection_word_boundary{kDefaultSelectionWordBoundary};
  std::string enq_answerback;
  std::optional<bool> adjust_window_size_when_changing_font_size;
  std::vector<std::string> tiling_desktop_environments = {
      "X11 LG3D", "X11 Qtile", "X11 awesome", "X11 bspwm", "X11 dwm", "X11 i3", "X11 xmonad"};
  bool use_resize_increments = false;
  std::uint8_t alternate_buffer_wheel_scroll_speed = 3;
  std::uint64_t status_update_interval = 1000;
  bool experimental_pixel_positioning = false;
  bool ignore_svg_fonts = false;
  bool bidi_enabled = false;
  bidi::ParagraphDirectionHint bidi_direction = bidi::ParagraphDirectionHint::LeftToRight;
  std::vector<std::string> skip_close_confirmation_for_processes_named = {
      "bash", "sh", "zsh", "fish", "tmux", "nu", "nu.exe", "cmd.exe", "pwsh.exe", "powershell.exe"};
  bool quit_when_all_windows_are_closed = true;
  bool warn_about_missing_glyphs = true;
  bool sort_fallback_fonts_by_coverage = false;
  bool search_font_dirs_for_fallback = false;

  // Focus, caches, bells, Unicode, default domains and limits.
  bool use_cap_height_to_scale_fallback_fonts = false;
  bool swallow_mouse_click_on_pane_focus = false;
  bool swallow_mouse_click_on_window_focus = false;
  bool pane_focus_follows_mouse = false;
  bool unzoom_on_switch_pane = true;
  std::uint64_t max_fps = 60;
  std::size_t shape_cache_size = 1024;
  std::size_t line_state_cache_size = 1024;
  std::size_t line_quad_cache_size = 1024;
  std::size_t line_to_ele_shape_cache_size = 1024;
  std::size_t glyph_cache_image_cache_size = 256;
  VisualBell visual_bell;
  AudibleBell audible_bell = AudibleBell::SystemBeep;
  std::optional<NewlineCanon> canonicalize_pasted_newlines;
  std::uint8_t unicode_version = 9;
  bool treat_east_asian_ambiguous_width_as_wide = false;
  std::optional<std::vector<CellWidth>> cell_widths;
  bool allow_download_protocols = true;
  bool allow_win32_input_mode = true;
  std::optional<std::string> default_domain;
  std::optional<std::string> default_mux_server_domain;
  std::optional<std::string> default_workspace;
  std::optional<std::string> xcursor_theme;
  std::optional<std::uint32_t> xcursor_size;
  KeyMapPreference key_map_preference = KeyMapPreference::Mapped;
  // Posix: a dropped file named "$(rm -rf ~).txt" must reach the shell as one word.
  DroppedFileQuoting quote_dropped_files = DroppedFileQuoting::Posix;
  input_types::UIKeyCapRendering ui_key_cap_rendering = input_types::UIKeyCapRendering::UnixLong;
  std::size_t palette_max_key_assigments_for_action = 1;
  std::uint64_t ulimit_nofile = 2048;
  std::uint64_t ulimit_nproc = 2048;

  // Option by option in table order: keys that name no option per the
  // unknown-field policy, absent options at their defaults, present ones
  // converted and checked; the first failure is the result.
  static std::expected<Config, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // An Object with every option. Built afresh on every call: callers that
  // ask often hold a DynamicFormCache (dynamic-form-cache.h).
  dynamic_value::Value to_dynamic() const;

  // What an empty table gives: every option at its default.
  static Config default_config();

  // The tables of `keys` and `key_tables` under `key_map_preference`, and of
  // `mouse_bindings`; new copies on every call (config/keys/binding-tables.h).
  KeyTables key_bindings() const;
  MouseBindingMap mouse_binding_map() const;

  // The option names in table order.
  static std::span<const std::string_view> option_names();

  // A copy with the values that depend on other options, on the script's
  // location and on colour-scheme files filled in (derived-defaults.cpp):
  // relative font_dirs and window_background_image resolved against the
  // directory of `config_file`, the five derived font rules appended, the
  // scheme files of color_scheme_dirs and of "colors" in each of
  // `config_dirs` added to color_schemes, color_scheme resolved into
  // resolved_palette with `colors` laid over it, and the layer of the older
  // background options put in front of `background`. `config_file` is the
  // script that was evaluated, if any. Problems with scheme files and an
  // unknown scheme name are logged, never returned. Applying it to its own
  // result appends the font rules and the background layer a second time.
  Config compute_derived_defaults(const std::optional<std::filesystem::path>& config_file,
                                  std::span<const std::filesystem::path> config_dirs) const;
  // The same with the process's configuration directories.
  Config compute_derived_defaults(const std::optional<std::filesystem::path>& config_file) const;

  // The palette that color_scheme names: an entry of color_schemes, else a
  // built-in scheme; names compare exactly. Null when color_scheme is unset
  // or names nothing.
  const Palette* lookup_color_scheme() const;

  friend bool operator==(const Config&, const Config&) = default;
};

}  // namespace config
