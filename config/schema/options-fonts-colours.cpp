// Options 1 to 43: font size and cell metrics, window decorations and the
// title buttons, font and colour scheme directories, the text font and its
// rules, the colour tables, and the fonts and colours of the character
// selector, the command palette and the pane selector.

#include "config/schema/checks.h"
#include "config/schema/option-families.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"
#include "input-types/dynamic-conversions.h"

namespace config {

namespace {

// clang-format off
constexpr auto kFontsColoursOptions = [] {
  using dynamic_value::field;
  using C = Config;
  return dynamic_value::record(
      "Config",
      field("font_size", &C::font_size),
      field("line_height", &C::line_height).check(&positive_float),
      field("cell_width", &C::cell_width),
      field("cursor_thickness", &C::cursor_thickness),
      field("underline_thickness", &C::underline_thickness),
      field("underline_position", &C::underline_position),
      field("strikethrough_position", &C::strikethrough_position),
      field("allow_square_glyphs_to_overflow_width", &C::allow_square_glyphs_to_overflow_width),
      field("window_decorations", &C::window_decorations),
      field("integrated_title_buttons", &C::integrated_title_buttons),
      field("log_unknown_escape_sequences", &C::log_unknown_escape_sequences),
      field("integrated_title_button_alignment", &C::integrated_title_button_alignment),
      field("integrated_title_button_style", &C::integrated_title_button_style),
      field("integrated_title_button_color", &C::integrated_title_button_color),
      field("font_dirs", &C::font_dirs),
      field("color_scheme_dirs", &C::color_scheme_dirs),
      field("dpi", &C::dpi),
      field("dpi_by_screen", &C::dpi_by_screen),
      field("font", &C::font),
      field("font_rules", &C::font_rules),
      field("bold_brightens_ansi_colors", &C::bold_brightens_ansi_colors),
      field("colors", &C::colors),
      field("switch_to_last_active_tab_when_closing_tab",
            &C::switch_to_last_active_tab_when_closing_tab),
      field("prefer_to_spawn_tabs", &C::prefer_to_spawn_tabs),
      field("window_frame", &C::window_frame),
      field("char_select_font", &C::char_select_font),
      field("char_select_font_size", &C::char_select_font_size),
      field("char_select_fg_color", &C::char_select_fg_color),
      field("char_select_bg_color", &C::char_select_bg_color),
      field("command_palette_font", &C::command_palette_font),
      field("command_palette_font_size", &C::command_palette_font_size),
      field("command_palette_line_height", &C::command_palette_line_height)
          .check(&positive_float),
      field("command_palette_rows", &C::command_palette_rows)
          .convert(&dynamic_value::optional_usize_from_dynamic),
      field("command_palette_fg_color", &C::command_palette_fg_color),
      field("command_palette_bg_color", &C::command_palette_bg_color),
      field("pane_select_font", &C::pane_select_font),
      field("pane_select_font_size", &C::pane_select_font_size),
      field("pane_select_fg_color", &C::pane_select_fg_color),
      field("pane_select_bg_color", &C::pane_select_bg_color),
      field("tab_bar_style", &C::tab_bar_style),
      field("resolved_palette", &C::resolved_palette),
      field("color_scheme", &C::color_scheme),
      field("color_schemes", &C::color_schemes));
}();
// clang-format on

static_assert(kFontsColoursOptions.names.size() == 43);
static_assert(kFontsColoursOptions.names.front() == "font_size" &&
              kFontsColoursOptions.names.back() == "color_schemes");
static_assert(dynamic_value::detail::names_are_unique(kFontsColoursOptions.names),
              "an option is named twice");

}  // namespace

OptionFamily font_colour_options() { return option_family_of<kFontsColoursOptions>(); }

}  // namespace config
