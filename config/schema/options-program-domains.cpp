// Options 44 to 89: scrollback, the default program and how a pane's exit
// is handled, the children's environment, the initial terminal size,
// terminal protocol features, hyperlink rules, the font back ends, the GPU
// front end, the domain lists and the multiplexer's output parser.

#include "config/schema/checks.h"
#include "config/schema/option-families.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"

namespace config {

namespace {

// clang-format off
constexpr auto kProgramDomainsOptions = [] {
  using dynamic_value::field;
  using C = Config;
  return dynamic_value::record(
      "Config",
      field("scrollback_lines", &C::scrollback_lines)
          .convert(&dynamic_value::usize_from_dynamic)
          .check(&scrollback_limit),
      field("default_prog", &C::default_prog),
      field("default_gui_startup_args", &C::default_gui_startup_args),
      field("default_cwd", &C::default_cwd),
      field("exit_behavior", &C::exit_behavior),
      field("exit_behavior_messaging", &C::exit_behavior_messaging),
      field("clean_exit_codes", &C::clean_exit_codes),
      field("detect_password_input", &C::detect_password_input),
      field("set_environment_variables", &C::set_environment_variables),
      field("initial_rows", &C::initial_rows)
          .check(&non_zero_size),
      field("enable_kitty_graphics", &C::enable_kitty_graphics),
      field("enable_kitty_keyboard", &C::enable_kitty_keyboard),
      field("enable_title_reporting", &C::enable_title_reporting),
      field("enable_checksum_rectangular_area", &C::enable_checksum_rectangular_area),
      field("initial_cols", &C::initial_cols)
          .check(&non_zero_size),
      field("hyperlink_rules", &C::hyperlink_rules),
      field("term", &C::term),
      field("font_locator", &C::font_locator),
      field("font_rasterizer", &C::font_rasterizer),
      field("font_colr_rasterizer", &C::font_colr_rasterizer),
      field("font_shaper", &C::font_shaper),
      field("display_pixel_geometry", &C::display_pixel_geometry),
      field("freetype_load_target", &C::freetype_load_target),
      field("freetype_render_target", &C::freetype_render_target),
      field("freetype_load_flags", &C::freetype_load_flags),
      field("freetype_interpreter_version", &C::freetype_interpreter_version),
      field("freetype_pcf_long_family_names", &C::freetype_pcf_long_family_names),
      field("harfbuzz_features", &C::harfbuzz_features),
      field("front_end", &C::front_end),
      field("webgpu_power_preference", &C::webgpu_power_preference),
      field("webgpu_force_fallback_adapter", &C::webgpu_force_fallback_adapter),
      field("webgpu_preferred_adapter", &C::webgpu_preferred_adapter),
      field("wsl_domains", &C::wsl_domains),
      field("exec_domains", &C::exec_domains),
      field("serial_ports", &C::serial_ports),
      field("unix_domains", &C::unix_domains),
      field("ssh_domains", &C::ssh_domains),
      field("ssh_backend", &C::ssh_backend),
      field("tls_servers", &C::tls_servers),
      field("tls_clients", &C::tls_clients),
      field("ratelimit_mux_line_prefetches_per_second", &C::ratelimit_mux_line_prefetches_per_second),
      field("mux_output_parser_buffer_size", &C::mux_output_parser_buffer_size)
          .convert(&dynamic_value::usize_from_dynamic),
      field("mux_enable_ssh_agent", &C::mux_enable_ssh_agent),
      field("default_ssh_auth_sock", &C::default_ssh_auth_sock),
      field("mux_output_parser_coalesce_delay_ms", &C::mux_output_parser_coalesce_delay_ms),
      field("mux_env_remove", &C::mux_env_remove));
}();
// clang-format on

static_assert(kProgramDomainsOptions.names.size() == 46);
static_assert(kProgramDomainsOptions.names.front() == "scrollback_lines" &&
              kProgramDomainsOptions.names.back() == "mux_env_remove");
static_assert(dynamic_value::detail::names_are_unique(kProgramDomainsOptions.names),
              "an option is named twice");

}  // namespace

OptionFamily program_domain_options() { return option_family_of<kProgramDomainsOptions>(); }

}  // namespace config
