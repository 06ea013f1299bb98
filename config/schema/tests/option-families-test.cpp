// Options of every family set at once, and one ill-typed value per family
// with its exact message: the five family tables read into one record
// through one reader, and the first failure in table order wins.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/schema/config.h"
#include "config/schema/tests/conversion-policies.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

// For inputs that set deprecated options on purpose, such as `show_update_window`, which `kDeny`
// turns into an error. Here they are read like other options, while the first policy still
// rejects.
constexpr ConversionOptions kKeepDeprecated{FieldPolicy::Reject, FieldPolicy::Ignore};

// Converts one nested value on its own to build an expected member. Both sides then come from the
// same conversion, so comparing them shows that `Config` put the value in the right member, not
// that the nested conversion is correct. The nested texts and edge values are checked in the other
// tests.
template <class T>
T typed(const Value& value) {
  auto converted = dynamic_value::from_dynamic<T>(value, kDeny);
  // The streamed text is evaluated only when the expectation fails, so `error()` is not called on
  // a successful result.
  EXPECT_TRUE(converted) << converted.error().to_string();
  // An `ASSERT_` macro cannot be used in a function that returns a value. After a failure an empty
  // `T` is returned instead, and the test goes on to report the difference as well. `T` must
  // therefore be default-constructible.
  return converted ? *converted : T{};
}

// Option by option, so that a difference names the option.
void expect_same_options(const Config& got, const Config& expected) {
  // Both forms are kept in locals because the references taken in the loop point into them.
  const Value got_form = got.to_dynamic();
  const Value expected_form = expected.to_dynamic();
  // Relies on `to_dynamic()` writing an entry for each option name, unset options included: the
  // lookup result is dereferenced without a check.
  for (std::string_view name : Config::option_names()) {
    const Value& a = *got_form.as_object()->get_by_str(name);
    const Value& b = *expected_form.as_object()->get_by_str(name);
    EXPECT_TRUE(dynamic_value::same_content(a, b))
        << name << ": " << a.debug_string() << " instead of " << b.debug_string();
  }
  // Catches a difference that the dynamic forms do not show, for example one lost in converting a
  // colour to text. It cannot name the option, so it comes after the loop.
  EXPECT_TRUE(got == expected);
}

// Works in three steps: convert one large object, compare it with a record filled in by hand, then
// write the result out and read it back. An option added to the object needs a matching assignment
// below unless its value equals the default.
TEST(OptionFamilies, EveryFamilySetAtOnce) {
  // The nested inputs are named because each is used more than once: inside the large object and
  // again through `typed` for the expected record.
  const Value key = Value(Object{{"key", "r"}, {"mods", "LEADER"}, {"action", "Nop"}});
  // Serves both `keys` and the `resize` entry of `key_tables`, so one list is read once directly
  // and once as the value of a map.
  const Value keys = Value(Array{{key}});
  // The event is a variant that carries data, written as an object whose single key is the
  // variant's name, here `Down`, with its fields inside.
  const Value mouse = Value(Array{{Object{
      {"event", Object{{"Down", Object{{"streak", 2}, {"button", "Left"}}}}}, {"action", "Nop"}}}});
  const Value leader = Value(Object{{"key", "a"}, {"mods", "CTRL"}, {"timeout_milliseconds", 500}});
  // Used for `colors` and for the scheme `Mine`, so both must give the same palette.
  const Value scheme = Value(Object{{"background", "#101010"}});
  const Value text_style = Value(Object{
      {"font",
       Array{{Object{{"family", "Fira Code"}, {"is_fallback", false}, {"is_synthetic", false}}}}}});
  const Value launch = Value(Array{{Object{{"args", Array{{"top"}}}}}});
  // Both fields are given because an entry without `remote_address` is refused, as the next test
  // shows.
  const Value ssh = Value(Array{{Object{{"name", "box"}, {"remote_address", "box:22"}}}});

  // Numbers are written as integers in places where the option is a float: 13 for `font_size`, 2
  // for `window_background_opacity`, 0 and 1 in the curve. `integrated_title_button_color` and
  // `text_min_contrast_ratio` have no assignment below, so "AUTO" and Null must read as what a
  // default record holds.
  const Value options(Object{
      // Fonts and colours.
      {"font_size", 13},
      {"window_decorations", "RESIZE"},
      {"integrated_title_buttons", Array{}},
      {"integrated_title_button_color", "AUTO"},
      {"font_dirs", Array{{"/usr/share/fonts/extra"}}},
      {"dpi_by_screen", Object{{"DP-1", 109.0}}},
      {"font", text_style},
      {"bold_brightens_ansi_colors", "BrightOnly"},
      {"colors", scheme},
      {"window_frame", Object{{"font_size", 10.0}}},
      {"command_palette_rows", 12},
      {"pane_select_bg_color", "#000000"},
      {"color_scheme", "Mine"},
      {"color_schemes", Object{{"Mine", scheme}}},
      // Programs, terminal features and domains.
      {"default_prog", Array{{"zsh", "-l"}}},
      {"default_cwd", "/srv"},
      {"term", "tondrel"},
      {"font_shaper", "Allsorts"},
      {"freetype_load_flags", "NO_HINTING"},
      {"freetype_interpreter_version", 40},
      {"webgpu_power_preference", "HighPerformance"},
      {"wsl_domains", Array{}},
      {"unix_domains", Array{}},
      {"ssh_domains", ssh},
      {"ssh_backend", "Ssh2"},
      {"mux_output_parser_coalesce_delay_ms", 0},
      // Keys, mouse, tab bar and background.
      {"keys", keys},
      {"key_tables", Object{{"resize", keys}}},
      {"bypass_mouse_reporting_modifiers", "CTRL|SHIFT"},
      {"leader", leader},
      {"launcher_alphabet", ""},
      {"mouse_bindings", mouse},
      {"send_composed_key_when_right_alt_is_pressed", false},
      {"tab_max_width", 0},
      {"min_scroll_bar_height", "50%"},
      {"window_background_image_hsb", Object{{"brightness", 0.25}}},
      {"macos_window_background_blur", 20},
      {"kde_window_background_blur", true},
      {"win32_system_backdrop", "Mica"},
      {"window_background_opacity", 2},
      // Animation, input, notifications and selection.
      {"inactive_pane_hsb", Object{{"brightness", 0.5}}},
      {"cursor_blink_ease_in", Object{{"CubicBezier", Array{{0, 0.5, 0.5, 1}}}}},
      {"animation_fps", 255},
      {"text_min_contrast_ratio", Value()},
      {"xim_im_name", "fcitx"},
      {"launch_menu", launch},
      {"show_update_window", true},
      {"selection_word_boundary", " "},
      {"adjust_window_size_when_changing_font_size", false},
      {"tiling_desktop_environments", Array{}},
      {"bidi_direction", "AutoRightToLeft"},
      // Focus, caches, bells, Unicode, domains and limits.
      {"pane_focus_follows_mouse", true},
      {"max_fps", 0},
      {"glyph_cache_image_cache_size", 8},
      {"visual_bell", Object{{"fade_out_duration_ms", 150}}},
      {"canonicalize_pasted_newlines", "LineFeed"},
      {"unicode_version", 14},
      {"cell_widths", Array{{Object{{"first", 0xE000}, {"last", 0xE0FF}, {"width", 2}}}}},
      {"default_workspace", "main"},
      {"xcursor_size", 48},
      {"key_map_preference", "Physical"},
      {"ui_key_cap_rendering", "Emacs"},
      {"palette_max_key_assigments_for_action", 0},
      {"ulimit_nofile", 65536},
  });

  // Starts from the defaults, so the comparison also proves that options not named in the input
  // were left alone.
  Config expected;
  expected.font_size = 13.0;
  expected.window_decorations = input_types::WindowDecorationFlags::RESIZE;
  // An empty array replaces the default list; it neither means "unset" nor adds nothing to what
  // was there.
  expected.integrated_title_buttons.clear();
  expected.font_dirs = {"/usr/share/fonts/extra"};
  expected.dpi_by_screen = {{"DP-1", 109.0}};
  expected.font = typed<TextStyle>(text_style);
  expected.bold_brightens_ansi_colors = BoldBrightenMode::BrightOnly;
  expected.colors = typed<Palette>(scheme);
  // Only this member is assigned, because a nested record given in part keeps the defaults of its
  // other fields.
  expected.window_frame.font_size = 10.0;
  expected.command_palette_rows = 12;
  // Dereferenced without a check, so the literal must be a colour that `parse` accepts.
  expected.pane_select_bg_color = *RgbaColor::parse("#000000");
  expected.color_scheme = "Mine";
  expected.color_schemes = {{"Mine", typed<Palette>(scheme)}};

  expected.default_prog = std::vector<std::string>{"zsh", "-l"};
  expected.default_cwd = "/srv";
  expected.term = "tondrel";
  expected.font_shaper = FontShaperSelection::Allsorts;
  expected.freetype_load_flags = typed<FreeTypeLoadFlags>(Value("NO_HINTING"));
  expected.freetype_interpreter_version = 40;
  expected.webgpu_power_preference = WebGpuPowerPreference::HighPerformance;
  // An empty list is a value and differs from no value. Null for the same option leaves it unset,
  // which the edge cases below check.
  expected.wsl_domains = std::vector<WslDomain>{};
  expected.unix_domains.clear();
  expected.ssh_domains = typed<std::vector<SshDomain>>(ssh);
  expected.ssh_backend = SshBackend::Ssh2;
  expected.mux_output_parser_coalesce_delay_ms = 0;

  expected.keys = typed<std::vector<Key>>(keys);
  expected.key_tables = {{"resize", typed<std::vector<Key>>(keys)}};
  // The text "CTRL|SHIFT" is split at the bar and the flags are combined, so the order of the
  // names does not matter.
  expected.bypass_mouse_reporting_modifiers =
      input_types::Modifiers::CTRL | input_types::Modifiers::SHIFT;
  expected.leader = typed<LeaderKey>(leader);
  expected.launcher_alphabet = "";
  expected.mouse_bindings = typed<std::vector<Mouse>>(mouse);
  expected.send_composed_key_when_right_alt_is_pressed = false;
  // Zero is stored as given and does not stand for the default. The same holds for `max_fps` and
  // the coalesce delay.
  expected.tab_max_width = 0;
  // A percentage is held as a fraction: "50%" becomes 50 / 100 = 0.5.
  expected.min_scroll_bar_height = Dimension::percent(0.5f);
  // Only brightness is given, and the two other factors are 1.0, which leaves them without effect.
  // `inactive_pane_hsb` follows the same rule.
  expected.window_background_image_hsb = HsbTransform{1.0f, 1.0f, 0.25f};
  expected.macos_window_background_blur = 20;
  // A deprecated option still lands in its own member when the policy lets it through.
  expected.kde_window_background_blur = true;
  expected.win32_system_backdrop = SystemBackdrop::Mica;
  // The integer 2 is accepted for a 32-bit float, and a value above 1 is neither refused nor
  // clamped.
  expected.window_background_opacity = 2.0f;

  expected.inactive_pane_hsb = HsbTransform{1.0f, 1.0f, 0.5f};
  // The curve takes exactly these four values at least: with three, the conversion fails with
  // "missing idx 3".
  expected.cursor_blink_ease_in =
      typed<EasingFunction>(Value(Object{{"CubicBezier", Array{{0, 0.5, 0.5, 1}}}}));
  // The largest value that fits; 256 is refused as too large in the next test.
  expected.animation_fps = 255;
  expected.xim_im_name = "fcitx";
  expected.launch_menu = typed<std::vector<SpawnCommand>>(launch);
  expected.show_update_window = true;
  expected.selection_word_boundary = " ";
  // This option can also be unset with Null, so an explicit `false` has to survive as a value of
  // its own.
  expected.adjust_window_size_when_changing_font_size = false;
  expected.tiling_desktop_environments.clear();
  expected.bidi_direction = bidi::ParagraphDirectionHint::AutoRightToLeft;

  expected.pane_focus_follows_mouse = true;
  expected.max_fps = 0;
  expected.glyph_cache_image_cache_size = 8;
  // As with `window_frame`, one field of the nested record is set and the rest keep their
  // defaults.
  expected.visual_bell.fade_out_duration_ms = 150;
  expected.canonicalize_pasted_newlines = NewlineCanon::LineFeed;
  expected.unicode_version = 14;
  // The members are in the order first, last, width, so 0xE000 to 0xE0FF are given the width 2.
  expected.cell_widths = std::vector<CellWidth>{{0xE000, 0xE0FF, 2}};
  expected.default_workspace = "main";
  expected.xcursor_size = 48;
  expected.key_map_preference = KeyMapPreference::Physical;
  expected.ui_key_cap_rendering = input_types::UIKeyCapRendering::Emacs;
  expected.palette_max_key_assigments_for_action = 0;
  expected.ulimit_nofile = 65536;

  // `kDeny` would stop here, because the input sets the deprecated `kde_window_background_blur`
  // and `show_update_window`.
  auto config = Config::from_dynamic(options, kKeepDeprecated);
  // Ends the test on failure, since the following lines dereference the result.
  ASSERT_TRUE(config) << config.error().to_string();
  expect_same_options(*config, expected);
  // The dynamic form reads back to a record of the same dynamic form (the
  // 0.75 grey of the default overlay colours comes back in whole 1/255
  // steps).
  auto again = Config::from_dynamic(config->to_dynamic(), kKeepDeprecated);
  ASSERT_TRUE(again) << again.error().to_string();
  // Compares the dynamic forms and not the records. A grey of 0.75 is 191.25 / 255, which is
  // written as 191 and read back as about 0.749, so the records may differ although they print the
  // same.
  EXPECT_TRUE(dynamic_value::same_content(again->to_dynamic(), config->to_dynamic()));
}

// Each message is compared in full, including the printed object, so this test also fixes the
// layout of the text and the path to the faulty field.
TEST(OptionFamilies, OneIllTypedValuePerFamily) {
  struct Case {
    std::string_view what;
    Value value;
    // A view is enough here because each text is a literal.
    std::string_view error;
  };
  // Two shapes of message occur. A fault at the top level names `Config::option` and prints the
  // whole input; one inside a nested record gives a dotted path with the types passed through and
  // prints only the innermost object. In the row with three bad options, `font_size` is reported
  // although `ulimit_nproc` is listed first in the input: the place in the option table decides,
  // not the place in the object.
  const Case cases[] = {
      {"fonts and colours: a nested record's field",
       Value(Object{{"window_frame", Object{{"font_size", "big"}}}}),
       "Error processing window_frame.font_size (types: Config, WindowFrameConfig) Cannot "
       "convert `String` to `f64`.\n{\n    \"font_size\": \"big\",\n}"},
      {"fonts and colours: a check", Value(Object{{"command_palette_line_height", 0}}),
       "Error processing Config::command_palette_line_height: Illegal value 0; it must be "
       "positive and greater than zero!"},
      {"programs and domains", Value(Object{{"term", 256}}),
       "Error processing Config::term: Cannot convert `I64` to `String`.\n{\n    \"term\": "
       "256,\n}"},
      {"programs and domains: a list of records",
       Value(Object{{"ssh_domains", Array{{Object{{"name", "box"}}}}}}),
       "Error processing ssh_domains.remote_address (types: Config, SshDomain) missing field "
       "`remote_address`.\n{\n    \"name\": \"box\",\n}"},
      {"keys, tab bar and background", Value(Object{{"tab_max_width", -1}}),
       "Error processing Config::tab_max_width: number too small to fit in target type.\n{\n    "
       "\"tab_max_width\": -1,\n}"},
      {"keys, tab bar and background: a 32-bit float",
       Value(Object{{"window_background_opacity", "0.5"}}),
       "Error processing Config::window_background_opacity: Cannot convert `String` to "
       "`f32`.\n{\n    \"window_background_opacity\": \"0.5\",\n}"},
      {"animation and selection", Value(Object{{"animation_fps", 256}}),
       "Error processing Config::animation_fps: number too large to fit in target type.\n{\n    "
       "\"animation_fps\": 256,\n}"},
      {"animation and selection: a deprecated option under Deny",
       Value(Object{{"show_update_window", false}}),
       "Config::show_update_window is deprecated: this option no longer does anything and will "
       "be removed in a future release"},
      {"focus and limits", Value(Object{{"visual_bell", "flash"}}),
       "Error processing Config::visual_bell: Cannot convert `String` to `VisualBell`.\n{\n    "
       "\"visual_bell\": \"flash\",\n}"},
      {"focus and limits: a list entry without a field",
       Value(Object{{"cell_widths", Array{{Object{{"first", 1}, {"last", 2}}}}}}),
       "Error processing cell_widths.width (types: Config, CellWidth) missing field `width`.\n{\n"
       "    \"first\": 1,\n    \"last\": 2,\n}"},
      {"the lowest position wins across families",
       Value(Object{{"ulimit_nproc", "many"}, {"keys", 1}, {"font_size", "big"}}),
       "Error processing Config::font_size: Cannot convert `String` to `f64`.\n{\n    "
       "\"font_size\": \"big\",\n    \"keys\": 1,\n    \"ulimit_nproc\": \"many\",\n}"},
      {"the last family reports its own failure", Value(Object{{"ulimit_nproc", -1}}),
       "Error processing Config::ulimit_nproc: number too small to fit in target type.\n{\n    "
       "\"ulimit_nproc\": -1,\n}"},
  };
  for (const Case& c : cases) {
    auto config = Config::from_dynamic(c.value, kDeny);
    // Must end the test, because `error()` is read next and only a failed result has one. A
    // wrongly accepted value therefore hides the cases after it.
    ASSERT_FALSE(config) << c.what;
    EXPECT_EQ(config.error().to_string(), c.error) << c.what;
  }
}

// These inputs look unusual but must convert without being corrected, clamped or replaced by a
// default.
TEST(OptionFamilies, ValuesAtTheEdgesAreKept) {
  struct Case {
    Value value;
    // A predicate instead of an expected record, since each case looks at just one or a few
    // members of different types.
    std::function<bool(const Config&)> holds;
  };
  // Limits differ between similar options: `cell_width` may be 0, whereas `line_height` must be
  // above zero, so its case uses 0.5. Bare numbers for a dimension are pixels, so 3 equals
  // `Dimension::pixels(3)`, and "2cell" needs its unit.
  const Case cases[] = {
      {Value(Object{{"cell_width", 0}}), [](const Config& c) { return c.cell_width == 0.0; }},
      {Value(Object{{"line_height", 0.5}}), [](const Config& c) { return c.line_height == 0.5; }},
      {Value(Object{{"default_gui_startup_args", Array{}}}),
       [](const Config& c) { return c.default_gui_startup_args.empty(); }},
      {Value(Object{{"harfbuzz_features", Array{}}}),
       [](const Config& c) { return c.harfbuzz_features.empty(); }},
      {Value(Object{{"wsl_domains", Value()}, {"ssh_domains", Value()}}),
       [](const Config& c) { return !c.wsl_domains && !c.ssh_domains; }},
      {Value(Object{{"leader", Value()},
                    {"window_background_image", Value()},
                    {"window_background_gradient", Value()},
                    {"window_background_image_hsb", Value()}}),
       [](const Config& c) {
         // The `!` asks whether the option holds a value at all: Null for these four converts to
         // "unset" and is not an error, unlike Null for a plain field with a default.
         return !c.leader && !c.window_background_image && !c.window_background_gradient &&
                !c.window_background_image_hsb;
       }},
      {Value(Object{{"bypass_mouse_reporting_modifiers", "NONE"}}),
       [](const Config& c) { return c.bypass_mouse_reporting_modifiers.is_empty(); }},
      {Value(Object{{"min_scroll_bar_height", 3}}),
       [](const Config& c) { return c.min_scroll_bar_height == Dimension::pixels(3); }},
      {Value(Object{{"min_scroll_bar_height", "2cell"}}),
       [](const Config& c) { return c.min_scroll_bar_height == Dimension::cells(2); }},
      {Value(Object{{"window_background_opacity", 0.25}}),
       [](const Config& c) { return c.window_background_opacity == 0.25f; }},
      {Value(Object{{"kde_window_background_blur", true}}),
       [](const Config& c) {
         // The value is not carried over to the replacement option, which stays off.
         return c.kde_window_background_blur && !c.wayland_window_background_blur;
       }},
      {Value(Object{{"inactive_pane_hsb", Object{}}}),
       [](const Config& c) {
         // An empty object is still a value: it gives the neutral transform, with all three
         // factors at 1.0.
         return c.inactive_pane_hsb == HsbTransform{1.0f, 1.0f, 1.0f};
       }},
      {Value(Object{{"scrollback_lines", 999999999}}),
       [](const Config& c) { return c.scrollback_lines == 999999999u; }},
      {Value(Object{{"unicode_version", 255}, {"xcursor_size", 4294967295u}}),
       [](const Config& c) { return c.unicode_version == 255 && c.xcursor_size == 4294967295u; }},
      {Value(Object{{"text_min_contrast_ratio", Value()},
                    {"xim_im_name", Value()},
                    {"adjust_window_size_when_changing_font_size", Value()}}),
       [](const Config& c) {
         // The last of these is a switch with three states, so this checks that it is unset, which
         // is not the same as `false`.
         return !c.text_min_contrast_ratio && !c.xim_im_name &&
                !c.adjust_window_size_when_changing_font_size;
       }},
      {Value(Object{{"cell_widths", Array{{Object{{"first", 10}, {"last", 1}, {"width", 2}}}}}}),
       [](const Config& c) {
         // A range whose first code point is above its last is stored exactly as written; the
         // conversion neither swaps the ends nor refuses it.
         return c.cell_widths->front() == CellWidth{10, 1, 2};
       }},
  };
  for (const Case& c : cases) {
    // One case sets the deprecated `kde_window_background_blur`, which `kDeny` would refuse.
    auto config = Config::from_dynamic(c.value, kKeepDeprecated);
    ASSERT_TRUE(config) << c.value.debug_string() << ": " << config.error().to_string();
    // A failed predicate cannot say what the member held, so the input is printed to identify the
    // case.
    EXPECT_TRUE(c.holds(*config)) << c.value.debug_string();
  }
}

// Complements the edge cases above: values just past a limit, of the wrong kind or misspelt, each
// with the text the user reads.
TEST(OptionFamilies, RejectedValues) {
  // Has no label of its own; a failure is identified by the printed input.
  struct Case {
    Value value;
    std::string_view error;
  };
  // Integers are checked against the width of the target: 9223372036854775808 is 2^63, one more
  // than a signed 64-bit integer holds, and 256 is one more than fits `unicode_version`. Floats
  // are not rounded to integers, so 10.5 is an error of kind and not of range. Names of variants
  // are case-sensitive, and the near miss `mica` is answered with the suggestion `Mica`.
  const Case cases[] = {
      {Value(Object{{"cursor_thickness", "thick"}}),
       "Error processing Config::cursor_thickness: expected either a number or a string of the "
       "form '123px' where 'px' is a unit and can be one of 'px', '%', 'pt' or 'cell', but got "
       "thick.\n{\n    \"cursor_thickness\": \"thick\",\n}"},
      // The integer conversion fails before the upper-bound check.
      {Value(Object{{"scrollback_lines", -1}}),
       "Error processing Config::scrollback_lines: number too small to fit in target type.\n{\n    "
       "\"scrollback_lines\": -1,\n}"},
      {Value(Object{{"tab_max_width", 10.5}}),
       "Error processing Config::tab_max_width: Cannot convert `F64` to `usize`.\n{\n    "
       "\"tab_max_width\": 10.5,\n}"},
      {Value(Object{{"macos_window_background_blur", 2.5}}),
       "Error processing Config::macos_window_background_blur: Cannot convert `F64` to `i64`.\n{\n "
       "   \"macos_window_background_blur\": 2.5,\n}"},
      {Value(Object{{"macos_window_background_blur", 9223372036854775808u}}),
       "Error processing Config::macos_window_background_blur: number too large to fit in target "
       "type.\n{\n    \"macos_window_background_blur\": 9223372036854775808,\n}"},
      {Value(Object{{"min_scroll_bar_height", "1em"}}),
       "Error processing Config::min_scroll_bar_height: expected either a number or a string of "
       "the form '123px' where 'px' is a unit and can be one of 'px', '%', 'pt' or 'cell', but got "
       "1em.\n{\n    \"min_scroll_bar_height\": \"1em\",\n}"},
      {Value(Object{{"win32_system_backdrop", "mica"}}),
       "Error processing Config::win32_system_backdrop: `mica` is not a valid SystemBackdrop "
       "variant. Did you mean `Mica`? The other option is `Acrylic`, `Auto`, `Disable`, "
       "`Tabbed`.\n{\n    \"win32_system_backdrop\": \"mica\",\n}"},
      {Value(Object{{"bypass_mouse_reporting_modifiers", "HYPER"}}),
       "Error processing Config::bypass_mouse_reporting_modifiers: invalid modifier name HYPER in "
       "HYPER.\n{\n    \"bypass_mouse_reporting_modifiers\": \"HYPER\",\n}"},
      {Value(Object{{"cursor_blink_ease_in", Object{{"CubicBezier", Array{{0, 0.5, 1}}}}}}),
       "Error processing Config::cursor_blink_ease_in: missing idx 3 of enum struct CubicBezier"},
      {Value(Object{{"unicode_version", 256}}),
       "Error processing Config::unicode_version: number too large to fit in target type.\n{\n    "
       "\"unicode_version\": 256,\n}"},
      {Value(Object{{"unicode_version", -1}}),
       "Error processing Config::unicode_version: number too small to fit in target type.\n{\n    "
       "\"unicode_version\": -1,\n}"},
      {Value(Object{{"ulimit_nofile", -5}}),
       "Error processing Config::ulimit_nofile: number too small to fit in target type.\n{\n    "
       "\"ulimit_nofile\": -5,\n}"},
      {Value(Object{{"key_map_preference", "mapped"}}),
       "Error processing Config::key_map_preference: `mapped` is not a valid KeyMapPreference "
       "variant. Did you mean `Mapped`? The other option is `Physical`.\n{\n    "
       "\"key_map_preference\": \"mapped\",\n}"},
      // The conversion stops at the first failure: the later cache size is
      // not read.
      {Value(Object{{"max_fps", "many"}, {"shape_cache_size", -1}}),
       "Error processing Config::max_fps: Cannot convert `String` to `u64`.\n{\n    \"max_fps\": "
       "\"many\",\n    \"shape_cache_size\": -1,\n}"},
      // A nested record checks its keys under the same action.
      {Value(Object{{"window_frame", Object{{"font_sise", 10.0}}}}),
       "Error processing Config::window_frame: `font_sise` is not a valid WindowFrameConfig field. "
       "Did you mean one of `font_size`, `font`? There are too many alternatives to list here; "
       "consult the documentation in docs/configuration.md (installed in "
       "share/doc/tondrel-tty/).\n{\n    \"window_frame\": {\n        \"font_sise\": 10.0,\n    "
       "},\n}"},
  };
  for (const Case& c : cases) {
    // The strict policy is needed for the misspelt `font_sise`: under a policy that only warns,
    // that input would convert and the assertion below would fail.
    auto config = Config::from_dynamic(c.value, kDeny);
    ASSERT_FALSE(config) << c.value.debug_string();
    // Reached only for a refused input. A changed text does not stop the loop, so the remaining
    // cases are still compared.
    EXPECT_EQ(config.error().to_string(), c.error) << c.value.debug_string();
  }
}

}  // namespace
}  // namespace config
