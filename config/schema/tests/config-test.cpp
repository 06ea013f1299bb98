/*
 * Builds small tables of dynamic values, converts them with Config::from_dynamic and compares
 * either the resulting record or the exact error text; the later tests write records back with
 * to_dynamic and check names, kinds and values. Two helpers carry this: one reduces a conversion
 * to a string for tables of cases, the other yields the record and fails the test if the
 * conversion was refused. Both use kDeny unless told otherwise, so a stray key in a test's input
 * shows up as an error. Warnings are visible only to tests that run the conversion inside
 * capture_conversion_warnings.
 */
#include "config/schema/config.h"

#include <gtest/gtest.h>

#include "config/schema/tests/conversion-policies.h"
#include "config/types/dropped-file-quoting.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

// The first member governs unknown options and the second deprecated ones; kQuiet in the round
// trip relies on the same order.
constexpr ConversionOptions kIgnore{FieldPolicy::Ignore, FieldPolicy::Ignore};

// The literal "ok" stands for success, so accepted and refused cases can share one column of
// expected strings.
std::string failure(const Value& value, ConversionOptions options = kDeny) {
  auto config = Config::from_dynamic(value, options);
  return config ? "ok" : config.error().to_string();
}

Config converted(const Value& value, ConversionOptions options = kDeny) {
  auto config = Config::from_dynamic(value, options);
  // The streamed text is evaluated only when the expectation fails, so error() is not called on a
  // successful conversion.
  EXPECT_TRUE(config) << config.error().to_string();
  // EXPECT_TRUE does not end the test, so a refused conversion must not be dereferenced here; the
  // caller goes on with a default record instead.
  return config ? *config : Config{};
}

TEST(Config, AnEmptyTableIsTheDefaultConfiguration) {
  const Config defaults = Config::default_config();
  // Three routes have to agree: default_config(), a value-initialised Config, and the conversion
  // of a table with no keys.
  EXPECT_EQ(defaults, Config{});
  EXPECT_EQ(converted(Value(Object{})), defaults);
  EXPECT_EQ(defaults.font_size, 12.0);
  EXPECT_EQ(defaults.scrollback_lines, 3500u);
  EXPECT_EQ(defaults.hyperlink_rules.size(), 6u);
  EXPECT_EQ(defaults.mux_env_remove,
            (std::vector<std::string>{"SSH_AUTH_SOCK", "SSH_CLIENT", "SSH_CONNECTION"}));
  EXPECT_EQ(defaults.window_padding.top, Dimension::cells(0.5f));
  EXPECT_EQ(defaults.canonicalize_pasted_newlines, std::nullopt);
  // Pins the first name, the last name and the length of the list, so adding an option means
  // updating the count here, and appending one also changes back().
  EXPECT_EQ(Config::option_names().front(), "font_size");
  EXPECT_EQ(Config::option_names().size(), 220u);
  EXPECT_EQ(Config::option_names().back(), "ulimit_nproc");
}

// A downloaded file named like a command must not run when it is dropped.
TEST(Config, DroppedFileNamesAreOneShellWordByDefault) {
  // Inside single quotes a POSIX shell treats `;`, the space and `$(x)` as plain characters, so
  // the name stays one argument and nothing is substituted.
  EXPECT_EQ(quote_path(Config::default_config().quote_dropped_files, "a;b $(x)"), "'a;b $(x)'");
}

TEST(Config, OnlyATableConverts) {
  // The C++ type picks the kind: 1u becomes U64, while -1 becomes I64. The empty Array is refused
  // although an empty Object converts.
  const Value values[] = {Value(Array{}), Value("x"),  Value(1u), Value(-1),
                          Value(1.5),     Value(true), Value()};
  // Entry i names the kind of values[i]. The loop takes its bound from values alone, so both
  // arrays must keep the same length and order.
  const std::string_view kinds[] = {"Array", "String", "U64", "I64", "F64", "Bool", "Null"};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(failure(values[i]), "Cannot convert `" + std::string(kinds[i]) + "` to `Config`");
  }
}

TEST(Config, UnknownOptionsFollowThePolicy) {
  // 13.0 differs from the default size of 12.0, so the comparison with Config{} further down would
  // fail if the value reached font_size.
  const Value misspelt(Object{{"font_sise", 13.0}});
  // One text serves both policies: it is the captured warning under kWarn and the returned error
  // under kDeny.
  const std::string text =
      "`font_sise` is not a valid Config field. Did you mean one of `font_size`, `font`, "
      "`font_shaper`, `font_dirs`, `font_rules`, `font_rasterizer`, `font_colr_rasterizer`? "
      "There are too many alternatives to list here; consult the documentation in "
      "docs/configuration.md (installed in share/doc/tondrel-tty/)";
  // result is what failure() returns and warnings is what was captured during that same call;
  // under kDeny the text must appear only in the former.
  struct Case {
    ConversionOptions options;
    std::string result;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {kIgnore, "ok", {}},
      {kWarn, "ok", {text}},
      {kDeny, text, {}},
  };
  for (const Case& c : cases) {
    // The conversion has to run inside the callback, because only warnings raised during it are
    // collected; the callback's own return value comes back as the first element.
    auto [result, warnings] =
        dynamic_value::capture_conversion_warnings([&] { return failure(misspelt, c.options); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(warnings, c.warnings);
  }
  // The misspelt option is not taken for the real one.
  EXPECT_EQ(converted(misspelt, kIgnore), Config{});
  // Under Deny an unknown key wins over a badly typed option.
  EXPECT_EQ(failure(Value(Object{{"font_sise", 1}, {"font_size", "big"}})), text);
}

TEST(Config, AbsentNullAndPresentValues) {
  // Null for an option that is not optional is a missing field.
  EXPECT_EQ(failure(Value(Object{{"font_size", Value()}})),
            "Error processing Config::font_size: missing field `font_size`.\n"
            "{\n    \"font_size\": nil,\n}");
  // Null for an optional one is none.
  EXPECT_EQ(converted(Value(Object{{"cursor_thickness", Value()}})).cursor_thickness, std::nullopt);

  // Several values sit on a limit: 999999999 is the largest scrollback accepted, 1 the smallest
  // row count and 4294967295 the largest 32-bit unsigned number. Others use an alternative form,
  // such as the integer 10 for a floating-point size or false for an enum.
  const Config set = converted(Value(Object{
      {"font_size", 10},
      {"cursor_thickness", "2px"},
      {"bold_brightens_ansi_colors", false},
      {"scrollback_lines", 999999999},
      {"clean_exit_codes", Array{{0, 4294967295u}}},
      {"set_environment_variables", Object{{"EDITOR", "vi"}}},
      {"initial_rows", 1},
      {"hyperlink_rules", Object{}},
      {"window_content_alignment", Object{{"horizontal", "Right"}, {"vertical", "Center"}}},
      {"visual_bell", Object{{"fade_in_duration_ms", 20}}},
      {"canonicalize_pasted_newlines", "None"},
  }));
  EXPECT_EQ(set.font_size, 10.0);
  // The text "2px" carries its unit, so it has to equal a pixel dimension and not merely the
  // number 2.
  EXPECT_EQ(set.cursor_thickness, Dimension::pixels(2));
  EXPECT_EQ(set.bold_brightens_ansi_colors, BoldBrightenMode::No);
  EXPECT_EQ(set.scrollback_lines, 999999999u);
  EXPECT_EQ(set.clean_exit_codes, (std::vector<std::uint32_t>{0, 4294967295u}));
  EXPECT_EQ(set.set_environment_variables.at("EDITOR"), "vi");
  EXPECT_EQ(set.initial_rows, 1u);
  // An empty table is an empty list: no built-in rules then.
  EXPECT_TRUE(set.hyperlink_rules.empty());
  EXPECT_EQ(set.window_content_alignment.horizontal, HorizontalWindowContentAlignment::Right);
  // The nested table names a single field and still converts under kDeny, so the other fields of
  // visual_bell need not be given.
  EXPECT_EQ(set.visual_bell.fade_in_duration_ms, 20u);
  // The string "None" selects an enum value; that is a present option, unlike the std::nullopt
  // found when the key is absent.
  EXPECT_EQ(set.canonicalize_pasted_newlines, NewlineCanon::None);
}

TEST(Config, ChecksRunOnPresentValuesOnly) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // Two kinds of failure appear. A value that does not fit the option's type is reported with a
  // dump of the table, while one that converts but breaks a range rule gets only the message. So
  // 65536 columns, one more than 16 bits hold, fails as a type error, and 0 columns fails the
  // range rule. The float 3500.0 is refused for an integer option even though it is whole.
  const Case cases[] = {
      {Value(Object{{"line_height", 1.5}}), "ok"},
      {Value(Object{{"line_height", -2}}),
       "Error processing Config::line_height: Illegal value -2; it must be positive and greater "
       "than zero!"},
      // Not a number is left to the consumer.
      {Value(Object{{"line_height", std::nan("")}}), "ok"},
      {Value(Object{{"scrollback_lines", 1000000000}}),
       "Error processing Config::scrollback_lines: Illegal value 1000000000 for "
       "scrollback_lines; it must be <= 999999999!"},
      {Value(Object{{"scrollback_lines", 3500.0}}),
       "Error processing Config::scrollback_lines: Cannot convert `F64` to `usize`.\n"
       "{\n    \"scrollback_lines\": 3500.0,\n}"},
      {Value(Object{{"initial_rows", 0}}),
       "Error processing Config::initial_rows: initial_cols and initial_rows must be non-zero"},
      {Value(Object{{"initial_cols", 0}}),
       "Error processing Config::initial_cols: initial_cols and initial_rows must be non-zero"},
      {Value(Object{{"initial_cols", 65536}}),
       "Error processing Config::initial_cols: number too large to fit in target type.\n"
       "{\n    \"initial_cols\": 65536,\n}"},
  };
  // The cases carry no label, so the input's dump identifies the one that failed.
  for (const Case& c : cases) EXPECT_EQ(failure(c.value), c.result) << c.value.debug_string();
}

TEST(Config, DeprecatedOptionsAreStillConverted) {
  const Value blur(Object{{"kde_window_background_blur", true}});
  const std::string text =
      "Config::kde_window_background_blur is deprecated: this option has been replaced with "
      "`wayland_window_background_blur` and will be removed in a future release";

  auto [warned, warnings] =
      dynamic_value::capture_conversion_warnings([&] { return converted(blur, kWarn); });
  // The report does not drop the value: the option is converted as usual under both kWarn and
  // kIgnore, and only the warning differs.
  EXPECT_TRUE(warned.kde_window_background_blur);
  EXPECT_EQ(warnings, std::vector<std::string>{text});

  auto [ignored, none] =
      dynamic_value::capture_conversion_warnings([&] { return converted(blur, kIgnore); });
  EXPECT_TRUE(ignored.kde_window_background_blur);
  EXPECT_TRUE(none.empty());

  // The presence of the key is what counts, so false is refused just like true. The error is the
  // bare text, without an "Error processing" prefix.
  EXPECT_EQ(failure(Value(Object{{"kde_window_background_blur", false}})), text);
  // A deprecation report comes when the option's turn comes: an earlier
  // failure ends the conversion before it.
  auto [earlier, quiet] = dynamic_value::capture_conversion_warnings([&] {
    // font_size is the first option name, and "x" fails there, so show_update_window is not
    // reached and no warning is raised. An unknown key behaves differently: it is reported ahead
    // of a badly typed option.
    return failure(Value(Object{{"font_size", "x"}, {"show_update_window", true}}), kWarn);
  });
  EXPECT_TRUE(earlier.starts_with("Error processing Config::font_size"));
  EXPECT_TRUE(quiet.empty());
}

TEST(Config, CollectionOptions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // A list option accepts an empty table but not one with entries. When an item fails, the dump
  // shows the option's whole list, not just that item. 4294967296 is one more than 32 bits hold,
  // and 2.0 is refused because a float is not taken for an integer. For a nested record the path
  // joins the field names, and the dump is of the inner table, with format printed before regex
  // although the case gives regex first.
  const Case cases[] = {
      {Value(Object{{"mux_env_remove", Object{}}}), "ok"},
      {Value(Object{{"mux_env_remove", Object{{"a", "b"}}}}),
       "Error processing Config::mux_env_remove: Cannot convert `Object` to `Vec`.\n"
       "{\n    \"mux_env_remove\": {\n        \"a\": \"b\",\n    },\n}"},
      // The third item's own error, with no position added.
      {Value(Object{{"mux_env_remove", Array{{"A", "B", 3}}}}),
       "Error processing Config::mux_env_remove: Cannot convert `I64` to `String`.\n"
       "{\n    \"mux_env_remove\": Array {\n        inner: [\n            \"A\",\n"
       "            \"B\",\n            3,\n        ],\n    },\n}"},
      {Value(Object{{"clean_exit_codes", Array{{4294967296u}}}}),
       "Error processing Config::clean_exit_codes: number too large to fit in target type.\n"
       "{\n    \"clean_exit_codes\": Array {\n        inner: [\n            4294967296,\n"
       "        ],\n    },\n}"},
      {Value(Object{{"clean_exit_codes", Array{{2.0}}}}),
       "Error processing Config::clean_exit_codes: Cannot convert `F64` to `u32`.\n"
       "{\n    \"clean_exit_codes\": Array {\n        inner: [\n            2.0,\n"
       "        ],\n    },\n}"},
      {Value(Object{{"set_environment_variables", Object{}}}), "ok"},
      // An empty array is not an empty map.
      {Value(Object{{"set_environment_variables", Array{}}}),
       "Error processing Config::set_environment_variables: Cannot convert `Array` to "
       "`HashMap`.\n{\n    \"set_environment_variables\": Array {\n        inner: [],\n    "
       "},\n}"},
      {Value(Object{{"set_environment_variables", Object{{"N", 1}}}}),
       "Error processing Config::set_environment_variables: Cannot convert `I64` to `String`.\n"
       "{\n    \"set_environment_variables\": {\n        \"N\": 1,\n    },\n}"},
      {Value(Object{{"hyperlink_rules", Array{{Object{{"regex", "("}, {"format", "$0"}}}}}}),
       "Error processing hyperlink_rules.regex (types: Config, Rule) missing closing parenthesis "
       "at offset 1.\n{\n    \"format\": \"$0\",\n    \"regex\": \"(\",\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.value), c.result) << c.value.debug_string();
}

TEST(Config, RoundTrip) {
  // The values are chosen to expose losses: 3, 1, 3 must keep its order and its duplicate, and the
  // empty mux_env_remove must be written as an empty list, or the three default names would return
  // on the way back.
  const Config set = converted(Value(Object{
      {"line_height", 1.25},
      {"underline_position", "-2pt"},
      {"clean_exit_codes", Array{{3, 1, 3}}},
      {"set_environment_variables", Object{{"A", "1"}, {"B", "2"}}},
      {"hyperlink_rules",
       Array{{Object{{"regex", "\\bissue-(\\d+)\\b"}, {"format", "https://example.com/$1"}}}}},
      {"mux_env_remove", Array{}},
      {"min_scroll_bar_height", "3%"},
      {"window_padding", Object{{"left", 4}}},
      {"cursor_blink_ease_in", Object{{"CubicBezier", Array{{0, 0.5, 0.5, 1}}}}},
      {"default_cursor_style", "BlinkingBar"},
      {"audible_bell", "Disabled"},
      {"quote_dropped_files", "SpacesOnly"},
  }));
  const Value written = set.to_dynamic();
  // This refers into written, which therefore has to outlive it.
  const dynamic_value::Object& object = *written.as_object();
  // Equal sizes, together with the lookup of each name below, show that the written table has no
  // key outside option_names().
  EXPECT_EQ(object.size(), Config::option_names().size());
  for (std::string_view name : Config::option_names()) EXPECT_TRUE(object.get_by_str(name)) << name;
  // An absent optional option is written as Null.
  EXPECT_TRUE(object.get_by_str("canonicalize_pasted_newlines")->is_null());
  EXPECT_EQ(*object.get_by_str("underline_position"), Value("-2pt"));
  // Every option is written, the deprecated ones included.
  constexpr ConversionOptions kQuiet{FieldPolicy::Reject, FieldPolicy::Ignore};
  // Rejecting unknown names proves that to_dynamic writes only names that from_dynamic knows.
  // Writing, reading and writing again must give the same content, so any rounding happens on the
  // first writing and not again.
  EXPECT_TRUE(dynamic_value::same_content(converted(written, kQuiet).to_dynamic(), written));
  // The text form of a colour keeps whole steps of 1/255: the default 0.75
  // grey of the overlays comes back as 191/255; everything else is kept.
  const auto stepped = [](Config config) {
    // The list holds pointers so that the loop changes the members themselves and not copies.
    for (RgbaColor* color : {&config.char_select_fg_color, &config.command_palette_fg_color,
                             &config.pane_select_fg_color}) {
      *color = *RgbaColor::parse("#bfbfbf");
    }
    return config;
  };
  EXPECT_EQ(converted(written, kQuiet), stepped(set));
  EXPECT_EQ(converted(Config{}.to_dynamic(), kQuiet), stepped(Config{}));
}

// Each option type in its written form, kind included: 32-bit floats as the
// exact value of the float, narrow unsigned integers as U64, the one signed
// option as I64, colours as text, absent optional options as Null.
TEST(Config, WrittenFormOfEachOptionType) {
  // Where given is Null the option is left out of the input, and written then shows the default.
  // Where written is Null the option is optional and absent.
  const struct {
    std::string_view option;
    Value given;  // Null: the default
    Value written;
  } cases[] = {
      {"window_background_opacity", Value(0.9), Value(0.8999999761581421)},
      {"text_background_opacity", Value(1), Value(1.0)},
      {"text_min_contrast_ratio", Value(), Value()},
      {"text_min_contrast_ratio", Value(4.5), Value(4.5)},
      {"reverse_video_cursor_min_contrast", Value(), Value(2.5)},
      {"font_size", Value(14), Value(14.0)},
      {"initial_cols", Value(80), Value(std::uint64_t{80})},
      {"initial_rows", Value(), Value(std::uint64_t{24})},
      {"freetype_interpreter_version", Value(40), Value(std::uint64_t{40})},
      {"xcursor_size", Value(), Value()},
      {"xcursor_size", Value(32), Value(std::uint64_t{32})},
      {"animation_fps", Value(), Value(std::uint64_t{10})},
      {"unicode_version", Value(14), Value(std::uint64_t{14})},
      {"ratelimit_mux_line_prefetches_per_second", Value(), Value(std::uint64_t{50})},
      {"macos_window_background_blur", Value(20), Value(std::int64_t{20})},
      {"macos_window_background_blur", Value(), Value(std::int64_t{0})},
      {"char_select_bg_color", Value("red"), Value("#ff0000")},
      {"color_scheme", Value(), Value()},
      {"color_scheme", Value("Builtin Dark"), Value("Builtin Dark")},
      {"term", Value(), Value("xterm-256color")},
      {"enable_tab_bar", Value(false), Value(false)},
      {"window_background_image", Value("/img/a.png"), Value("/img/a.png")},
      {"default_cursor_style", Value("BlinkingBar"), Value("BlinkingBar")},
      {"mux_env_remove", Value(), Value(Array{{"SSH_AUTH_SOCK", "SSH_CLIENT", "SSH_CONNECTION"}})},
      {"set_environment_variables", Value(Object{{"EDITOR", "vi"}}),
       Value(Object{{"EDITOR", "vi"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " = " + c.given.debug_string());
    Object given;
    // Inserting the Null would not mean "use the default": for an option that is not optional, a
    // present Null fails as a missing field.
    if (!c.given.is_null()) given.insert(Value(c.option), c.given);
    const Value written = converted(Value(std::move(given))).to_dynamic();
    // The pointer leads into written, so written is kept as a named local for the rest of the loop
    // body.
    const Value* field = written.as_object()->get_by_str(c.option);
    // An assertion rather than an expectation, because the pointer is dereferenced in the
    // following checks.
    ASSERT_NE(field, nullptr);
    // Comparing the kinds by name reports an integer written as I64 where U64 is expected, even if
    // the number is the same.
    EXPECT_EQ(field->variant_name(), c.written.variant_name());
    EXPECT_TRUE(dynamic_value::same_content(*field, c.written)) << field->debug_string();
  }
  // A path's bytes that are no UTF-8 are replaced.
  Config bytes;
  bytes.window_background_image = std::filesystem::path("/img/\xff.png");
  // The single byte 0xff becomes U+FFFD, whose UTF-8 form is the three bytes EF BF BD. The
  // temporary from to_dynamic() lives until the comparison is done, so the pointer into it is
  // valid here.
  EXPECT_EQ(*bytes.to_dynamic().as_object()->get_by_str("window_background_image"),
            Value("/img/\xEF\xBF\xBD.png"));
}

}  // namespace
}  // namespace config
